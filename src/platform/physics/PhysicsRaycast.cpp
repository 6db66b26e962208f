// Ray casts against the registered colliders.
#include "platform/Log.h"
#include "platform/physics/PhysicsInternal.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

using namespace physics;

namespace {

/// Longest ray we trace, in metres: an "infinite" ray is cut here to keep Bullet's float maths sane.
constexpr float MAX_RAY_LENGTH = 1e5f;

bool ContainsOrigin(const ColliderRecord& r, const glm::vec3& origin) {
    switch (r.shape) {
    case ColliderShape::BOX:
        return BoxContainsPoint(r.worldBox, origin);
    case ColliderShape::SPHERE:
        return SphereContainsPoint(r.worldSphere, origin);
    case ColliderShape::MESH:
        return false;
    }
    return false;
}

struct ClosestHit : btCollisionWorld::RayResultCallback {
    uint32_t layerMask = PhysicsWorld::ALL_LAYERS;
    bool hitTriggers = true;
    glm::vec3 origin{0.0f};
    glm::vec3 rayEnd{0.0f};
    ColliderRecord* collider = nullptr;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        ProxyOwner* owner = OwnerOf(object);
        if (!owner || !owner->collidable) return false;
        if (!(layerMask & (1u << owner->layer))) return false;
        if (!hitTriggers && owner->trigger) return false;
        if (owner->kind != ProxyOwner::Kind::COLLIDER) return true;
        auto* record = static_cast<ColliderRecord*>(owner);
        if (record->shape != ColliderShape::BOX || !record->box) return true;
        return !const_cast<ClosestHit*>(this)->CastBox(*record, object);
    }

    /// Most rays (a stack feeling for the ground below it every frame) meet plain boxes, where
    /// Bullet's iterative cast costs more than the rest of the query together. A ray that clearly
    /// misses the box, or meets the flat part of a face, is answered here exactly; one that comes
    /// near an edge, which Bullet rounds by the shape's margin, is left to Bullet. True when answered.
    bool CastBox(ColliderRecord& record, const btCollisionObject* object) {
        // Bullet stops refining within about a centimetre, so a ray that near the box may still hit.
        constexpr float kNear = 0.011f;
        const WorldBox& box = record.worldBox;
        const glm::vec3 from = glm::transpose(box.axes) * (origin - box.center);
        const glm::vec3 dir = glm::transpose(box.axes) * (rayEnd - origin);
        float enter = 0.0f, leave = 1.0f, nearEnter = 0.0f, nearLeave = 1.0f;
        int face = -1;
        for (int i = 0; i < 3; ++i) {
            const float h = box.half[i];
            if (std::abs(dir[i]) < 1e-12f) {
                if (std::abs(from[i]) > h + kNear) return true; // alongside and clear of it
                if (std::abs(from[i]) > h) return false;
                continue;
            }
            const float inv = 1.0f / dir[i];
            float t0 = (-h - from[i]) * inv, t1 = (h - from[i]) * inv;
            float n0 = (-h - kNear - from[i]) * inv, n1 = (h + kNear - from[i]) * inv;
            if (t0 > t1) std::swap(t0, t1);
            if (n0 > n1) std::swap(n0, n1);
            if (t0 > enter) {
                enter = t0;
                face = i;
            }
            leave = std::min(leave, t1);
            nearEnter = std::max(nearEnter, n0);
            nearLeave = std::min(nearLeave, n1);
        }
        if (nearEnter > nearLeave) return true;      // misses even the box grown by Bullet's tolerance
        if (face < 0 || enter > leave) return false; // starts inside, or only grazes the tolerance
        const float margin = static_cast<float>(record.box->getMargin());
        const glm::vec3 at = from + dir * enter;
        for (int i = 0; i < 3; ++i) {
            if (i != face && std::abs(at[i]) > box.half[i] - margin) return false; // the rounded rim
        }
        if (!(enter < m_closestHitFraction)) return true; // a nearer hit is known already
        m_closestHitFraction = enter;
        m_collisionObject = object;
        collider = &record;
        glm::vec3 n = box.axes[face];
        if (dir[face] > 0.0f) n = -n;
        normal = ToBt(n);
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        ProxyOwner* owner = OwnerOf(result.m_collisionObject);
        ColliderRecord* hit = nullptr;
        if (owner->kind == ProxyOwner::Kind::COLLIDER) {
            hit = static_cast<ColliderRecord*>(owner);
        } else {
            // A compound tells which child was hit through the triangle index of its shape info.
            auto* body = static_cast<BodyRecord*>(owner);
            // (A body of one volume has no compound, and no index.)
            const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
            if (body->children.size() == 1)
                hit = body->children.front();
            else if (child < 0 || static_cast<size_t>(child) >= body->children.size())
                return m_closestHitFraction;
            else
                hit = body->children[static_cast<size_t>(child)];
        }
        // A volume around the origin is not hit, whatever Bullet makes of a ray starting inside it.
        if (ContainsOrigin(*hit, origin)) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        collider = hit;
        normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return result.m_hitFraction;
    }
};

