/*
 * Slides a stack back and forth along one axis. Start arms the motion only when a moveType is set,
 * and records the centre z. LateUpdate then waits until the player is within kWakeDistance,
 * latches isMover so the distance is not tested again, and from there moves the stack one unit per
 * second along yon, turning at the limits.
 */
#include "soldiers/StackMover.h"

#include "core/MainGameManager.h"
#include "platform/App.h"
#include "platform/GameObject.h"

#include <algorithm>

namespace {
constexpr float kWakeDistance = 10.0f; // ahead of the player, along z
constexpr float kSwingHalfLength = 2.0f;
constexpr float kSideLimit = 1.6f;
} // namespace

void StackMover::Start() {
    isMover = false;
    if (moveType != MoveType::NONE) {
        isActive = true;
        if (moveType == MoveType::FB) yon = -1.0f; // the first swing goes towards the player
    }
    firstZ = transform().position().z;
}

void StackMover::LateUpdate() {
    if (!isActive) return;
    engine::Transform& t = transform();
    if (!isMover) {
        MainGameManager* gm = MainGameManager::Find();
        engine::GameObject* player = gm ? gm->playerTransform.Get() : nullptr;
        if (!player || !(t.position().z < player->transform().position().z + kWakeDistance)) return;
        isMover = true;
    }
    const float dt = engine::DeltaTime();
    glm::vec3 p = t.position();
    if (moveType == MoveType::FB) {
        // So the frame that finds the stack past an end still moves it outwards once: with dt 0.02
        // it goes from firstZ + 2.01 to firstZ + 2.03, and comes back from the next frame on.
        const float step = dt * yon; // the direction in force before this frame's turn test
        if (p.z >= firstZ + kSwingHalfLength)
            yon = -1.0f;
        else if (p.z <= firstZ - kSwingHalfLength)
            yon = 1.0f;
        p.z += step;
        t.SetPosition(p);
    } else if (moveType == MoveType::RL) {
        if (p.x >= kSideLimit)
            yon = -1.0f;
        else if (p.x <= -kSideLimit)
            yon = 1.0f;
        p.x = std::clamp(p.x + dt * yon, -kSideLimit, kSideLimit);
        t.SetPosition(p);
    }
}
