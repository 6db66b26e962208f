// Ray casts against the registered colliders.
#include "platform/Log.h"
#include "platform/physics/PhysicsInternal.h"

#include <cmath>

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
    ColliderRecord* collider = nullptr;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ProxyOwner* owner = OwnerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!owner || !owner->collidable || owner->parked) return false;
        if (!(layerMask & (1u << owner->layer))) return false;
        return hitTriggers || !owner->trigger;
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
    world.rayTest(ToBt(origin), ToBt(end), callback);
    if (!callback.collider) return false;
    const float fraction = static_cast<float>(callback.m_closestHitFraction);
    outHit.distance = fraction * distance;
    outHit.point = origin + unit * outHit.distance;
    const btScalar n = callback.normal.length();
    outHit.normal = n > 0 ? ToGlm(callback.normal / n) : -unit;
    outHit.collider = callback.collider->component;
    return true;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           uint32_t layerMask, RaycastHit& outHit, bool hitTriggers) {
    return impl_->Raycast(origin, direction, maxDistance, layerMask, outHit, hitTriggers);
}

} // namespace engine
