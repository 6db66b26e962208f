#pragma once
// Bullet-side state of the physics facility. Only the .cpp files of platform/physics include this;
// gameplay code never sees a Bullet type.
//
// Index:
//   ProxyOwner      what a Bullet collision object stands for (read by the broadphase filter)
//   ColliderRecord  one registered Collider: its shape, its own Bullet object or its slot in a body
//   BodyRecord      one registered Rigidbody: the Bullet rigid body of a dynamic body and its compound
//   PhysicsWorld::Impl  the Bullet world, the records, the contact lists
#include "platform/physics/Collider.h"
#include "platform/physics/OverlapTests.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::physics {

struct BodyRecord;

inline btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

struct ProxyOwner {
    enum class Kind : uint8_t { COLLIDER, BODY };
    explicit ProxyOwner(Kind k) : kind(k) {}
    Kind kind;
    int layer = 0;
    bool trigger = false;
    bool hasBody = false;
    bool dynamic = false;
    /// False for a dynamic body with no solid collider: it moves but touches nothing.
    bool collidable = true;
    /// The body this stands for or moves with; parts of one body never touch each other.
    const void* bodyId = nullptr;
};

struct ColliderRecord : ProxyOwner {
    ColliderRecord() : ProxyOwner(Kind::COLLIDER) {}
    Collider* component = nullptr;     // valid while alive: the component unregisters before it dies
    const GameObject* owner = nullptr; // the component's object and transform, for the per-step sweep
    const Transform* transform = nullptr;
    uint32_t serial = 0;
    size_t index = 0; // slot in Impl::colliders
    bool alive = true;
    ColliderShape shape = ColliderShape::BOX;

    // Bullet shape: exactly one of these, by `shape`.
    std::unique_ptr<btBoxShape> box;
    std::unique_ptr<btSphereShape> sphere;
    std::unique_ptr<btBvhTriangleMeshShape> mesh;
    std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    btCollisionShape* BulletShape() const {
        if (box) return box.get();
        if (sphere) return sphere.get();
        return mesh.get();
    }

    /// A collider with its own Bullet object (static, kinematic or trigger) has `object`; a solid
    /// collider of a dynamic body lives in the body's compound instead.
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    /// `object` is still in Bullet's world while the record is being moved between bodies.
    bool objectInBullet = false;
    BodyRecord* body = nullptr;
    bool inCompound = false;
    bool hasShape = false; // false for an empty mesh

    // Authored values as last applied, to notice edits.
    glm::vec3 appliedSize{-1.0f};
    glm::vec3 appliedCenter{0.0f};
    float appliedRadius = -1.0f;
    uint64_t appliedMeshVersion = ~0ull;
    glm::vec3 appliedScale{1.0f};
    bool scaleChanged = false;
    uint64_t poseVersion = ~0ull;
    const Transform* parent = nullptr;
    bool warned = false;

    // World-space volume for exact tests, as of the last sync.
    WorldBox worldBox;
    WorldSphere worldSphere;
    btTransform worldTransform = btTransform::getIdentity(); // pose of the Bullet shape
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
};

struct BodyRecord : ProxyOwner {
    BodyRecord() : ProxyOwner(Kind::BODY) {}
    Rigidbody* component = nullptr; // valid while alive
    size_t index = 0;               // slot in Impl::bodies
    bool alive = true;
    bool sleepWritten = false;
    bool kinematic = false;

    // Dynamic bodies only.
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    bool inWorld = false;
    /// Compound children, in compound order (a ray or contact reports the child index).
    std::vector<ColliderRecord*> children;

    /// Every collider moving with this body (children included).
    std::vector<ColliderRecord*> attached;

    float appliedMass = 1.0f;
    float appliedDrag = 0.0f;
    float appliedAngularDrag = 0.05f;
    bool appliedGravity = true;
    float appliedStep = 0.0f;
    uint64_t poseVersion = ~0ull;

    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    glm::vec3 movePosition{0.0f};
    glm::quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// Rejects broadphase pairs that can never matter (no body, no trigger and nothing dynamic, layers
/// that do not collide), so Bullet neither keeps nor tests them.
struct PairFilter : btOverlapFilterCallback {
    const std::array<uint32_t, PhysicsWorld::LAYER_COUNT>* layerMasks = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

inline ProxyOwner* OwnerOf(const btCollisionObject* o) {
    return static_cast<ProxyOwner*>(o->getUserPointer());
}

/// The volumes on the layers of the last axis ray's mask, by their bounds, nearest the track's start
/// first: the stacks feel for the ground under them every frame, and a walk down this short list
/// stops at the first volume beyond the ray. Marked stale whenever a volume on those layers comes, goes
/// or moves; not used while a dynamic body is on them (Bullet moves those without telling us).
struct RayIndex {
    struct Entry {
        btVector3 lo, hi; // the volume's broadphase bounds
        btCollisionObject* object;
    };
    uint32_t mask = 0;
    bool stale = true;
    bool usable = false;
    std::vector<Entry> entries;
    void Touched(const ProxyOwner& o) {
        if (mask & (1u << o.layer)) stale = true;
    }
};

/// One touching pair, lower serial first.
/// Bullet's solver with room for the contacts of a level's busiest moment (an end platform's block
/// bursting under fire) from the start: it grows its constraint lists only when a step has more
/// contacts than any before, which happened in the middle of play.
struct RoomySolver : btSequentialImpulseConstraintSolver {
    static constexpr int kContactRoom = 512;
    RoomySolver() {
        m_tmpSolverContactConstraintPool.reserve(kContactRoom);
        m_tmpSolverContactFrictionConstraintPool.reserve(kContactRoom);
    }
};

struct ContactPair {
    uint64_t key;
    ColliderRecord* a;
    ColliderRecord* b;
    bool operator<(const ContactPair& o) const { return key < o.key; }
};

} // namespace engine::physics

namespace engine {

struct PhysicsWorld::Impl {
    explicit Impl(App& app);
    ~Impl();

