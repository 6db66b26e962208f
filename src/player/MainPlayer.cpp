/*
 * Hands calls from the track, the merge table and the events on to the roster, the steering and
 * the attacking stack, and clears one run away before the next. References are resolved at the
 * moment of use, and most forwarders do nothing when their target is gone. Initalize has to run
 * before stacks join, because it is what prepares the roster for counting power. The event
 * handlers are attached only while the component is enabled.
 */
#include "player/MainPlayer.h"

#include "core/EventManager.h"
#include "core/MyGameDataManager.h"
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/tween/Tweens.h"
#include "player/SwaypeController.h"
#include "player/TriggerResult.h"
#include "soldiers/SoliderStack.h"

void MainPlayer::OnEnable() {
    EventManager::AddStartPlayer.Attach<&MainPlayer::AddStartPlayerFunc>(this);
    EventManager::ChangeStartPlayerValue.Attach<&MainPlayer::ChangeStartPlayerValueFunc>(this);
    EventManager::LevelStart.Attach<&MainPlayer::LevelStartFunc>(this);
}

void MainPlayer::OnDisable() {
    EventManager::AddStartPlayer.Detach<&MainPlayer::AddStartPlayerFunc>(this);
    EventManager::ChangeStartPlayerValue.Detach<&MainPlayer::ChangeStartPlayerValueFunc>(this);
    EventManager::LevelStart.Detach<&MainPlayer::LevelStartFunc>(this);
}

void MainPlayer::Initalize() {
    transform().SetPosition(glm::vec3(0.0f));
    engine::World& world = engine::App::Get().world();
    if (TriggerResult* roster = triggerResult.Get()) {
        // The previous run's stacks belong to no level, so nothing else would ever clear them away.
        for (const auto& ref : roster->soliderStacks) {
            // Must come before roster->Initalize, which clears this list and with it the way to
            // reach the old stacks.
            if (SoliderStack* s = ref.Get()) world.Destroy(&s->gameObject());
        }
        roster->gameObject().SetActive(true);
        roster->Initalize();
    }
    if (SwaypeController* steering = swaypeController.Get()) steering->Initalize();
    if (SoliderStack* old = atackerSolider.Get()) world.Destroy(&old->gameObject());
    atackerSolider.Reset();
}

// Needs triggerResult to be set; there is no fallback here. The roster's own vector is handed out,
// so a caller that edits it must call StacksPowerValChange to bring the cached power up to date.
std::vector<engine::Ref<SoliderStack>>& MainPlayer::GetSoliderStack() {
    return triggerResult->soliderStacks;
}

void MainPlayer::SetAtackerSolider(SoliderStack* stack) {
    atackerSolider = stack;
}

// The sum cached by the last SetLocalPower, not a fresh count; 0 without a roster.
int MainPlayer::GetLoacalPower() const {
    return triggerResult ? triggerResult->localPower : 0;
}

void MainPlayer::StacksPowerValChange() {
    if (TriggerResult* roster = triggerResult.Get()) roster->SetLocalPower();
}

// The seat that swipes move after merging, not the stack that sits on it.
engine::Transform* MainPlayer::GetAtackarTransfom() const {
    SwaypeController* s = swaypeController.Get();
    engine::GameObject* seat = s ? s->atacker.Get() : nullptr;
    return seat ? &seat->transform() : nullptr;
}

engine::Transform* MainPlayer::GetSoliderTransform() const {
    SoliderStack* a = atackerSolider.Get();
    return a ? a->GetSoliderTransform() : nullptr;
}

engine::Transform* MainPlayer::GetHandTransform() const {
    TriggerResult* roster = triggerResult.Get();
    return roster ? &roster->transform() : nullptr;
}

void MainPlayer::StartAtack() {
    if (SoliderStack* a = atackerSolider.Get()) a->StartAtack();
}

// Leaves atackerSolider set; the next Initalize is what resets it.
void MainPlayer::LevelEnd() {
    if (SoliderStack* a = atackerSolider.Get()) engine::App::Get().world().Destroy(&a->gameObject());
}

void MainPlayer::HitWall() {
    if (SwaypeController* s = swaypeController.Get()) s->HitWall();
    PlaySfx(hitWallSound);
}

void MainPlayer::SpeedUp() {
    if (SwaypeController* s = swaypeController.Get()) s->SpeedUp();
}

void MainPlayer::SpeedDec() {
    if (SwaypeController* s = swaypeController.Get()) s->SpeedDec();
}

void MainPlayer::SpeedNormal() {
    if (SwaypeController* s = swaypeController.Get()) s->NormalSpeed();
}

void MainPlayer::StopPlayer() {
    if (SwaypeController* s = swaypeController.Get()) s->StopPlayer();
}

void MainPlayer::AddStartPlayerFunc() {
    if (TriggerResult* roster = triggerResult.Get()) roster->AddStartStack();
}

// TriggerResult::Initalize has already put the bought stacks into the formation: with 2 bought, it
// made 1 + 2 = 3. Nothing is saved when none were waiting.
void MainPlayer::LevelStartFunc() {
    MyGameDataManager* data = MyGameDataManager::Find();
    if (!data || !data->playerData || data->playerData->boughtStartStacks == 0) return;
    // The bought stacks run now; written at once, so a crash in this run does not hand them out again.
    data->playerData->boughtStartStacks = 0;
    data->SaveNow();
}

void MainPlayer::ChangeStartPlayerValueFunc() {
    // The callback holds a Ref instead of `this`, so a roster destroyed during the 0.2 s is
    // skipped.
    engine::Ref<TriggerResult> roster = triggerResult;
    engine::Tweens::DelayedCall(
        0.2f,
        [roster] {
            if (TriggerResult* r = roster.Get()) r->SetLocalPower();
        },
        true);
}
