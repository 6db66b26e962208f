// Registration of colliders and bodies, their sync with Bullet, and the step itself.
// Contacts live in PhysicsContacts.cpp, ray casts in PhysicsRaycast.cpp.
//
// Index:
//   Impl: set-up             the Bullet world, the pair filter, the near callback
//   shapes                   Bullet shapes built and resized in place from the authored fields
//   placing colliders        own Bullet object (static, kinematic, trigger) or a slot in a body's shape
//   bodies                   the rigid body of a dynamic Rigidbody, its properties, teleports, write-back
//   per-step sync            noticing moves (pose versions), edits, layer and trigger changes
//   registration             OnEnable / OnDisable of the components
//   the step                 sync, Bullet step, write-back, contacts
//   PhysicsWorld             the public face
#include "platform/physics/PhysicsWorld.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletMemory.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

namespace engine {

using namespace physics;

namespace {

// Before main, so no block Bullet makes for a world comes from another allocator.
[[maybe_unused]] const bool kBulletMemoryInstalled = (physics::InstallBulletMemory(), true);

/// Bullet's usual margin, in metres; thin boxes get a smaller one so that the margin never eats the box.
constexpr float DEFAULT_MARGIN = 0.04f;
/// Solver passes per step (see the world's set-up).
constexpr int kSolverIterations = 5;
/// How far ahead a moving volume's broadphase bounds reach, in its own half sizes (Bullet's default 0).
constexpr float kMovePrediction = 1.0f;
/// Half extents and radii are kept at least this large (metres): Bullet misbehaves on zero-size shapes.
constexpr float MIN_EXTENT = 1e-4f;

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    // Trigger pairs are tested exactly after the step; Bullet's narrowphase would only spend time on them.
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if ((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void SetBoxHalfExtents(btBoxShape& box, const glm::vec3& half) {
    const float margin = std::min(DEFAULT_MARGIN, 0.1f * std::min({half.x, half.y, half.z}));
    box.setMargin(margin);
    box.setImplicitShapeDimensions(ToBt(half - glm::vec3(margin)));
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

btTransform PoseOf(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

std::string NameOf(const Component& c) {
    return "'" + c.gameObject().name + "'";
}

/// Copies `from` into a kept scratch list whose room grows by doubling: a formation that gains one
/// stack at a time would otherwise reach the heap at every gain.
template <class T> void CopyInto(std::vector<T*>& scratch, const std::vector<T*>& from) {
    if (from.size() > scratch.capacity()) scratch.reserve(std::max(from.size(), 2 * scratch.capacity()));
    scratch.assign(from.begin(), from.end());
}

template <class T> bool SameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

/// Nothing a step reads from this collider changed since its last sync: not its pose, layer, trigger
/// flag nor shape fields. Nearly every collider is so at nearly every step, so this is tested field
/// by field before any of SyncCollider's work.
bool Unchanged(const ColliderRecord& r) {
    const Collider& c = *r.component;
    if (r.transform->poseVersion() != r.poseVersion || c.isTrigger != r.trigger ||
        r.owner->layer != r.layer || r.scaleChanged)
        return false;
    // Compared as bytes, not as floats: the applied values are copies, and a word compare has no
    // branch per component. (A size rewritten from 0 to -0 only makes the sync look once more.)
    switch (r.shape) {
    case ColliderShape::BOX: {
        const auto& box = static_cast<const BoxCollider&>(c);
        return r.box && SameBytes(box.size, r.appliedSize) && SameBytes(box.center, r.appliedCenter);
    }
    case ColliderShape::SPHERE: {
        const auto& sphere = static_cast<const SphereCollider&>(c);
        return r.sphere && SameBytes(sphere.radius, r.appliedRadius) &&
               SameBytes(sphere.center, r.appliedCenter);
    }
    case ColliderShape::MESH:
        return static_cast<const MeshCollider&>(c).meshVersion() == r.appliedMeshVersion;
    }
    return false;
}

template <class T> void EraseValue(std::vector<T*>& v, T* value) {
    auto it = std::find(v.begin(), v.end(), value);
    if (it != v.end()) v.erase(it);
}

} // namespace

namespace physics {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const ProxyOwner* a = OwnerOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const ProxyOwner* b = OwnerOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b || !a->collidable || !b->collidable) return false;
    if (a->bodyId && a->bodyId == b->bodyId) return false; // parts of one body never touch each other
    if (!((*layerMasks)[static_cast<size_t>(a->layer)] & (1u << b->layer))) return false;
    if (!a->hasBody && !b->hasBody) return false;
    if (a->trigger || b->trigger) return true;
    return a->dynamic || b->dynamic;
}

} // namespace physics

// ---------------------------------------------------------------- Impl: set-up

namespace {
// Bullet's pools hold 4096 contact manifolds and pair algorithms by default, and writing their free
// lists touches some 5 MB at start-up, most of a headless start. A level keeps far fewer pairs in
// contact at once (at most about 105 in 50 bot-played levels, at the end platform's burst); past the
// pools Bullet takes memory from the heap as it needs it. 256 of each touch about 250 KB.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}
} // namespace

PhysicsWorld::Impl::Impl(App& owner)
    : app(owner), configuration(PoolSizes()), dispatcher(&configuration),
      world(&dispatcher, &broadphase, &solver, &configuration) {
    layerMasks.fill(ALL_LAYERS);
    filter.layerMasks = &layerMasks;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(NearCallback);
    world.setGravity(ToBt(gravity));
    // Bullet's ten solver passes are meant for tall stacks of resting bodies. Ours are a dozen pieces
    // flung apart for a second or so, where five passes look the same and cost half.
    world.getSolverInfo().m_numIterations = kSolverIterations;
    // Static volumes are re-bounded by hand when they move; Bullet need not redo all of them each step.
    world.setForceUpdateAllAabbs(false);
    // How the broadphase finds new pairs is chosen at each step from the moves of the one before.
    broadphase.m_deferedcollide = false;
    // Room for a level's busiest moment (the end platform bursting into pieces), so the first one of a
    // run grows none of the step's lists.
    constexpr size_t kContactRoom = 512, kRecordRoom = 128;
    for (auto* list : {&touching, &gathered, &begins, &ends})
        list->reserve(kContactRoom);
    deadColliders.reserve(kRecordRoom);
    deadBodies.reserve(kRecordRoom);
    spareColliders.reserve(kRecordRoom);
    spareBodies.reserve(kRecordRoom);
    scratchRecords.reserve(kRecordRoom);
    movedByStep.reserve(kContactRoom);
    rayIndex.entries.reserve(kContactRoom);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& r : colliders) {
        if (r->inWorld) world.removeCollisionObject(r->object.get());
        r->inWorld = false;
        r->component->record_ = nullptr;
        r->component->physics_ = nullptr;
    }
    for (auto& b : bodies) {
        if (b->inWorld) world.removeRigidBody(b->rigid.get());
        b->inWorld = false;
        b->component->record_ = nullptr;
        b->component->physics_ = nullptr;
    }
    for (auto& r : parkedColliders) {
        DropObject(*r);
        r->component->parked_ = nullptr;
        r->component->physics_ = nullptr;
    }
    for (auto& b : parkedBodies) {
        b->component->parked_ = nullptr;
        b->component->physics_ = nullptr;
    }
}

void PhysicsWorld::Impl::FreeDead() {
    // Made new in place (their Bullet objects go back to Bullet's recycled blocks); the lists keep room.
    for (auto& r : deadColliders) {
        std::vector<btScalar> vertices = std::move(r->meshVertices);
        std::vector<int> indices = std::move(r->meshIndices);
        vertices.clear();
        indices.clear();
        *r = ColliderRecord{};
        r->meshVertices = std::move(vertices);
        r->meshIndices = std::move(indices);
        spareColliders.push_back(std::move(r));
    }
    deadColliders.clear();
    for (auto& b : deadBodies) {
        std::vector<ColliderRecord*> children = std::move(b->children);
        std::vector<ColliderRecord*> attached = std::move(b->attached);
        children.clear();
        attached.clear();
        *b = BodyRecord{};
        b->children = std::move(children);
        b->attached = std::move(attached);
        spareBodies.push_back(std::move(b));
    }
    deadBodies.clear();
}

template <class Record>
std::unique_ptr<Record> PhysicsWorld::Impl::NewRecord(std::vector<std::unique_ptr<Record>>& spares) {
    if (spares.empty()) {
        auto made = std::make_unique<Record>();
        if constexpr (std::is_same_v<Record, BodyRecord>) {
            // A kinematic body that turns dynamic mid-level (a piece breaking off) fills these then.
            constexpr size_t kBodyPartRoom = 4;
            made->children.reserve(kBodyPartRoom);
            made->attached.reserve(kBodyPartRoom);
        }
        return made;
    }
    std::unique_ptr<Record> r = std::move(spares.back());
    spares.pop_back();
    return r;
}

int PhysicsWorld::Impl::LayerOf(ColliderRecord& r) {
    const int layer = r.owner->layer;
    if (layer >= 0 && layer < LAYER_COUNT) return layer;
    if (!r.warned) {
        Warning("object " + NameOf(*r.component) + " has layer " + std::to_string(layer) +
                "; layers are 0..31, so its collider uses layer 0");
        r.warned = true;
    }
    return 0;
}

// ---------------------------------------------------------------- shapes

bool PhysicsWorld::Impl::RebuildShape(ColliderRecord& r) {
    Collider& c = *r.component;
    const glm::vec3 scale = r.appliedScale;
    switch (r.shape) {
    case ColliderShape::BOX: {
        auto& box = static_cast<BoxCollider&>(c);
        if (r.box && box.size == r.appliedSize && box.center == r.appliedCenter && !r.scaleChanged)
            return false;
        if (!Finite(box.size) || !Finite(box.center)) {
            Warning("box collider on " + NameOf(c) +
                    " has a size or centre that is not a number; using 1 x 1 x 1 at the origin");
            box.size = glm::vec3(1.0f);
            box.center = glm::vec3(0.0f);
        }
        const glm::vec3 half = glm::max(glm::abs(box.size * scale) * 0.5f, glm::vec3(MIN_EXTENT));
        if (!r.box) r.box = std::make_unique<btBoxShape>(ToBt(half));
        SetBoxHalfExtents(*r.box, half);
        r.appliedSize = box.size;
        r.appliedCenter = box.center;
        r.hasShape = true;
        break;
    }
    case ColliderShape::SPHERE: {
        auto& sphere = static_cast<SphereCollider&>(c);
        if (r.sphere && sphere.radius == r.appliedRadius && sphere.center == r.appliedCenter &&
            !r.scaleChanged)
            return false;
        if (!std::isfinite(sphere.radius) || !Finite(sphere.center)) {
            Warning("sphere collider on " + NameOf(c) +
                    " has a radius or centre that is not a number; using 0.5 at the origin");
            sphere.radius = 0.5f;
            sphere.center = glm::vec3(0.0f);
        }
        const glm::vec3 s = glm::abs(scale);
        const float radius = std::max(std::abs(sphere.radius) * std::max({s.x, s.y, s.z}), MIN_EXTENT);
        if (!r.sphere) r.sphere = std::make_unique<btSphereShape>(radius);
        r.sphere->setUnscaledRadius(radius);
        r.appliedRadius = sphere.radius;
        r.appliedCenter = sphere.center;
        r.hasShape = true;
        break;
    }
    case ColliderShape::MESH: {
        auto& mesh = static_cast<MeshCollider&>(c);
        if (r.appliedMeshVersion == mesh.meshVersion() && !r.scaleChanged) return false;
        // The caller has taken the old shape out of Bullet; the scale is baked into the vertices so the
        // tree is built once.
        r.mesh.reset();
        r.meshArrays.reset();
        r.meshVertices.clear();
        r.meshIndices.clear();
        for (const glm::vec3& v : mesh.vertices()) {
            const glm::vec3 p = v * scale;
            r.meshVertices.insert(r.meshVertices.end(), {p.x, p.y, p.z});
        }
        r.meshIndices = mesh.indices();
        const int triangles = static_cast<int>(r.meshIndices.size() / 3);
        r.hasShape = triangles > 0;
        if (r.hasShape) {
            r.meshArrays = std::make_unique<btTriangleIndexVertexArray>(
                triangles, r.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(mesh.vertices().size()), r.meshVertices.data(),
                static_cast<int>(3 * sizeof(btScalar)));
            r.mesh = std::make_unique<btBvhTriangleMeshShape>(r.meshArrays.get(), true);
        }
        r.appliedMeshVersion = mesh.meshVersion();
        break;
    }
    }
    r.scaleChanged = false;
    return true;
}

void PhysicsWorld::Impl::UpdateWorldVolume(ColliderRecord& r) {
    const Collider& c = *r.component;
    const Transform& t = c.transform();
    const glm::quat rotation = t.rotation();
    glm::vec3 position;
    if (r.shape == ColliderShape::BOX) {
        position = t.TransformPoint(r.appliedCenter);
        r.worldBox.center = position;
        r.worldBox.axes = glm::mat3_cast(rotation);
        r.worldBox.half = glm::max(glm::abs(r.appliedSize * r.appliedScale) * 0.5f, glm::vec3(MIN_EXTENT));
        BoxBounds(r.worldBox, r.boundsMin, r.boundsMax);
    } else if (r.shape == ColliderShape::SPHERE) {
        position = t.TransformPoint(r.appliedCenter);
        r.worldSphere.center = position;
        r.worldSphere.radius = static_cast<float>(r.sphere->getRadius());
        SphereBounds(r.worldSphere, r.boundsMin, r.boundsMax);
    } else {
        position = t.position();
    }
    r.worldTransform = btTransform(ToBt(rotation), ToBt(position));
    if (r.shape == ColliderShape::MESH && r.mesh) {
        btVector3 lo, hi;
        r.mesh->getAabb(r.worldTransform, lo, hi);
        r.boundsMin = ToGlm(lo);
        r.boundsMax = ToGlm(hi);
    }
}

// ---------------------------------------------------------------- placing colliders in Bullet

BodyRecord* PhysicsWorld::Impl::FindBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        for (const auto& comp : t->gameObject().components()) {
            if (auto* rb = ComponentCast<Rigidbody>(comp.get()); rb && rb->record_) return rb->record_;
        }
    }
    return nullptr;
}