    App& app;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    physics::RoomySolver solver;
    btDiscreteDynamicsWorld world;
    physics::PairFilter filter;
    std::array<uint32_t, LAYER_COUNT> layerMasks;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    std::vector<std::unique_ptr<physics::ColliderRecord>> colliders; // registered
    std::vector<std::unique_ptr<physics::BodyRecord>> bodies;        // registered
    std::vector<std::unique_ptr<physics::ColliderRecord>> deadColliders;
    std::vector<std::unique_ptr<physics::BodyRecord>> deadBodies;
    // Records of destroyed components, reset and kept for the next new ones (with the room of their
    // lists), so objects made and destroyed while a level is played cost the heap nothing.
    std::vector<std::unique_ptr<physics::ColliderRecord>> spareColliders;
    std::vector<std::unique_ptr<physics::BodyRecord>> spareBodies;
    // Switched-off components keep their records here (index = slot), so pooled objects that are
    // switched on and off again reuse their Bullet objects and shapes instead of making new ones.
    std::vector<std::unique_ptr<physics::ColliderRecord>> parkedColliders;
    std::vector<std::unique_ptr<physics::BodyRecord>> parkedBodies;
    std::vector<physics::ColliderRecord*> scratchRecords;
    std::vector<physics::ColliderRecord*> movedByStep; // colliders of the bodies the last step moved
    uint32_t nextSerial = 1;
    bool attachmentsDirty = false;
    bool proxiesDirty = false;
    /// Broadphase balance: rebuilt after this many additions, and a few steps after a smaller batch.
    static constexpr int kRebalanceBatch = 256;
    static constexpr int kRebalanceLeftover = 32;
    int proxiesSinceRebalance = 0;
    int proxiesSinceSettled = 0;
    int rebalanceAfterSteps = 0;
    /// Volumes and bodies moved or added since the last step began (by game code, or by Bullet in that
    /// step). From this many on, the broadphase finds new pairs tree against tree, once per step.
    static constexpr int kTreeAgainstTreeFrom = 32;
    int movesSinceStep = 0;
    bool dispatching = false;
    float lastStep = 0.02f;

    // Contact lists, kept across steps so a warm step allocates nothing.
    std::vector<physics::ContactPair> touching; // after the last step, sorted
    std::vector<physics::ContactPair> gathered; // scratch for this step
    std::vector<physics::ContactPair> begins, ends;
    btManifoldArray manifolds;
    btNodeStack rayStack; // kept, so a ray walks the trees without reaching the heap
    physics::RayIndex rayIndex;
    std::vector<Collider*> scratchColliders;

    // registration (PhysicsWorld.cpp)
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void ForgetParked(Collider& c);
    void ForgetParked(Rigidbody& rb);
    void DropObject(physics::ColliderRecord& r);
    physics::BodyRecord* FindBody(const Collider& c) const;
    void Place(physics::ColliderRecord& r, physics::BodyRecord* body);
    void Unplace(physics::ColliderRecord& r);
    void Replace(physics::ColliderRecord& r, physics::BodyRecord* body);
    void UpdateWorldVolume(physics::ColliderRecord& r);
    void AddOwnObject(physics::ColliderRecord& r);
    void NoteProxyAdded();
    void Rebalance();
    void RebuildBody(physics::BodyRecord& b);
    void ApplyBodyProperties(physics::BodyRecord& b);
    /// Lands the pushes a body was given before it was dynamic in the world.
    void ApplyPendingPushes(physics::BodyRecord& b);
    /// Scales the body's spin down to its component's maxAngularVelocity.
    void HoldSpin(physics::BodyRecord& b);
    bool RebuildShape(physics::ColliderRecord& r);
    void SyncCollider(physics::ColliderRecord& r, bool force);
    void SyncBodies();
    void SyncAll();
    void ResolveAttachments();
    void RefreshAllProxies();
    int LayerOf(physics::ColliderRecord& r);
    void FreeDead();
    /// A record from `spares` when there is one, else a new one.
    template <class Record>
    static std::unique_ptr<Record> NewRecord(std::vector<std::unique_ptr<Record>>& spares);
    void ChoosePairSearch();
    void NoteMove();
    void Step(float seconds);
    void WriteBackBodies();
    void SyncMovedByStep();

    // contacts (PhysicsContacts.cpp)
    void GatherContacts();
    void DispatchContacts();
    void ForgetPairsOf(const physics::ColliderRecord* r);
    bool Overlaps(const physics::ColliderRecord& a, const physics::ColliderRecord& b) const;
    void AddPair(physics::ColliderRecord* a, physics::ColliderRecord* b);

    // rays (PhysicsRaycast.cpp)
    void RebuildRayIndex(uint32_t layerMask);
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                 RaycastHit& outHit, bool hitTriggers);
};

} // namespace engine
