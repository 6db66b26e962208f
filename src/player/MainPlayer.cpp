/*
 * Calls from the rest of the game are passed on to the roster, the steering or the attacking
 * stack, mostly after testing that the part is there, so a missing one turns the call into a
 * no-op. Initalize sets these up for a run, SetAtackerSolider later supplies the attacker, and
 * LevelEnd destroys it. Two events reach the roster directly while this component is enabled.
 */
#include "player/MainPlayer.h"

#include "core/EventManager.h"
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
}

void MainPlayer::OnDisable() {
    // Each Detach mirrors an Attach in OnEnable; a handler added there needs its pair here, or the
    // event keeps calling a disabled player.
    EventManager::AddStartPlayer.Detach<&MainPlayer::AddStartPlayerFunc>(this);
    EventManager::ChangeStartPlayerValue.Detach<&MainPlayer::ChangeStartPlayerValueFunc>(this);
}

void MainPlayer::Initalize() {
    transform().SetPosition(glm::vec3(0.0f));
    if (TriggerResult* roster = triggerResult.Get()) {
        roster->gameObject().SetActive(true);
        roster->Initalize();
    }
    if (SwaypeController* steering = swaypeController.Get()) steering->Initalize();
    if (SoliderStack* old = atackerSolider.Get()) engine::App::Get().world().Destroy(&old->gameObject());
    // With the reference emptied, StartAtack and GetSoliderTransform do nothing until a new
    // attacker is set.
    atackerSolider.Reset();
}

// Hands out the roster's own vector, so a caller's edits change the roster itself; triggerResult
// must be set.
std::vector<engine::Ref<SoliderStack>>& MainPlayer::GetSoliderStack() {
    return triggerResult->soliderStacks;
}

void MainPlayer::SetAtackerSolider(SoliderStack* stack) {
    atackerSolider = stack;
}

int MainPlayer::GetLoacalPower() const {
    return triggerResult ? triggerResult->localPower : 0;
}

void MainPlayer::StacksPowerValChange() {
    if (TriggerResult* roster = triggerResult.Get()) roster->SetLocalPower();
}

// Gives the attacker's seat, which the steering owns, and so works before any attacker is chosen;
// GetSoliderTransform asks the attacking stack instead.
engine::Transform* MainPlayer::GetAtackarTransfom() const {
    SwaypeController* s = swaypeController.Get();
    engine::GameObject* seat = s ? s->atacker.Get() : nullptr;
    return seat ? &seat->transform() : nullptr;
}

engine::Transform* MainPlayer::GetSoliderTransform() const {
    SoliderStack* a = atackerSolider.Get();
    return a ? a->GetSoliderTransform() : nullptr;
}

// The hand here is the roster's own transform, not the steering's hand object.
engine::Transform* MainPlayer::GetHandTransform() const {
    TriggerResult* roster = triggerResult.Get();
    return roster ? &roster->transform() : nullptr;
}

void MainPlayer::StartAtack() {
    if (SoliderStack* a = atackerSolider.Get()) a->StartAtack();
}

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

void MainPlayer::ChangeStartPlayerValueFunc() {
    // The callback captures the roster reference rather than this player and looks it up when it
    // fires, so a roster gone within the 0.2 s is skipped.
    engine::Ref<TriggerResult> roster = triggerResult;
    engine::Tweens::DelayedCall(
        0.2f,
        [roster] {
            if (TriggerResult* r = roster.Get()) r->SetLocalPower();
        },
        true);
}