void PhysicsWorld::Impl::DropObject(ColliderRecord& r) {
    if (!r.objectInBullet) return;
    rayIndex.Touched(r);
    world.removeCollisionObject(r.object.get());
    r.objectInBullet = false;
}

void PhysicsWorld::Impl::AddOwnObject(ColliderRecord& r) {
    if (!r.hasShape) {
        DropObject(r);
        return;
    }
    if (!r.object) {
        r.object = std::make_unique<btCollisionObject>();
        r.object->setUserPointer(static_cast<ProxyOwner*>(&r));
    }
    r.object->setCollisionShape(r.BulletShape());
    int flags = r.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r.object->setCollisionFlags(flags);
    // A kinematic solid must stay awake, or Bullet would skip its pairs with sleeping bodies. Static
    // volumes and triggers sleep: we re-bound them ourselves when they move, and Bullet then neither
    // re-bounds them every step nor tests them against bodies that are asleep too.
    const bool pushesBodies = r.body && !r.trigger;
    r.object->forceActivationState(pushesBodies ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    r.object->setWorldTransform(r.worldTransform);
    r.inWorld = true;
    rayIndex.Touched(r);
    if (r.objectInBullet) {
        // Still in Bullet: forget the pairs found under its old flags and let the broadphase find them
        // again through the filter, as a fresh addition would.
        r.objectInBullet = false;
        world.getPairCache()->removeOverlappingPairsContainingProxy(r.object->getBroadphaseHandle(),
                                                                    &dispatcher);
        world.updateSingleAabb(r.object.get());
        return;
    }
    world.addCollisionObject(r.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    NoteProxyAdded();
}

void PhysicsWorld::Impl::NoteMove() {
    // Past the mark, the rest of this step's moves and additions are left to one search, tree against
    // tree, at the step (see ChoosePairSearch).
    if (++movesSinceStep == kTreeAgainstTreeFrom) broadphase.m_deferedcollide = true;
}

void PhysicsWorld::Impl::NoteProxyAdded() {
    NoteMove();
    // Bullet's tree grows one leaf at a time by proximity, so a level placed in track order (every
    // new volume beyond the last) makes it a chain as deep as it has leaves: each insertion, removal
    // and query then walks the whole chain, and a frame's cost grows with the square of the object
    // count. Rebuilding it balanced every few hundred additions keeps all of those logarithmic.
    ++proxiesSinceSettled;
    if (++proxiesSinceRebalance >= kRebalanceBatch) Rebalance();
}

void PhysicsWorld::Impl::Rebalance() {
    // Bullet's own optimize() builds the lowest groups of up to 128 leaves bottom-up, which costs the
    // square of the group for each: nearly all of a rebuild, some 3 ms for a level. Splitting top-down
    // down to groups of 16 gives as shallow a tree for a fraction of that.
    constexpr int kBottomUpLeaves = 16;
    for (btDbvt& set : broadphase.m_sets)
        set.optimizeTopDown(kBottomUpLeaves);
    proxiesSinceRebalance = 0;
}

void PhysicsWorld::Impl::Place(ColliderRecord& r, BodyRecord* body) {
    r.body = body;
    r.bodyId = body;
    r.hasBody = body != nullptr;
    r.dynamic = false;
    r.collidable = true;
    if (body) body->attached.push_back(&r);
    const bool joinsCompound = body && !body->kinematic && !r.trigger && r.shape != ColliderShape::MESH &&
                               r.hasShape && &r.component->gameObject() == &body->component->gameObject();
    if (joinsCompound) {
        DropObject(r);
        r.inCompound = true;
        body->children.push_back(&r);
        RebuildBody(*body);
    } else {
        AddOwnObject(r);
    }
}

void PhysicsWorld::Impl::Unplace(ColliderRecord& r) {
    if (r.inWorld) {
        rayIndex.Touched(r);
        world.removeCollisionObject(r.object.get());
        r.inWorld = false;
    }
    if (BodyRecord* body = r.body) {
        EraseValue(body->attached, &r);
        r.body = nullptr;
        r.bodyId = nullptr;
        if (r.inCompound) {
            r.inCompound = false;
            EraseValue(body->children, &r);
            RebuildBody(*body);
        }
    }
}

void PhysicsWorld::Impl::Replace(ColliderRecord& r, BodyRecord* body) {
    if (r.inWorld) {
        // Its own Bullet object stays in the world; Place gives it its new flags in place.
        r.inWorld = false;
        r.objectInBullet = true;
    }
    Unplace(r);
    Place(r, body);
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::Impl::RebuildBody(BodyRecord& b) {
    if (!b.rigid) {
        // With its own tree: Bullet's compound-against-compound test reports its contact points only then.
        b.compound = std::make_unique<btCompoundShape>(true);
        b.empty = std::make_unique<btEmptyShape>();
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.empty.get(),
                                                      btVector3(0.1f, 0.1f, 0.1f));
        b.rigid = std::make_unique<btRigidBody>(info);
        b.rigid->setUserPointer(static_cast<ProxyOwner*>(&b));
        b.rigid->setWorldTransform(PoseOf(b.component->transform()));
        b.rigid->setInterpolationWorldTransform(b.rigid->getWorldTransform());
        b.rigid->setLinearVelocity(ToBt(b.component->velocity_));
        b.rigid->setAngularVelocity(ToBt(b.component->angularVelocity_));
    }
    if (b.inWorld) {
        rayIndex.Touched(b);
        world.removeRigidBody(b.rigid.get());
        b.inWorld = false;
    }
    if (b.kinematic || !b.alive) return;
    while (b.compound->getNumChildShapes() > 0)
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    for (ColliderRecord* child : b.children) {
        const btTransform local(btQuaternion::getIdentity(),
                                ToBt(child->appliedCenter * child->appliedScale));
        b.compound->addChildShape(local, child->BulletShape());
    }
    // A lone centred volume is the body's shape itself: Bullet's box and sphere tests are far cheaper
    // than going through a compound.
    btCollisionShape* shape = b.compound.get();
    if (b.children.empty())
        shape = b.empty.get();
    else if (b.children.size() == 1 && b.children[0]->appliedCenter == glm::vec3(0.0f))
        shape = b.children[0]->BulletShape();
    b.rigid->setCollisionShape(shape);
    b.layer = std::clamp(b.component->gameObject().layer, 0, LAYER_COUNT - 1);
    b.collidable = !b.children.empty();
    b.hasBody = true;
    b.dynamic = true;
    b.bodyId = &b;
    ApplyBodyProperties(b);
    rayIndex.Touched(b);
    world.addRigidBody(b.rigid.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    NoteProxyAdded();
    b.inWorld = true;
    b.rigid->activate(true); // its shape or mass changed: let it settle again
}

void PhysicsWorld::Impl::ApplyPendingPushes(BodyRecord& b) {
    Rigidbody::PendingPushes& p = b.component->pending_;
    if (!p.any) return;
    // A force over one step is that step's impulse: given as one now, the spin it makes can be held
    // before Bullet integrates a step of it.
    const float step = std::max(lastStep, 1e-4f);
    btRigidBody& body = *b.rigid;
    body.updateInertiaTensor(); // the world inertia of its new shape and mass, which Bullet sets in a step
    body.applyCentralImpulse(ToBt(p.force * step + p.impulse));
    body.applyTorqueImpulse(ToBt(p.torque * step + p.torqueImpulse));
    body.setAngularVelocity(body.getAngularVelocity() + ToBt(p.angularAcceleration * step));
    p = Rigidbody::PendingPushes{};
}

void PhysicsWorld::Impl::HoldSpin(BodyRecord& b) {
    const float limit = b.component->maxAngularVelocity;
    if (!(limit >= 0.0f)) return;
    btRigidBody& body = *b.rigid;
    const btVector3 w = body.getAngularVelocity();
    const btScalar length2 = w.length2();
    if (length2 > limit * limit) body.setAngularVelocity(w * (limit / std::sqrt(length2)));
}

void PhysicsWorld::Impl::ApplyBodyProperties(BodyRecord& b) {
    Rigidbody& rb = *b.component;
    if (!(rb.mass > 0.0f) || !std::isfinite(rb.mass)) {
        Warning("rigidbody on " + NameOf(rb) + " has mass " + std::to_string(rb.mass) +
                "; mass must be above 0, using 1");
        rb.mass = 1.0f;
    }
    btVector3 inertia(0.1f * rb.mass, 0.1f * rb.mass, 0.1f * rb.mass); // a ball of 0.5 m when it has no shape
    if (!b.children.empty()) b.rigid->getCollisionShape()->calculateLocalInertia(rb.mass, inertia);
    b.rigid->setMassProps(rb.mass, inertia);
    b.rigid->updateInertiaTensor();
    // Our drag takes drag × step of the velocity each step; Bullet scales by (1 - damping)^step.
    auto damping = [this](float drag) {
        const float step = std::max(lastStep, 1e-4f);
        const float keep = std::clamp(1.0f - std::max(drag, 0.0f) * step, 0.0f, 1.0f);
        return std::clamp(1.0f - std::pow(keep, 1.0f / step), 0.0f, 1.0f);
    };
    b.rigid->setDamping(damping(rb.drag), damping(rb.angularDrag));
    if (rb.useGravity) {
        b.rigid->setFlags(b.rigid->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.rigid->setGravity(ToBt(gravity));
    } else {
        b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.rigid->setGravity(btVector3(0, 0, 0));
    }
    b.appliedMass = rb.mass;
    b.appliedDrag = rb.drag;
    b.appliedAngularDrag = rb.angularDrag;
    b.appliedGravity = rb.useGravity;
    b.appliedStep = lastStep;
}

void PhysicsWorld::Impl::SyncBodies() {
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyRecord& b = *bodies[i];
        Rigidbody& rb = *b.component;
        if (rb.isKinematic != b.kinematic) {
            if (b.kinematic) {
                b.rigid.reset(); // made afresh at the object's pose, with the velocity kept in the component
            } else if (b.rigid) {
                rb.velocity_ = ToGlm(b.rigid->getLinearVelocity());
                rb.angularVelocity_ = ToGlm(b.rigid->getAngularVelocity());
            }
            b.kinematic = rb.isKinematic;
            RebuildBody(b);
            b.poseVersion = rb.transform().poseVersion();
            CopyInto(scratchRecords, b.attached);
            for (ColliderRecord* r : scratchRecords) // Replace erases each from `attached` and adds it back
                Replace(*r, &b);
        }
        if (b.hasMovePosition || b.hasMoveRotation) {
            Transform& t = rb.transform();
            if (b.hasMovePosition) t.SetPosition(b.movePosition);
            if (b.hasMoveRotation) t.SetRotation(b.moveRotation);
            b.hasMovePosition = b.hasMoveRotation = false;
        }
        if (b.kinematic || !b.rigid) {
            if (rb.pending_.any) rb.pending_ = Rigidbody::PendingPushes{}; // a kinematic body takes no push
            continue;
        }
        if (b.inWorld) {
            if (rb.pending_.any) ApplyPendingPushes(b); // its volumes are all on it by now
            HoldSpin(b); // after those pushes, and whatever game code set since the last step
        }
        if (rb.mass != b.appliedMass || rb.drag != b.appliedDrag || rb.angularDrag != b.appliedAngularDrag ||
            rb.useGravity != b.appliedGravity || lastStep != b.appliedStep) {
            ApplyBodyProperties(b);
        }
        const Transform& t = rb.transform();
        if (t.poseVersion() != b.poseVersion) {
            // Game code placed the body: move it there, keeping its velocity.
            b.rigid->setWorldTransform(PoseOf(t));
            b.rigid->setInterpolationWorldTransform(b.rigid->getWorldTransform());
            b.rigid->activate(true);
            if (b.inWorld) world.updateSingleAabb(b.rigid.get());
            b.poseVersion = t.poseVersion();
        }
    }
}

void PhysicsWorld::Impl::WriteBackBodies() {
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyRecord& b = *bodies[i];
        if (b.kinematic || !b.inWorld) continue;
        const bool asleep = b.rigid->getActivationState() == ISLAND_SLEEPING;
        // The step that put a body to sleep may still have moved it once.
        if (asleep && b.sleepWritten) continue;
        b.sleepWritten = asleep;
        HoldSpin(b); // a knock or a twist in the step may have spun it past its limit
        NoteMove();
        Transform& t = b.component->transform();
        const btTransform& pose = b.rigid->getWorldTransform();
        t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
        b.poseVersion = t.poseVersion();
        // Every collider below it moved with it, those of any body riding on it included.
        scratchColliders.clear();
        b.component->gameObject().GetComponentsInChildren<Collider>(scratchColliders);
        for (Collider* c : scratchColliders) {
            if (c->record_) movedByStep.push_back(c->record_);
        }
    }
}

void PhysicsWorld::Impl::SyncMovedByStep() {
    // Only what Bullet moved has changed since the sync before the step: no game code ran in between.
    // The colliders go in registration order, as a sweep over all of them would take them.
    std::sort(movedByStep.begin(), movedByStep.end(),
              [](const ColliderRecord* a, const ColliderRecord* b) { return a->index < b->index; });
    movedByStep.erase(std::unique(movedByStep.begin(), movedByStep.end()), movedByStep.end());
    for (ColliderRecord* r : movedByStep)
        SyncCollider(*r, false);
    movedByStep.clear();
}

// ---------------------------------------------------------------- per-step sync of colliders

void PhysicsWorld::Impl::SyncCollider(ColliderRecord& r, bool force) {
    Collider& c = *r.component;
    const Transform& t = *r.transform;
    const bool moved = force || t.poseVersion() != r.poseVersion;
    if (moved) {
        NoteMove();
        r.poseVersion = t.poseVersion();
        const glm::vec3 scale = t.lossyScale();
        if (scale != r.appliedScale) {
            r.appliedScale = scale;
            r.scaleChanged = true;
        }
        if (t.parent() != r.parent) {
            r.parent = t.parent();
            attachmentsDirty = true; // re-parented: it may have joined or left a body
        }
    }
    const int layer = LayerOf(r);
    const bool placementChanged = layer != r.layer || c.isTrigger != r.trigger;
    const bool meshEdit =
        r.shape == ColliderShape::MESH &&
        (r.scaleChanged || static_cast<MeshCollider&>(c).meshVersion() != r.appliedMeshVersion);
    if (meshEdit || placementChanged) {
        // The Bullet object changes flags or shape: take it out, rebuild, put it back. The record (and so
        // every ongoing contact) stays.
        BodyRecord* body = r.body;
        Unplace(r);
        r.layer = layer;
        r.trigger = c.isTrigger;
        RebuildShape(r);
        UpdateWorldVolume(r);
        Place(r, body);
        return;
    }
    if (RebuildShape(r)) {
        UpdateWorldVolume(r);
        if (r.inCompound)
            RebuildBody(*r.body);
        else if (r.inWorld) {
            r.object->setWorldTransform(r.worldTransform);
            world.updateSingleAabb(r.object.get());
            rayIndex.Touched(r);
        }
        return;
    }
    if (!moved) return;
    UpdateWorldVolume(r);
    if (r.inWorld) {
        r.object->setWorldTransform(r.worldTransform);
        world.updateSingleAabb(r.object.get());
        rayIndex.Touched(r);
    }
}

void PhysicsWorld::Impl::ResolveAttachments() {
    attachmentsDirty = false;
    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderRecord& r = *colliders[i];
        BodyRecord* want = FindBody(*r.component);
        if (want != r.body) Replace(r, want);
    }
}

void PhysicsWorld::Impl::SyncAll() {
    SyncBodies();
    if (attachmentsDirty) ResolveAttachments();
    // Most volumes stand still, so the sweep is a walk through memory: a record, then its component,
    // object and transform. Asking for them some records ahead keeps it from waiting on each in turn.
    constexpr size_t kRecordsAhead = 8, kPartsAhead = 4;
    const size_t n = colliders.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kRecordsAhead < n) __builtin_prefetch(colliders[i + kRecordsAhead].get());
        if (i + kPartsAhead < n) {
            const ColliderRecord& ahead = *colliders[i + kPartsAhead];
            __builtin_prefetch(ahead.component);
            __builtin_prefetch(reinterpret_cast<const char*>(ahead.component) + 64);
            __builtin_prefetch(&ahead.owner->layer);
            ahead.transform->PrefetchPoseVersion();
        }
        ColliderRecord& r = *colliders[i];
        if (!Unchanged(r)) SyncCollider(r, false);
    }
    if (attachmentsDirty) ResolveAttachments();
}

