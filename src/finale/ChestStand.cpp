/*
 * Puts one chest model on the stand and, at the first stack's touch, stops the player, counts the
 * chest and starts the opening that ends the level.
 */
#include "finale/ChestStand.h"

#include "core/MainGameManager.h"
#include "core/MyGameDataManager.h"
#include "finale/Chest.h"
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "player/MainPlayer.h"
#include "soldiers/SoliderStackResult.h"

#include <algorithm>

void ChestStand::Initalize(int id) {
    // With no prefabs the clamp's upper bound would be -1, below its lower one.
    if (cheastPrefabs.empty()) return;
    // With 3 prefabs, id 5 gives index 2 and id -1 gives 0.
    chestIndex_ = std::clamp(id, 0, static_cast<int>(cheastPrefabs.size()) - 1);
    engine::Resources::Placement at;
    at.parent = &transform();
    engine::GameObject* model =
        engine::App::Get().Service<engine::Resources>().Instantiate(cheastPrefabs[chestIndex_], at);
    if (!model) return;
    model->transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    chest = model->GetComponent<Chest>();
}

void ChestStand::InTrig(SoliderStackResult& triggerResult) {
    // A second touch (another stack, or the same one again) must not count a second chest.
    if (reached_) return;
    reached_ = true;
    if (MainGameManager* gm = MainGameManager::Find()) {
        if (MainPlayer* p = gm->player.Get()) p->StopPlayer();
    }
    triggerResult.ArrivalChest();
    // Counted before the lid moves, so the new count already stands when the level completes.
    ++MyGameDataManager::Get().playerData->openCastCount;
    if (Chest* c = chest.Get()) c->OpenChest();
}
