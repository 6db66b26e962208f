#pragma once
// A physics body. A dynamic body (the default) is moved by gravity, forces and collisions, and after
// every physics step writes its pose back to its object. A kinematic body is moved only by game code
// (its transform, or MovePosition / MoveRotation); it pushes dynamic bodies and is never pushed.
// Either kind makes its object's colliders count as "having a body" for trigger contacts.
//
// The body's shape is made of the solid Box and Sphere colliders on its own object. Colliders on child
// objects and triggers follow the object and count as part of the body for contacts, but carry no mass.
#include "platform/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class PhysicsWorld;
namespace physics {
struct BodyRecord;
}

enum class ForceMode {
    FORCE,           ///< newtons, applied over the next step
    ACCELERATION,    ///< metres per second squared, applied over the next step, mass ignored
    IMPULSE,         ///< newton-seconds, applied at once
    VELOCITY_CHANGE, ///< metres per second, applied at once, mass ignored
};

class Rigidbody : public Component {
public:
    /// Moved only by game code; see above. Read at every physics step. Default false.
    bool isKinematic = false;
    /// World gravity pulls this body. Default true.
    bool useGravity = true;
    /// Kilograms; values <= 0 fall back to 1 with a warning. Default 1.
    float mass = 1.0f;
    /// Linear drag per second: each step the velocity loses drag × step of itself. Default 0.
    float drag = 0.0f;
    /// Angular drag per second, as drag. Default 0.05.
    float angularDrag = 0.05f;
    /// Radians per second the body's spin is held to, so a hard twist tumbles it at a pace the eye can
    /// follow instead of a blur. Default 7.
    float maxAngularVelocity = 7.0f;

    /// Metres per second in world axes. Zero for kinematic bodies.
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& metresPerSecond);
    /// Radians per second about world axes.
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& radiansPerSecond);

    /// A force through the centre of mass, in world axes. Ignored by kinematic bodies and bodies that
    /// are switched off. A body made non-kinematic or switched on this frame takes it in the next
    /// physics step, as if it had been dynamic already.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::FORCE);
    /// A torque in world axes (newton-metres for FORCE). Ignored and kept as AddForce.
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::FORCE);
    /// Places the body at a world position at the start of the next physics step (the kinematic way of
    /// moving; contacts it starts or ends are reported after that step).
    void MovePosition(const glm::vec3& worldPosition);
    void MoveRotation(const glm::quat& worldRotation);

    /// A dynamic body that has come to rest stops being simulated until something touches it.
    bool IsSleeping() const;
    void WakeUp();

    void Reflect(FieldVisitor& v) override;
    ~Rigidbody() override;

protected:
    void OnEnable() final;
    void OnDisable() final;
    void OnDormancyChanged(bool dormant) final;

private:
    friend class PhysicsWorld;
    /// Mass and drag edited since the last step take effect before a push, so the push sees them.
    void ApplyEditedProperties();
    physics::BodyRecord* record_ = nullptr; // owned by the PhysicsWorld, set while registered
    physics::BodyRecord* parked_ = nullptr; // owned by the PhysicsWorld, set while switched off
    PhysicsWorld* physics_ = nullptr;
    // Kept while the body is not in the world, so values set before enabling are not lost.
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    // Pushes given while the body waits to enter the world as a dynamic one; they land when it does.
    struct PendingPushes {
        glm::vec3 force{0.0f};               // newtons, over one step
        glm::vec3 impulse{0.0f};             // newton-seconds
        glm::vec3 torque{0.0f};              // newton-metres, over one step
        glm::vec3 torqueImpulse{0.0f};       // newton-metre-seconds
        glm::vec3 angularAcceleration{0.0f}; // radians per second squared, over one step
        bool any = false;
    };
    /// Where a push may still land later: not kinematic, switched on, but not dynamic in the world yet.
    bool KeepsPushes() const;
    PendingPushes pending_;
    uint32_t serial_ = 0;
};

} // namespace engine