void PhysicsWorld::Impl::RefreshAllProxies() {
    proxiesDirty = false;
    rayIndex.stale = true;
    // Re-adding makes the broadphase find each object's pairs again through the filter.
    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderRecord& r = *colliders[i];
        if (!r.inWorld) continue;
        world.removeCollisionObject(r.object.get());
        world.addCollisionObject(r.object.get(), btBroadphaseProxy::DefaultFilter,
                                 btBroadphaseProxy::AllFilter);
    }
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyRecord& b = *bodies[i];
        if (!b.inWorld) continue;
        world.removeRigidBody(b.rigid.get());
        world.addRigidBody(b.rigid.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        ApplyBodyProperties(b); // addRigidBody resets gravity
    }
    Rebalance(); // everything went in again in registration order
    proxiesSinceSettled = kRebalanceLeftover;
}

// ---------------------------------------------------------------- registration

namespace {

/// Takes the record at `index` out of a list whose records know their slot (swap-and-pop).
template <class Record>
std::unique_ptr<Record> TakeAt(std::vector<std::unique_ptr<Record>>& list, size_t index) {
    std::unique_ptr<Record> taken = std::move(list[index]);
    if (index + 1 != list.size()) {
        list[index] = std::move(list.back());
        list[index]->index = index;
    }
    list.pop_back();
    return taken;
}

template <class Record> void Append(std::vector<std::unique_ptr<Record>>& list, std::unique_ptr<Record> r) {
    r->index = list.size();
    list.push_back(std::move(r));
}

} // namespace

