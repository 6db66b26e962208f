#pragma once
// The formation slots: slot 0 leads, every other slot trails the one before it sideways, and the whole
// row sits on the ground.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/physics/PhysicsWorld.h"

#include <cstdint>
#include <vector>

class FrontStackPositionManager : public engine::Component {
public:
    /// Slot objects, slot 0 first.
    std::vector<engine::Ref<engine::GameObject>> stackList;
    /// Layers that count as ground.
    uint32_t layerMask = 0;
    engine::RaycastHit hit;

    /// The slot at `index`, or the last slot for indexes past the end; nullptr without slots.
    engine::Transform* GetStackPos(int index);

protected:
    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    engine::PhysicsWorld* physics_ = nullptr; // the ground ray runs every frame; looked up once
};
