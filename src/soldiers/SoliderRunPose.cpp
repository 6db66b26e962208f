#include "soldiers/SoliderRunPose.h"

#include "core/GameStatus.h"
#include "core/MainGameManager.h"
#include "platform/App.h"
#include "platform/GameObject.h"
#include "player/MainPlayer.h"
#include "player/SwaypeController.h"
#include "soldiers/SoliderStack.h"

#include <algorithm>
#include <cmath>

void SoliderRunPose::Awake() {
    stack_ = gameObject().GetComponentInParent<SoliderStack>();
    // Stacks start at different points of the stride, so a column does not bob in lockstep.
    // Taken from where the soldier was made, so that runs stay repeatable.
    const glm::vec3 p = transform().position();
    phase_ = p.z * 0.37f + p.x * 0.61f;
    phase_ -= std::floor(phase_);
}

void SoliderRunPose::LateUpdate() {
    const SoliderStack* stack = stack_.Get();
    bool running = false;
    if (stack && stack->GetAdded() && !stack->IsRemoving() && GameStatus::LevelStart() &&
        !GameStatus::GamePause() && !GameStatus::MergeArea() && !GameStatus::LevelEnd()) {
        const MainPlayer* player = MainGameManager::FindPlayer();
        const SwaypeController* steering = player ? player->swaypeController.Get() : nullptr;
        running = steering && steering->isMove && steering->speed > 0.0f;
    }
    const float dt = engine::DeltaTime();
    weight_ = std::clamp(weight_ + (running ? dt : -dt) * 6.0f, 0.0f, 1.0f);
    if (!engine::App::Get().drawn()) {
        // Nobody sees the models move: keep the stride going, and pose them when frames are drawn again.
        if (running) phase_ += dt * cadence;
        phase_ -= std::floor(phase_);
        atRest_ = false;
        return;
    }
    // Thousands of free stacks stand still all level long: write their standing pose once.
    if (weight_ == 0.0f && atRest_) return;
    atRest_ = weight_ == 0.0f;
    if (running) phase_ += dt * cadence;
    phase_ -= std::floor(phase_);
    const float s = std::sin(phase_ * 6.2831853f);
    const glm::vec3 offset{0.0f, std::abs(s) * bounce * weight_, 0.0f};
    const glm::quat lean = engine::EulerToQuat({-4.0f * weight_, 0.0f, s * waddle * weight_});
    if (!stack) return;
    // Only the tier models move: the rig around them belongs to the animator.
    for (const auto& ref : stack->typeSolider) {
        engine::GameObject* model = ref.Get();
        // Coming to rest, every tier's model stands straight, so that a tier change shows no stale pose.
        if (!model || (!atRest_ && !model->activeSelf())) continue;
        model->transform().SetLocalPosition(offset);
        model->transform().SetLocalRotation(lean);
    }
}
