/*
 * Puts game-side calls on a body into Bullet when it has a live dynamic body, and otherwise into
 * values kept on the component. DynamicBody makes that choice for velocities and pushes: a null
 * result means the getters read the kept velocities and a push is stored only if KeepsPushes
 * agrees. Input that is not finite is refused with a warning before any state changes.
 * MovePosition and MoveRotation instead leave a request in the record, or write the transform at
 * once when there is none. The enable, disable and dormancy hooks decide when the PhysicsWorld
 * holds a registration.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/App.h"
#include "platform/Log.h"
#include "platform/physics/PhysicsInternal.h"

#include <cmath>

namespace engine {

using namespace physics;

namespace {

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// The Bullet body of a registered dynamic Rigidbody, or nullptr.
btRigidBody* DynamicBody(BodyRecord* record) {
    return record && !record->kinematic && record->inWorld ? record->rigid.get() : nullptr;
}

} // namespace

// Compares the public fields with the values last handed to Bullet, so a push with nothing edited
// costs four comparisons. Without a live dynamic body it does nothing.
void Rigidbody::ApplyEditedProperties() {
    BodyRecord* r = record_;
    if (!DynamicBody(r) || !physics_) return;
    if (mass != r->appliedMass || drag != r->appliedDrag || angularDrag != r->appliedAngularDrag ||
        useGravity != r->appliedGravity) {
        physics_->impl_->ApplyBodyProperties(*r);
    }
}

bool Rigidbody::KeepsPushes() const {
    // A body just made non-kinematic is still kinematic in the world until the next step; one just
    // switched on may not be registered yet. Either way the game meant it to move now.
    return !isKinematic && enabled() && gameObject().activeInHierarchy();
}

// The flag is tested before the record, so a body made kinematic this frame reads zero at once,
// even while Bullet still holds it as dynamic.
glm::vec3 Rigidbody::velocity() const {
    if (isKinematic) return glm::vec3(0.0f);
    if (btRigidBody* body = DynamicBody(record_)) return ToGlm(body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (!Finite(v)) {
        Warning("Rigidbody::SetVelocity on '" + gameObject().name + "': not a number; ignored");
        return;
    }
    // Kept even when a live body takes it too; the getter prefers Bullet's value, so this copy
    // matters only without one.
    velocity_ = v;
    if (btRigidBody* body = DynamicBody(record_)) {
        body->setLinearVelocity(ToBt(v));
        // Bullet does not move a sleeping body, and setting a velocity does not wake it.
        body->activate(true);
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (isKinematic) return glm::vec3(0.0f);
    if (btRigidBody* body = DynamicBody(record_)) return ToGlm(body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (!Finite(w)) {
        Warning("Rigidbody::SetAngularVelocity on '" + gameObject().name + "': not a number; ignored");
        return;
    }
    angularVelocity_ = w;
    if (btRigidBody* body = DynamicBody(record_)) {
        body->setAngularVelocity(ToBt(w));
        body->activate(true);
    }
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!Finite(force)) {
        Warning("Rigidbody::AddForce on '" + gameObject().name + "': not a number; ignored");
        return;
    }
    // Must come before the push, as Bullet divides an impulse by the mass it holds: after an edit
    // from 1 to 4 kg, an impulse of 8 should add 2 m/s, not 8.
    ApplyEditedProperties();
    btRigidBody* body = DynamicBody(record_);
    if (!body) {
        if (!KeepsPushes()) return;
        switch (mode) {
        case ForceMode::FORCE:
            pending_.force += force;
            break;
        case ForceMode::ACCELERATION:
            pending_.force += force * mass;
            break;
        case ForceMode::IMPULSE:
            pending_.impulse += force;
            break;
        case ForceMode::VELOCITY_CHANGE:
            velocity_ += force; // a new body starts at the velocity kept here
            break;
        }
        pending_.any = true;
        return;
    }
    switch (mode) {
    case ForceMode::FORCE:
        body->applyCentralForce(ToBt(force));
        break;
    case ForceMode::ACCELERATION:
        // Bullet divides by mass again: 3 m/s² on 2 kg is passed as 6 N and comes out as 3.
        body->applyCentralForce(ToBt(force * mass));
        break;
    case ForceMode::IMPULSE:
        body->applyCentralImpulse(ToBt(force));
        break;
    case ForceMode::VELOCITY_CHANGE:
        body->setLinearVelocity(body->getLinearVelocity() + ToBt(force));
        break;
    }
    body->activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (!Finite(torque)) {
        Warning("Rigidbody::AddTorque on '" + gameObject().name + "': not a number; ignored");
        return;
    }
    ApplyEditedProperties();
    btRigidBody* body = DynamicBody(record_);
    if (!body) {
        if (!KeepsPushes()) return;
        switch (mode) {
        case ForceMode::FORCE:
            pending_.torque += torque;
            break;
        case ForceMode::ACCELERATION:
            // Kept as an acceleration, since turning it into a torque needs the inertia of a live
            // dynamic body.
            pending_.angularAcceleration += torque;
            break;
        case ForceMode::IMPULSE:
            pending_.torqueImpulse += torque;
            break;
        case ForceMode::VELOCITY_CHANGE:
            angularVelocity_ += torque;
            break;
        }
        pending_.any = true;
        return;
    }
    switch (mode) {
    case ForceMode::FORCE:
        body->applyTorque(ToBt(torque));
        break;
    case ForceMode::ACCELERATION: {
        // Torque that gives this angular acceleration: the world inertia times it.
        const btMatrix3x3& invInertia = body->getInvInertiaTensorWorld();
        // A zero determinant means the inverse inertia cannot be inverted, so the push is dropped.
        // Otherwise, with an inverse inertia of 0.5 on each axis, an acceleration of 3 becomes a
        // torque of 6.
        if (invInertia.determinant() != 0) body->applyTorque(invInertia.inverse() * ToBt(torque));
        break;
    }
    case ForceMode::IMPULSE:
        body->applyTorqueImpulse(ToBt(torque));
        break;
    case ForceMode::VELOCITY_CHANGE:
        body->setAngularVelocity(body->getAngularVelocity() + ToBt(torque));
        break;
    }
    body->activate(true);
}

void Rigidbody::MovePosition(const glm::vec3& p) {
    if (!Finite(p)) {
        Warning("Rigidbody::MovePosition on '" + gameObject().name + "': not a number; ignored");
        return;
    }
    if (!record_) {
        transform().SetPosition(p);
        return;
    }
    // A later call before the request is consumed replaces this one; the transform is not touched
    // here.
    record_->movePosition = p;
    record_->hasMovePosition = true;
}

void Rigidbody::MoveRotation(const glm::quat& q) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w) ||
        glm::dot(q, q) == 0.0f) {
        Warning("Rigidbody::MoveRotation on '" + gameObject().name + "': not a rotation; ignored");
        return;
    }
    if (!record_) {
        transform().SetRotation(q);
        return;
    }
    // Any finite, non-zero length is accepted: a quaternion with only w = 2 is stored as w = 1.
    record_->moveRotation = glm::normalize(q);
    record_->hasMoveRotation = true;
}

// False for kinematic and unregistered bodies as well, so false does not prove that the body is
// moving.
bool Rigidbody::IsSleeping() const {
    const btRigidBody* body = DynamicBody(record_);
    return body && body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (btRigidBody* body = DynamicBody(record_)) body->activate(true);
}

void Rigidbody::Reflect(FieldVisitor& v) {
    v.Field("isKinematic", isKinematic);
    v.Field("useGravity", useGravity);
    v.Field("mass", mass);
    v.Field("drag", drag);
    v.Field("angularDrag", angularDrag);
}

Rigidbody::~Rigidbody() {
    // physics_ stays null until the first OnEnable, so a body that was never enabled has nothing
    // to give back.
    if (parked_ && physics_) physics_->Forget(*this);
}

void Rigidbody::OnEnable() {
    physics_ = &App::Get().Service<PhysicsWorld>();
    // A dormant object only gets its physics_ pointer here; OnDormancyChanged registers it on
    // waking.
    if (!gameObject().dormant()) physics_->Register(*this);
}

// Unlike OnDisable, this keeps pending_, so pushes stored before or during dormancy survive it.
void Rigidbody::OnDormancyChanged(bool dormant) {
    if (!physics_ || !isActiveAndEnabled()) return;
    if (dormant)
        physics_->Unregister(*this);
    else
        physics_->Register(*this);
}

void Rigidbody::OnDisable() {
    pending_ = PendingPushes{}; // a push never lands on a body switched off before it could
    if (physics_) physics_->Unregister(*this);
}

} // namespace engine
