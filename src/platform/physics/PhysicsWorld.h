#pragma once
// The physics facility: colliders, bodies, contacts and ray casts on Bullet, with Bullet kept out of
// sight (gameplay never includes a Bullet header).
//
// Each fixed step (the App's FIXED_STEP hook, after every FixedUpdate):
//   1. colliders and bodies that game code moved, resized or reconfigured are brought into Bullet
//      (unmoved objects are skipped by their transform's pose version);
//   2. Bullet steps once by the fixed step; dynamic bodies write their pose back to their objects;
//   3. the pairs touching now are compared with the previous step's: vanished pairs get OnContactEnd,
//      then new pairs get OnContactBegin, each list in order of the colliders' serials, lower serial's
//      object first. Every live component of both objects is told.
//
// A pair is a contact when its layers collide, at least one side is a trigger or a dynamic body, and at
// least one side has a body (a kinematic one counts). Parts of one body never touch each other.
// Triggers are tested exactly, against the shapes' current poses; solid contacts with a dynamic body
// are those Bullet's solver is handling (Bullet finds them before it moves the bodies, so they, and a
// fast dynamic body reaching a trigger it was not near, may show one step late).
//
// Handlers may create, move, switch off, deactivate or destroy anything: calls are made outside
// Bullet, and before each call both colliders are checked to be still registered. A collider that
// leaves (switched off, object deactivated or destroyed) ends its pairs silently.
#include "platform/App.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

namespace engine {

class Collider;
class Rigidbody;
class BoxCollider;
class SphereCollider;
class MeshCollider;

/// The closest hit of a ray cast.
struct RaycastHit {
    /// World-space point where the ray meets the surface.
    glm::vec3 point{0.0f};
    /// Unit surface normal at the point, facing the ray's origin side.
    glm::vec3 normal{0.0f};
    /// Metres from the ray's origin to the point.
    float distance = 0.0f;
    /// The volume hit; valid until the end of the frame (hold an engine::Ref to keep it longer).
    Collider* collider = nullptr;
};

class PhysicsWorld : public Service {
public:
    static constexpr int LAYER_COUNT = 32;
    static constexpr uint32_t ALL_LAYERS = 0xffffffffu;

    explicit PhysicsWorld(App& app);
    ~PhysicsWorld() override;

    /// Whether volumes on layers a and b (0..31) can touch; symmetric. Every pair collides by default.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool GetLayerCollision(int layerA, int layerB) const;

    /// Metres per second squared. Default (0, -9.81, 0).
    void SetGravity(const glm::vec3& gravity);
    glm::vec3 gravity() const;

    /// The closest volume along the ray within `maxDistance` metres on a layer in `layerMask` (bit n
    /// for layer n). Triggers are hit unless `hitTriggers` is false. A box or sphere that contains the
    /// origin is not hit. `direction` need not be unit length; a zero direction hits nothing. Poses are
    /// those of the last physics step (or of SyncTransforms).
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                 RaycastHit& outHit, bool hitTriggers = true);

    /// Brings every moved or edited collider and body into Bullet now, so a ray cast sees poses set
    /// since the last physics step. Steps do this themselves.
    void SyncTransforms();

    /// One physics step of `seconds`, then contact dispatch. The App's fixed-step hook calls this;
    /// calling it from a contact handler is ignored.
    void Step(float seconds);

    /// Makes records ahead for colliders and bodies first switched on mid-level (pieces that burst off
    /// a block), so that `count` of each can register without allocating. Call after a level's load:
    /// what a load took is topped up, and what the previous level gave back counts, so repeated loads
    /// hold no more than the largest level needs plus `count`. The lists of switched-on, switched-off,
    /// destroyed and spare records get room for every record at once.
    void KeepSpareRecords(size_t count);
    /// The records kept for new colliders and bodies (the smaller of the two stocks).
    size_t spareRecordCount() const;

    /// Pairs touching after the last step.
    size_t contactCount() const;
    size_t colliderCount() const;
    size_t bodyCount() const;

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class MeshCollider;
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    /// Frees what a switched-off component kept for its next registration; its destructor calls it.
    void Forget(Collider& collider);
    void Forget(Rigidbody& body);

    std::unique_ptr<Impl> impl_;
};

} // namespace engine
