#include "player/WipeOutWatch.h"

#include "core/EventManager.h"
#include "core/GameStatus.h"
#include "core/Level.h"
#include "core/MainGameManager.h"
#include "finale/MergeTable.h"
#include "platform/GameObject.h"
#include "platform/tween/Tweens.h"
#include "player/MainPlayer.h"
#include "player/PowerLabel.h"
#include "player/TriggerResult.h"
#include "soldiers/SoliderStack.h"

namespace {
/// A free stack this far behind the player's centre still touches its contact volume.
constexpr float kReachBehind = 0.8f;
} // namespace

void WipeOutWatch::OnEnable() {
    EventManager::LevelLoaded.Attach<&WipeOutWatch::LevelLoadedFunc>(this);
}

void WipeOutWatch::OnDisable() {
    EventManager::LevelLoaded.Detach<&WipeOutWatch::LevelLoadedFunc>(this);
}

void WipeOutWatch::LevelLoadedFunc() {
    lost_ = false;
    // The look for free stacks ahead, when the formation is gone, lists every stack of the level: room
    // for them all now, not in the frame the last stack falls.
    if (const MainGameManager* game = MainGameManager::Find())
        if (Level* level = game->level.Get()) {
            level->gameObject().GetComponentsInChildren<SoliderStack>(scratch_, true);
            scratch_.clear();
        }
}

bool WipeOutWatch::FreeStackAhead(const engine::GameObject& level, float playerZ, float tableZ,
                                  std::vector<SoliderStack*>& scratch) {
    scratch.clear();
    level.GetComponentsInChildren<SoliderStack>(scratch);
    for (const SoliderStack* s : scratch) {
        if (s->GetAdded() || s->IsRemoving()) continue;
        const float z = s->transform().position().z;
        if (z >= playerZ - kReachBehind && z < tableZ) return true;
    }
    return false;
}

void WipeOutWatch::LateUpdate() {
    if (lost_ || !GameStatus::LevelStart() || GameStatus::MergeArea() || GameStatus::LevelEnd()) return;
    const TriggerResult* roster = triggerResult.Get();
    if (!roster) return;
    for (const auto& stack : roster->GetStackList()) {
        if (stack && !stack->IsRemoving()) return;
    }
    const MainGameManager* game = MainGameManager::Find();
    Level* level = game ? game->level.Get() : nullptr;
    const MergeTable* table = level ? level->mergeTable.Get() : nullptr;
    // A level without a table has nowhere to fail; the run goes on as it always has.
    if (!table) return;
    const float playerZ = transform().position().z;
    const float tableZ = table->transform().position().z;
    if (playerZ >= tableZ) return;
    if (FreeStackAhead(level->gameObject(), playerZ, tableZ, scratch_)) return;
    Lose();
}

void WipeOutWatch::Lose() {
    lost_ = true;
    // The run stops here: steering and running end, so the camera, following the player, stops too.
    GameStatus::LevelEnd(true);
    if (MainPlayer* player = gameObject().GetComponent<MainPlayer>()) player->StopPlayer();
    if (PowerLabel* label = powerLabel.Get()) label->Hide();
    engine::Ref<WipeOutWatch> self(this);
    engine::Tweens::DelayedCall(lossPause, [self] {
        if (self.Get()) EventManager::LevelMergeEnd.Raise();
    });
}
