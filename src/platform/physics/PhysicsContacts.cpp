// Which pairs touch after a step, and the begin/end calls made from the difference with the step before.
#include "platform/GameObject.h"
#include "platform/physics/PhysicsInternal.h"

#include <algorithm>

namespace engine {

using namespace physics;

namespace {

bool BoundsOverlap(const ColliderRecord& a, const ColliderRecord& b) {
    return a.boundsMin.x <= b.boundsMax.x && b.boundsMin.x <= a.boundsMax.x &&
           a.boundsMin.y <= b.boundsMax.y && b.boundsMin.y <= a.boundsMax.y &&
           a.boundsMin.z <= b.boundsMax.z && b.boundsMin.z <= a.boundsMax.z;
}

/// Walks the mesh triangles near a convex volume until one touches it.
struct TriangleProbe : btTriangleCallback {
    const btTransform* meshPose = nullptr;
    const ColliderRecord* volume = nullptr;
    bool hit = false;
    void processTriangle(btVector3* triangle, int, int) override {
        if (hit) return;
        const glm::vec3 p0 = ToGlm((*meshPose)(triangle[0]));
        const glm::vec3 p1 = ToGlm((*meshPose)(triangle[1]));
        const glm::vec3 p2 = ToGlm((*meshPose)(triangle[2]));
        hit = volume->shape == ColliderShape::BOX ? TriangleBoxOverlap(p0, p1, p2, volume->worldBox)
                                                  : TriangleSphereOverlap(p0, p1, p2, volume->worldSphere);
    }
};

bool MeshOverlaps(const ColliderRecord& mesh, const ColliderRecord& volume) {
    if (!mesh.mesh || volume.shape == ColliderShape::MESH) return false; // two surfaces never overlap
    // The volume's world bounds, as bounds in the mesh's own frame.
    const btTransform toMesh = mesh.worldTransform.inverse();
    const btVector3 centre = toMesh(ToBt((volume.boundsMin + volume.boundsMax) * 0.5f));
    const btVector3 extent = ToBt((volume.boundsMax - volume.boundsMin) * 0.5f);
    const btMatrix3x3 absBasis = toMesh.getBasis().absolute();
    const btVector3 localExtent(absBasis[0].dot(extent), absBasis[1].dot(extent), absBasis[2].dot(extent));
    TriangleProbe probe;
    probe.meshPose = &mesh.worldTransform;
    probe.volume = &volume;
    mesh.mesh->processAllTriangles(&probe, centre - localExtent, centre + localExtent);
    return probe.hit;
}

/// The collider behind one side of a Bullet contact point: a compound reports its child index.
ColliderRecord* ColliderAt(const btCollisionObject* object, int childIndex) {
    ProxyOwner* owner = OwnerOf(object);
    if (owner->kind == ProxyOwner::Kind::COLLIDER) return static_cast<ColliderRecord*>(owner);
    auto* body = static_cast<BodyRecord*>(owner);
    if (body->children.empty()) return nullptr;
    if (childIndex < 0 || static_cast<size_t>(childIndex) >= body->children.size())
        return body->children.front();
    return body->children[static_cast<size_t>(childIndex)];
}

} // namespace

bool PhysicsWorld::Impl::Overlaps(const ColliderRecord& a, const ColliderRecord& b) const {
    if (!BoundsOverlap(a, b)) return false;
    const ColliderShape sa = a.shape, sb = b.shape;
    if (sa == ColliderShape::MESH) return MeshOverlaps(a, b);
    if (sb == ColliderShape::MESH) return MeshOverlaps(b, a);
    if (sa == ColliderShape::BOX && sb == ColliderShape::BOX) return BoxesOverlap(a.worldBox, b.worldBox);
    if (sa == ColliderShape::SPHERE && sb == ColliderShape::SPHERE)
        return SpheresOverlap(a.worldSphere, b.worldSphere);
    if (sa == ColliderShape::SPHERE) return SphereBoxOverlap(a.worldSphere, b.worldBox);
    return SphereBoxOverlap(b.worldSphere, a.worldBox);
}

void PhysicsWorld::Impl::AddPair(ColliderRecord* a, ColliderRecord* b) {
    if (!a || !b || a == b) return;
    if (a->serial > b->serial) std::swap(a, b);
    gathered.push_back({(static_cast<uint64_t>(a->serial) << 32) | b->serial, a, b});
}

void PhysicsWorld::Impl::GatherContacts() {
    gathered.clear();
    btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& pair = pairs[i];
        const auto* objA = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* objB = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        ProxyOwner* ownerA = OwnerOf(objA);
        ProxyOwner* ownerB = OwnerOf(objB);
        if (ownerA->trigger || ownerB->trigger) {
            // A trigger always has its own object; the other side may be a body made of several volumes.
            ColliderRecord* trigger = static_cast<ColliderRecord*>(ownerA->trigger ? ownerA : ownerB);
            ProxyOwner* other = ownerA->trigger ? ownerB : ownerA;
            if (other->kind == ProxyOwner::Kind::COLLIDER) {
                auto* volume = static_cast<ColliderRecord*>(other);
                if (Overlaps(*trigger, *volume)) AddPair(trigger, volume);
            } else {
                for (ColliderRecord* child : static_cast<BodyRecord*>(other)->children) {
                    if (Overlaps(*trigger, *child)) AddPair(trigger, child);
                }
            }
            continue;
        }
        // Solid against a dynamic body: touching while Bullet keeps contact points for the pair.
        if (!pair.m_algorithm) continue;
        manifolds.resize(0);
        pair.m_algorithm->getAllContactManifolds(manifolds);
        for (int m = 0; m < manifolds.size(); ++m) {
            const btPersistentManifold* manifold = manifolds[m];
            for (int k = 0; k < manifold->getNumContacts(); ++k) {
                const btManifoldPoint& point = manifold->getContactPoint(k);
                AddPair(ColliderAt(manifold->getBody0(), point.m_index0),
                        ColliderAt(manifold->getBody1(), point.m_index1));
            }
        }
    }
    std::sort(gathered.begin(), gathered.end());
    gathered.erase(std::unique(gathered.begin(), gathered.end(),
                               [](const ContactPair& x, const ContactPair& y) { return x.key == y.key; }),
                   gathered.end());
}