void PhysicsWorld::Impl::AddCollider(Collider& c) {
    if (c.record_) return;
    if (c.serial_ == 0) c.serial_ = nextSerial++;
    std::unique_ptr<ColliderRecord> owned;
    const bool fresh = !c.parked_;
    if (c.parked_) {
        owned = TakeAt(parkedColliders, c.parked_->index);
        c.parked_ = nullptr;
        owned->alive = true;
    } else {
        owned = NewRecord(spareColliders);
    }
    ColliderRecord& r = *owned;
    r.component = &c;
    r.owner = &c.gameObject();
    r.transform = &c.transform();
    r.serial = c.serial_;
    r.shape = c.shape();
    Append(colliders, std::move(owned));
    c.record_ = &r;
    r.layer = LayerOf(r);
    r.trigger = c.isTrigger;
    const Transform& t = c.transform();
    r.poseVersion = t.poseVersion();
    const glm::vec3 scale = t.lossyScale();
    r.scaleChanged = fresh || scale != r.appliedScale; // a kept shape is rebuilt only when it must be
    r.appliedScale = scale;
    r.parent = t.parent();
    RebuildShape(r);
    UpdateWorldVolume(r);
    Place(r, FindBody(c));
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
    ColliderRecord* r = c.record_;
    if (!r) return;
    // Out of Bullet's world while switched off: Bullet walks every object it holds at every step, and
    // a level keeps many pooled volumes switched off. Its blocks go back to the recycled ones, and the
    // object and shape stay with the record, so switching it on again takes nothing from the heap.
    Unplace(*r);
    ForgetPairsOf(r);
    r->alive = false;
    c.record_ = nullptr;
    // Kept for the component's next OnEnable; a contact list being dispatched may still point at it.
    c.parked_ = r;
    Append(parkedColliders, TakeAt(colliders, r->index));
}

