#include "platform/physics/Collider.h"

#include "platform/App.h"
#include "platform/physics/PhysicsInternal.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
    return record_ && record_->body ? record_->body->component : nullptr;
}

void Collider::Reflect(FieldVisitor& v) {
    v.Field("isTrigger", isTrigger);
}

// A record parked while switched off outlives OnDisable, so it is given up here.
Collider::~Collider() {
    if (parked_ && physics_) physics_->Forget(*this);
}

void Collider::OnEnable() {
    physics_ = &App::Get().Service<PhysicsWorld>();
    if (!gameObject().dormant()) physics_->Register(*this);
}

void Collider::OnDormancyChanged(bool dormant) {
    if (!physics_ || !isActiveAndEnabled()) return;
    // Out of the world as a switched-off volume is (its pairs end silently), and back at its pose.
    if (dormant)
        physics_->Unregister(*this);
    else
        physics_->Register(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

} // namespace engine
