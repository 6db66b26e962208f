#pragma once
// The end platform of a level: a long floor, rows of three value blocks (more rows as the player opens
// more chests), the chest platform behind the last row, and the marker of the farthest block reached
// in earlier levels. Built once per level load, before the player is reset.
#include "core/TrigInterfaces.h"
#include "platform/Component.h"
#include "platform/Ref.h"

#include <glm/glm.hpp>
#include <string>

namespace engine {
class GameObject;
}

class EndPlatformManager : public engine::Component, public IStackTrigable {
public:
    /// Floor pieces laid whatever the number of rows, each 4 units long.
    static constexpr int kFloorPieces = 40;
    static constexpr float kFloorPieceLength = 4.0f;
    /// Distance between rows, and between the blocks of a row.
    static constexpr float kRowSpacing = 3.0f;
    static constexpr float kBlockSpacing = 1.3f;
    /// Chest indices beyond the last model show the last model.
    static constexpr int kLastChest = 4;
    /// Chest counts beyond this use the last row count.
    static constexpr int kLastRowCountIndex = 8;

    /// Template of one floor piece.
    std::string platformPrefabs = "EndPlatformPiece";
    /// Template of one value block; carries an EndTarget.
    std::string endTargetPrefabs = "EndTarget";
    /// Template of the chest platform; carries a ChestStand.
    std::string chestPlatromPrefabs = "ChestPlatform";
    /// The high-score marker; shares this platform's local frame.
    engine::Ref<engine::GameObject> hingScoreTable;
    /// Working position of the object being placed (local).
    glm::vec3 tempPos{0.0f};

    /// Builds the floor, the rows, the chest platform and the marker. Called once per level load.
    void Initalize();
    void SetHingScore();
    /// A stack entered the platform: throwing soldiers switch to their general spawn point.
    void InTrig(SoliderStackResult& triggerResult) override;

    /// Times Initalize has run on this platform (a fresh level's platform is built exactly once).
    int buildCount() const { return buildCount_; }
    /// Rows of blocks built by the last Initalize.
    int rowCount() const { return rowCount_; }
    /// The row (0 nearest the table) of the block that stopped this level's run; -1 while none has.
    int reachedRow() const { return reachedRow_; }
    /// Called by the block that stops the run; the first call of a level counts.
    void Reached(int row);

    void Reflect(engine::FieldVisitor& v) override;

private:
    engine::GameObject* Place(const std::string& name, const glm::vec3& localPos);
    engine::GameObject* lastCreated_ = nullptr;
    int buildCount_ = 0;
    int rowCount_ = 0;
    int reachedRow_ = -1;
};
