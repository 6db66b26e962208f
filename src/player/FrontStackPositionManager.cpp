#include "player/FrontStackPositionManager.h"

#include "platform/App.h"
#include "platform/GameObject.h"

#include <algorithm>

engine::Transform* FrontStackPositionManager::GetStackPos(int index) {
    if (stackList.empty()) return nullptr;
    // A negative index also gives the last slot: with three slots, indexes 2, 7 and -1 all give
    // slot 2.
    const size_t i = index >= 0 && static_cast<size_t>(index) < stackList.size() ? static_cast<size_t>(index)
                                                                                 : stackList.size() - 1;
    engine::GameObject* slot = stackList[i].Get();
    return slot ? &slot->transform() : nullptr;
}

void FrontStackPositionManager::Awake() {
    physics_ = &engine::App::Get().Service<engine::PhysicsWorld>();
    // Stacks take their seats mid-run; every one past the last slot shares the last.
    constexpr size_t kSeatRoom = 4, kLastSlotRoom = 64;
    for (size_t i = 0; i < stackList.size(); ++i) {
        if (engine::GameObject* slot = stackList[i].Get()) {
            engine::Transform& t = slot->transform();
            t.ReserveChildren(t.childCount() + (i + 1 == stackList.size() ? kLastSlotRoom : kSeatRoom));
        }
    }
}

void FrontStackPositionManager::FixedUpdate() {
    // With a 0.02 s step t is 0.32, so a slot closes about a third of its gap; the clamp keeps
    // steps above 1/16 s from overshooting.
    const float t = std::clamp(engine::FixedDeltaTime() * 16.0f, 0.0f, 1.0f);
    const engine::Transform* leader = &transform();
    for (auto& ref : stackList) {
        engine::GameObject* slot = ref.Get();
        if (!slot) continue;
        engine::Transform& s = slot->transform();
        glm::vec3 p = s.position();
        p.x += (leader->position().x - p.x) * t;
        s.SetPosition(p);
        // An empty entry never becomes leader, so the slot after it trails the last live one.
        leader = &s;
    }
}

void FrontStackPositionManager::LateUpdate() {
    // The manager's height is for the eye alone: the slots hang from the player root, not from here,
    // and only the manager's x leads them. A run that draws nothing skips the ray; the first frame
    // drawn snaps the height again before anything is shown.
    if (!engine::App::Get().drawn()) return;
    const glm::vec3 p = transform().position();
    if (physics_->Raycast(p + glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 50.0f, layerMask,
                          hit))
        transform().SetPosition({p.x, hit.point.y, p.z});
}