void PhysicsWorld::Impl::ForgetParked(Collider& c) {
    ColliderRecord* r = c.parked_;
    if (!r) return;
    DropObject(*r);
    c.parked_ = nullptr;
    // Freed at the next step, as a record unregistered during a dispatch is.
    deadColliders.push_back(TakeAt(parkedColliders, r->index));
}

void PhysicsWorld::Impl::ForgetParked(Rigidbody& rb) {
    BodyRecord* b = rb.parked_;
    if (!b) return;
    rb.parked_ = nullptr;
    deadBodies.push_back(TakeAt(parkedBodies, b->index));
}

void PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
    if (rb.record_) return;
    std::unique_ptr<BodyRecord> owned;
    if (rb.parked_) {
        owned = TakeAt(parkedBodies, rb.parked_->index);
        rb.parked_ = nullptr;
        BodyRecord& b = *owned;
        b.alive = true;
        b.sleepWritten = false;
        b.hasMovePosition = b.hasMoveRotation = false;
        if (b.rigid && b.kinematic != rb.isKinematic) {
            b.rigid.reset(); // made afresh for its new kind, as a first registration would
        } else if (b.rigid) {
            // Where the object stands now, moving as the component says: as a fresh body would start.
            b.rigid->setWorldTransform(PoseOf(rb.transform()));
            b.rigid->setInterpolationWorldTransform(b.rigid->getWorldTransform());
            b.rigid->setLinearVelocity(ToBt(rb.velocity_));
            b.rigid->setAngularVelocity(ToBt(rb.angularVelocity_));
            b.rigid->clearForces();
        }
    } else {
        owned = NewRecord(spareBodies);
    }
    BodyRecord& b = *owned;
    b.component = &rb;
    b.kinematic = rb.isKinematic;
    Append(bodies, std::move(owned));
    rb.record_ = &b;
    RebuildBody(b);
    b.poseVersion = rb.transform().poseVersion();
    // Colliders already on this object or below now move with it.
    scratchColliders.clear();
    rb.gameObject().GetComponentsInChildren<Collider>(scratchColliders);
    for (Collider* c : scratchColliders) {
        if (ColliderRecord* r = c->record_) {
            BodyRecord* want = FindBody(*c);
            if (want != r->body) Replace(*r, want);
        }
    }
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& rb) {
    BodyRecord* b = rb.record_;
    if (!b) return;
    if (b->rigid && !b->kinematic) {
        rb.velocity_ = ToGlm(b->rigid->getLinearVelocity());
        rb.angularVelocity_ = ToGlm(b->rigid->getAngularVelocity());
    }
    rb.record_ = nullptr;
    b->alive = false;
    CopyInto(scratchRecords, b->attached);
    for (ColliderRecord* r : scratchRecords)
        Replace(*r, FindBody(*r->component));
    if (b->inWorld) {
        rayIndex.Touched(*b);
        world.removeRigidBody(b->rigid.get());
    }
    b->inWorld = false;
    // Kept for the component's next OnEnable, with its Bullet body and shapes.
    rb.parked_ = b;
    Append(parkedBodies, TakeAt(bodies, b->index));
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::Impl::Step(float seconds) {
    if (dispatching) {
        Warning("PhysicsWorld::Step called from a contact handler; ignored");
        return;
    }
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) return;
    // Whatever the line has reached since the fixed updates is in the world before anything can touch it.
    app.world().WakeReached();
    FreeDead();
    lastStep = seconds;
    if (proxiesDirty) RefreshAllProxies();
    ChoosePairSearch();
    SyncAll();
    // Volumes that rest for a few steps move to Bullet's tree of still volumes, one at a time in the
    // order they were added: after a batch of additions, balance that tree too once they have moved.
    if (proxiesSinceSettled >= kRebalanceLeftover && rebalanceAfterSteps == 0) {
        rebalanceAfterSteps = 4;
        proxiesSinceSettled = 0;
    }
    const bool anyDynamic = std::any_of(bodies.begin(), bodies.end(),
                                        [](const std::unique_ptr<BodyRecord>& b) { return b->inWorld; });
    if (anyDynamic) {
        world.stepSimulation(seconds, 0, seconds);
    } else {
        // Nothing in the world moves by itself (most of a level, and all of it where shed pieces do not
        // fly): Bullet's step would only re-bound the volumes we re-bounded as they moved and run a
        // solver with nothing to solve. Finding the broadphase pairs is all there is to do.
        broadphase.calculateOverlappingPairs(&dispatcher);
    }
    if (rebalanceAfterSteps > 0 && --rebalanceAfterSteps == 0) Rebalance();
    WriteBackBodies();
    SyncMovedByStep();
    GatherContacts();
    DispatchContacts();
}