/// Hands each volume whose bounds meet a ray along a world axis to the per-volume test Bullet's own
/// ray walk makes. Such a ray is its own bounding box, so the trees are walked with plain box tests,
/// in the same order as Bullet's walk, instead of a ray-box slab test at every node.
struct AxisRayWalk : btDbvt::ICollide {
    ClosestHit* hit = nullptr;
    btTransform from, to;
    void Process(const btDbvtNode* leaf) override {
        if (hit->m_closestHitFraction == 0) return; // the origin is on a surface: nothing is nearer
        auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (hit->needsCollision(proxy))
            btCollisionWorld::rayTestSingle(from, to, object, object->getCollisionShape(),
                                            object->getWorldTransform(), *hit);
    }
};

bool AlongAnAxis(const glm::vec3& d) {
    return (d.x == 0.0f) + (d.y == 0.0f) + (d.z == 0.0f) >= 2;
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

bool PhysicsWorld::Impl::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                 uint32_t layerMask, RaycastHit& outHit, bool hitTriggers) {
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) {
        Warning("PhysicsWorld::Raycast: origin, direction or distance is not a number; nothing hit");
        return false;
    }
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f)) return false;
    const float distance = std::min(maxDistance, MAX_RAY_LENGTH);
    const glm::vec3 unit = direction / length;
    const glm::vec3 end = origin + unit * distance;
    ClosestHit callback;
    callback.layerMask = layerMask;
    callback.hitTriggers = hitTriggers;
    callback.origin = origin;
    callback.rayEnd = end;
    if (AlongAnAxis(unit)) {
        // A stack's ground ray, every frame: straight down.
        const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
        const btTransform to(btQuaternion::getIdentity(), ToBt(end));
        const btVector3 lo = ToBt(glm::min(origin, end)), hi = ToBt(glm::max(origin, end));
        if (layerMask != rayIndex.mask || rayIndex.stale) RebuildRayIndex(layerMask);
        if (rayIndex.usable) {
            // The same test of each volume as the walk below, on the few whose bounds meet the ray.
            for (const RayIndex::Entry& e : rayIndex.entries) {
                if (e.lo.z() > hi.z() || callback.m_closestHitFraction == 0) break;
                if (e.hi.z() < lo.z() || e.lo.x() > hi.x() || e.hi.x() < lo.x() || e.lo.y() > hi.y() ||
                    e.hi.y() < lo.y())
                    continue;
                if (callback.needsCollision(e.object->getBroadphaseHandle()))
                    btCollisionWorld::rayTestSingle(from, to, e.object, e.object->getCollisionShape(),
                                                    e.object->getWorldTransform(), callback);
            }
        } else {
            AxisRayWalk walk;
            walk.hit = &callback;
            walk.from = from;
            walk.to = to;
            const btDbvtVolume column = btDbvtVolume::FromMM(lo, hi);
            for (btDbvt& set : broadphase.m_sets)
                set.collideTVNoStackAlloc(set.m_root, column, rayStack, walk);
        }
    } else {
        world.rayTest(ToBt(origin), ToBt(end), callback);
    }
    if (!callback.collider) return false;
    const float fraction = static_cast<float>(callback.m_closestHitFraction);
    outHit.distance = fraction * distance;
    outHit.point = origin + unit * outHit.distance;
    const btScalar n = callback.normal.length();
    outHit.normal = n > 0 ? ToGlm(callback.normal / n) : -unit;
    outHit.collider = callback.collider->component;
    return true;
}

void PhysicsWorld::Impl::RebuildRayIndex(uint32_t layerMask) {
    rayIndex.mask = layerMask;
    rayIndex.stale = false;
    rayIndex.entries.clear();
    rayIndex.usable = std::none_of(bodies.begin(), bodies.end(), [layerMask](const auto& b) {
        return b->inWorld && (layerMask & (1u << b->layer));
    });
    if (!rayIndex.usable) return;
    for (const auto& r : colliders) {
        if (!r->inWorld || !(layerMask & (1u << r->layer))) continue;
        const btBroadphaseProxy* proxy = r->object->getBroadphaseHandle();
        rayIndex.entries.push_back({proxy->m_aabbMin, proxy->m_aabbMax, r->object.get()});
    }
    std::sort(rayIndex.entries.begin(), rayIndex.entries.end(),
              [](const RayIndex::Entry& a, const RayIndex::Entry& b) { return a.lo.z() < b.lo.z(); });
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           uint32_t layerMask, RaycastHit& outHit, bool hitTriggers) {
    return impl_->Raycast(origin, direction, maxDistance, layerMask, outHit, hitTriggers);
}

} // namespace engine
