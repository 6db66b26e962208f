/*
 * Builds the finish zone from the player's saved chest count and the general data tables, then
 * remembers which row stopped the run. Initalize lays every object through Place, hands each block
 * its value and the stand its chest index, and ends with the score marker. Both data objects are
 * dereferenced unchecked, so they must be loaded first.
 */
#include "finale/EndPlatformManager.h"

#include "core/MyGameDataManager.h"
#include "finale/ChestStand.h"
#include "finale/EndTarget.h"
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "soldiers/SoliderStackResult.h"

#include <algorithm>

engine::GameObject* EndPlatformManager::Place(const std::string& name, const glm::vec3& localPos) {
    tempPos = localPos;
    engine::Resources::Placement at;
    at.parent = &transform();
    lastCreated_ = engine::App::Get().Service<engine::Resources>().Instantiate(name, at);
    // Set after parenting, so the offset is measured from this platform; a failed Instantiate
    // skips it and the callers get null.
    if (lastCreated_) lastCreated_->transform().SetLocalPosition(tempPos);
    return lastCreated_;
}

void EndPlatformManager::Initalize() {
    ++buildCount_;
    const PlayerData& player = *MyGameDataManager::Get().playerData;
    const GeneralData& tables = *MyGameDataManager::Get().generalData;

    for (int i = 0; i < kFloorPieces; ++i)
        Place(platformPrefabs, {0.0f, 0.0f, kFloorPieceLength * static_cast<float>(i)});

    // Chest count doubles as the index into endTargetCount: 3 reads entry 3, 11 is cut to 8. An
    // empty table leaves zero rows.
    const int c = std::clamp(player.openCastCount, 0, kLastRowCountIndex);
    int rows = 0;
    if (c < static_cast<int>(tables.endTargetCount.size())) {
        rows = std::max(0, tables.endTargetCount[c]);
    } else if (!tables.endTargetCount.empty()) {
        engine::Warning("GeneralData.endTargetCount has no entry " + std::to_string(c) +
                        "; the end platform uses its last entry");
        rows = std::max(0, tables.endTargetCount.back());
    }
    rowCount_ = rows;
    reachedRow_ = -1;
    for (int r = 0; r < rows; ++r) {
        // Rows past the end of endTargetValue repeat its last entry; with an empty table each
        // block is worth 1.
        float value = 1.0f;
        if (r < static_cast<int>(tables.endTargetValue.size()))
            value = static_cast<float>(tables.endTargetValue[r]);
        else if (!tables.endTargetValue.empty())
            value = static_cast<float>(tables.endTargetValue.back());
        for (float x : {-kBlockSpacing, 0.0f, kBlockSpacing}) {
            engine::GameObject* block =
                Place(endTargetPrefabs, {x, 1.0f, kRowSpacing * static_cast<float>(r)});
            if (EndTarget* target = block ? block->GetComponent<EndTarget>() : nullptr)
                target->Initalize(value);
        }
    }

    // Two units past where the next row would start: 5 rows end at z 12, so the stand sits at 17.
    // With no rows it is at 2.
    engine::GameObject* stand =
        Place(chestPlatromPrefabs, {0.0f, 1.0f, kRowSpacing * static_cast<float>(rows) + 2.0f});
    if (ChestStand* chest = stand ? stand->GetComponent<ChestStand>() : nullptr)
        chest->Initalize(std::min(std::max(player.openCastCount, 0), kLastChest));

    SetHingScore();
}

void EndPlatformManager::SetHingScore() {
    engine::GameObject* marker = hingScoreTable.Get();
    if (!marker) return;
    const float best = MyGameDataManager::Get().playerData->hingScoreLocalPos;
    // Zero or less counts as no score yet, so the marker is hidden.
    if (best <= 0.0f) {
        marker->SetActive(false);
        return;
    }
    marker->SetActive(true);
    marker->transform().SetLocalPosition({-2.0f, 0.75f, best});
}

void EndPlatformManager::InTrig(SoliderStackResult& triggerResult) {
    triggerResult.EndArea();
}

void EndPlatformManager::Reflect(engine::FieldVisitor& v) {
    v.Field("platformPrefabs", platformPrefabs);
    v.Field("endTargetPrefabs", endTargetPrefabs);
    v.Field("chestPlatromPrefabs", chestPlatromPrefabs);
}

void EndPlatformManager::Reached(int row) {
    // Later calls are ignored until Initalize resets the row to -1. The row is held within the
    // rows built, or at 0 when there are none.
    if (reachedRow_ < 0) reachedRow_ = std::clamp(row, 0, std::max(rowCount_ - 1, 0));
}
