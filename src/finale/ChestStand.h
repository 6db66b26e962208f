#pragma once
// The chest platform behind the last row of blocks. It shows one of five chest models, chosen by the
// number of chests the player has opened; an attacker that reaches it stops, cheers and opens it.
#include "core/TrigInterfaces.h"
#include "platform/Component.h"
#include "platform/Ref.h"

#include <string>
#include <vector>

class Chest;

class ChestStand : public engine::Component, public IStackTrigable {
public:
    /// Chest templates by chest index 0..4.
    std::vector<std::string> cheastPrefabs{"Chest0", "Chest1", "Chest2", "Chest3", "Chest4"};
    engine::Ref<Chest> chest;

    /// Shows chest model `id` (clamped to the models there are) on the stand.
    void Initalize(int id);
    void InTrig(SoliderStackResult& triggerResult) override;

    /// The model index shown; -1 before Initalize.
    int chestIndex() const { return chestIndex_; }
    bool isReached() const { return reached_; }

private:
    int chestIndex_ = -1;
    bool reached_ = false;
};
