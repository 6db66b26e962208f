/*
 * Carries the player forward each frame and steers one object sideways by the change in the swipe
 * since the frame before. A press off the interface, or a key, raises LevelStart if the run has
 * not begun and sets isMove. Arrival at the merge area clears isMove; MergeEndFunc sets it again
 * with the attacker's seat as the steered object. StopPlayer sets isRunOver, which holds Update
 * back until Initalize.
 */
#include "player/SwaypeController.h"

#include "core/EventManager.h"
#include "core/GameStatus.h"
#include "core/Level.h"
#include "core/MainGameManager.h"
#include "finale/MergeTable.h"
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

void SwaypeController::OnEnable() {
    EventManager::MergeAreaArrival.Attach<&SwaypeController::MergeAreaArrivalFunc>(this);
    EventManager::MergeEnd.Attach<&SwaypeController::MergeEndFunc>(this);
}

void SwaypeController::OnDisable() {
    EventManager::MergeAreaArrival.Detach<&SwaypeController::MergeAreaArrivalFunc>(this);
    EventManager::MergeEnd.Detach<&SwaypeController::MergeEndFunc>(this);
}

void SwaypeController::Start() {
    FollowScreenWidth(engine::App::Get().input().screenWidth());
    // The merge table seats each level's attacker here, beside the last one until that is destroyed.
    constexpr size_t kSeatRoom = 4;
    if (engine::GameObject* a = atacker.Get())
        a->transform().ReserveChildren(a->transform().childCount() + kSeatRoom);
}

void SwaypeController::Initalize() {
    if (engine::GameObject* h = hand.Get()) h->transform().SetLocalPosition(glm::vec3(0.0f));
    if (engine::GameObject* a = atacker.Get()) a->transform().SetLocalPosition(glm::vec3(0.0f));
    // MergeEndFunc left the steering on the attacker's seat; a new run steers the formation again.
    moveTransform = hand;
    isRunOver = false;
}

void SwaypeController::FollowScreenWidth(int width) {
    if (width == multiplierWidth_ || width <= 0) return;
    // A resize or a switch to full screen keeps a full-width swipe at dirMultiplier swipe units.
    if (multiplierWidth_ > 0) isSwaypControl = false;
    multiplierWidth_ = width;
    // With the defaults and a width of 1080, a swipe of 540 pixels is 5 swipe units, which
    // sensivite turns into 0.5 units sideways.
    multiplier = dirMultiplier / static_cast<float>(width);
}

void SwaypeController::HitWall() {
    // Update keeps applying the speed, so 0.6 s at -4 carries the player about 2.4 units back at
    // normal time, unless another call changes the speed first.
    speed = kKnockBackSpeed;
    engine::Ref<SwaypeController> self(this);
    engine::Tweens::DelayedCall(
        0.6f,
        [self] {
            if (SwaypeController* s = self.Get()) s->speed = kNormalSpeed;
        },
        true);
}

// Without a UiSystem, no press counts as being on the interface.
bool SwaypeController::IsPointerOverUIObject() const {
    auto* ui = engine::App::Get().FindService<engine::UiSystem>();
    return ui && ui->IsPointerOverUi();
}

void SwaypeController::Update() {
    if (GameStatus::MergeArea() || GameStatus::GamePause() || GameStatus::LevelEnd()) return;
    const engine::Input& input = engine::App::Get().input();
    FollowScreenWidth(input.screenWidth());
    // Once the run has reached its end (the chest's lid still opening), a press moves nothing.
    if (isRunOver) return;
    if (input.GetMouseButtonDown(0) && !IsPointerOverUIObject()) {
        if (!GameStatus::LevelStart()) EventManager::LevelStart.Raise();
        // dirOld must be cleared with the rest, or the first delta would undo the whole previous
        // swipe and make the formation jump.
        dir = deltaDir = dirOld = glm::vec2(0.0f);
        firstPos = input.mousePosition();
        isMove = true;
        isSwaypControl = true;
    }
    // Keys have no screen position, so they never land on the interface; a press the interface used
    // (a focused button) is gone by now.
    using engine::InputButton;
    if (input.GetButtonDown(InputButton::SUBMIT) || input.GetButtonDown(InputButton::LEFT) ||
        input.GetButtonDown(InputButton::RIGHT)) {
        if (!GameStatus::LevelStart()) EventManager::LevelStart.Raise();
        isMove = true;
    }
    if (isMove) {
        dir = (input.mousePosition() - firstPos) * multiplier;
        const float length = glm::length(dir);
        if (length > dirMaxMagnitude) dir *= dirMaxMagnitude / length;
        // dir spans the whole swipe, so only its growth may steer: from 3 to 3.5 units moves 0.5 *
        // 0.1 = 0.05, and a finger held still moves nothing.
        deltaDir = dir - dirOld;
        if (isSwaypControl) SteerBy(deltaDir.x * sensivite);
        if (const float axis = input.GetAxisHorizontal(); axis != 0.0f)
            SteerBy(axis * keySteerSpeed * engine::DeltaTime());
        transform().SetPosition(transform().position() + transform().forward() * speed * engine::DeltaTime());
        dirOld = dir;
    }
    // Cleared after the steering above, so the last stretch of a swipe still counts in the frame
    // of its release.
    if (input.GetMouseButtonUp(0)) isSwaypControl = false;
}

void SwaypeController::SteerBy(float dx) {
    if (engine::GameObject* m = moveTransform.Get()) {
        glm::vec3 p = m->transform().position();
        // The excess is dropped, not stored: at 1.6 a further push does nothing, and a swipe back
        // takes effect at once.
        p.x = std::clamp(p.x + dx, -kSideLimit, kSideLimit);
        m->transform().SetPosition(p);
    }
}

void SwaypeController::MergeEndFunc() {
    moveTransform = atacker;
    if (engine::GameObject* h = hand.Get()) h->SetActive(false);
    MainGameManager* gm = MainGameManager::Find();
    Level* level = gm ? gm->level.Get() : nullptr;
    MergeTable* table = level ? level->mergeTable.Get() : nullptr;
    if (table && table->tableEndPos) {
        const glm::vec3 end = table->tableEndPos->transform().position();
        // Only x and z come from the table; the height is fixed. Without a table or its end point
        // the player stays where it is.
        transform().SetPosition({end.x, 0.7f, end.z});
    }
    // Undoes MergeAreaArrivalFunc, so the attacker sets off without a new press.
    isMove = true;
}