void PhysicsWorld::Impl::ForgetPairsOf(const ColliderRecord* r) {
    std::erase_if(touching, [r](const ContactPair& p) {
        if (p.a != r && p.b != r) return false;
        // A body resting on a volume that vanishes must fall: Bullet would leave it asleep in the air.
        const ColliderRecord* other = p.a == r ? p.b : p.a;
        if (other->inCompound || (other->body && !other->body->kinematic)) {
            if (btRigidBody* rigid = other->body->rigid.get()) rigid->activate(true);
        }
        return true;
    });
}

namespace {

void Tell(ColliderRecord& self, ColliderRecord& other, bool begin) {
    if (!self.alive || !other.alive) return;
    GameObject& object = self.component->gameObject();
    // By index: a handler may add components; it cannot remove any before the end of the frame.
    for (size_t i = 0; i < object.components().size(); ++i) {
        if (!self.alive || !other.alive) return; // a handler switched one of them off: the pair is over
        Component* c = object.components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (begin)
            c->OnContactBegin(*other.component);
        else
            c->OnContactEnd(*other.component);
    }
}

} // namespace

void PhysicsWorld::Impl::DispatchContacts() {
    begins.clear();
    ends.clear();
    size_t i = 0, j = 0;
    while (i < touching.size() || j < gathered.size()) {
        if (j == gathered.size() || (i < touching.size() && touching[i].key < gathered[j].key)) {
            ends.push_back(touching[i++]);
        } else if (i == touching.size() || gathered[j].key < touching[i].key) {
            begins.push_back(gathered[j++]);
        } else {
            ++i;
            ++j;
        }
    }
    touching.swap(gathered);
    if (begins.empty() && ends.empty()) return;
    // Records unregistered by a handler stay allocated until the next step, so these lists stay valid.
    dispatching = true;
    for (ContactPair& p : ends) {
        Tell(*p.a, *p.b, false);
        Tell(*p.b, *p.a, false);
    }
    for (ContactPair& p : begins) {
        Tell(*p.a, *p.b, true);
        Tell(*p.b, *p.a, true);
    }
    dispatching = false;
}

} // namespace engine
