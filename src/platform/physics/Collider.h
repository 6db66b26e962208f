#pragma once
// The base of every collision volume. A collider registers with the PhysicsWorld while it is enabled
// on an active object and leaves silently when it is switched off, its object is deactivated or it is
// destroyed: contacts it was part of end without an OnContactEnd call.
//
// Authored fields (isTrigger and the shape fields of the subclasses) are read at every physics step,
// so setting them right after AddComponent is fine. Pose changes of the object are picked up at the
// next physics step too (or at once through PhysicsWorld::SyncTransforms).
#include "platform/Component.h"

#include <cstdint>

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics {
struct ColliderRecord;
}

enum class ColliderShape { BOX, SPHERE, MESH };

class Collider : public Component {
public:
    /// Reports contacts with what it overlaps but never pushes or stops bodies. Default false.
    bool isTrigger = false;

    ColliderShape shape() const { return shape_; }
    /// The body this volume moves with: the nearest enabled Rigidbody on its object or a parent, as
    /// resolved at the last physics step; nullptr for a static volume or while switched off.
    Rigidbody* attachedRigidbody() const;
    /// Order of first registration in this run; sorts contact calls the same way every run.
    uint32_t serial() const { return serial_; }

    void Reflect(FieldVisitor& v) override;
    ~Collider() override;

protected:
    explicit Collider(ColliderShape shape) : shape_(shape) {}
    void OnEnable() final;
    void OnDisable() final;
    void OnDormancyChanged(bool dormant) final;

private:
    friend class PhysicsWorld;
    ColliderShape shape_;
    physics::ColliderRecord* record_ = nullptr; // owned by the PhysicsWorld, set while registered
    physics::ColliderRecord* parked_ = nullptr; // owned by the PhysicsWorld, set while switched off
    PhysicsWorld* physics_ = nullptr;
    uint32_t serial_ = 0;
};

} // namespace engine