void PhysicsWorld::Impl::ChoosePairSearch() {
    // A played level moves a handful of volumes per step among a hundred still ones: then testing each
    // moved volume against both trees as it moves costs far less than finding every pair again, tree
    // against tree, at every step. A crowd on the move (hundreds of soldiers) is the other way round.
    // Both find the same pairs.
    const bool treeAgainstTree = movesSinceStep >= kTreeAgainstTreeFrom;
    movesSinceStep = 0;
    if (broadphase.m_deferedcollide && !treeAgainstTree) {
        // Volumes moved since the last step have been left for the tree-against-tree search: run it
        // once more, or their new pairs would never be found.
        broadphase.calculateOverlappingPairs(&dispatcher);
    }
    broadphase.m_deferedcollide = treeAgainstTree;
    // Among a handful of movers, one is given bounds in the tree reaching half its size further the
    // way it went, so one running down the track is re-filed and searched for new pairs every few
    // steps, not at every one (that was most of the sync). In a crowd the looser bounds would only
    // make many more candidate pairs to test. They add nothing else: triggers are tested exactly and
    // solid contacts come from Bullet's contact points, so the contacts are the same either way.
    broadphase.m_prediction = treeAgainstTree ? 0.0f : kMovePrediction;
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(App& app) : impl_(std::make_unique<Impl>(app)) {
    app.AddHook(FramePhase::FIXED_STEP, [this](float step, float) { Step(step); });
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (layerA < 0 || layerA >= LAYER_COUNT || layerB < 0 || layerB >= LAYER_COUNT) {
        Warning("SetLayerCollision(" + std::to_string(layerA) + ", " + std::to_string(layerB) +
                "): layers are 0..31; ignored");
        return;
    }
    auto& m = impl_->layerMasks;
    const uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
    const uint32_t beforeA = m[static_cast<size_t>(layerA)];
    if (collide) {
        m[static_cast<size_t>(layerA)] |= bitB;
        m[static_cast<size_t>(layerB)] |= bitA;
    } else {
        m[static_cast<size_t>(layerA)] &= ~bitB;
        m[static_cast<size_t>(layerB)] &= ~bitA;
    }
    if (m[static_cast<size_t>(layerA)] != beforeA) impl_->proxiesDirty = true;
}

bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const {
    if (layerA < 0 || layerA >= LAYER_COUNT || layerB < 0 || layerB >= LAYER_COUNT) return false;
    return (impl_->layerMasks[static_cast<size_t>(layerA)] & (1u << layerB)) != 0;
}

void PhysicsWorld::SetGravity(const glm::vec3& g) {
    if (!Finite(g)) {
        Warning("PhysicsWorld::SetGravity: gravity is not a number; ignored");
        return;
    }
    impl_->gravity = g;
    impl_->world.setGravity(ToBt(g));
    for (auto& b : impl_->bodies) {
        if (b->inWorld) impl_->ApplyBodyProperties(*b);
    }
}

glm::vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::KeepSpareRecords(size_t count) {
    std::vector<std::unique_ptr<ColliderRecord>> noColliders;
    std::vector<std::unique_ptr<BodyRecord>> noBodies;
    while (impl_->spareColliders.size() < count)
        impl_->spareColliders.push_back(Impl::NewRecord(noColliders));
    while (impl_->spareBodies.size() < count)
        impl_->spareBodies.push_back(Impl::NewRecord(noBodies));
    // Every record there is, and the spares, may be switched off (parked) or on (registered) at once:
    // room in both lists now, so a frame that switches off more than any before does not grow them.
    Impl& w = *impl_;
    const size_t colliders = w.colliders.size() + w.parkedColliders.size() + w.spareColliders.size();
    const size_t bodies = w.bodies.size() + w.parkedBodies.size() + w.spareBodies.size();
    w.colliders.reserve(colliders);
    w.parkedColliders.reserve(colliders);
    w.bodies.reserve(bodies);
    w.parkedBodies.reserve(bodies);
    // Any of them may also be destroyed mid-level (a collected stack, a spent piece) and wait for the
    // next step, then be kept as a spare: a frame that ends more of them than any before would
    // otherwise grow those lists as it runs.
    w.deadColliders.reserve(colliders);
    w.spareColliders.reserve(colliders);
    w.deadBodies.reserve(bodies);
    w.spareBodies.reserve(bodies);
}

size_t PhysicsWorld::spareRecordCount() const {
    return std::min(impl_->spareColliders.size(), impl_->spareBodies.size());
}

void PhysicsWorld::SyncTransforms() {
    if (impl_->proxiesDirty) impl_->RefreshAllProxies();
    impl_->SyncAll();
}

void PhysicsWorld::Step(float seconds) {
    impl_->Step(seconds);
}

size_t PhysicsWorld::contactCount() const {
    return impl_->touching.size();
}
size_t PhysicsWorld::colliderCount() const {
    return impl_->colliders.size();
}
size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}

void PhysicsWorld::Register(Collider& c) {
    impl_->AddCollider(c);
}
void PhysicsWorld::Unregister(Collider& c) {
    impl_->RemoveCollider(c);
}
void PhysicsWorld::Register(Rigidbody& rb) {
    impl_->AddBody(rb);
}
void PhysicsWorld::Unregister(Rigidbody& rb) {
    impl_->RemoveBody(rb);
}
void PhysicsWorld::Forget(Collider& c) {
    impl_->ForgetParked(c);
}
void PhysicsWorld::Forget(Rigidbody& rb) {
    impl_->ForgetParked(rb);
}

} // namespace engine
