#pragma once
#include "platform/physics/Collider.h"

#include <glm/glm.hpp>

namespace engine {

/// A sphere; under a non-uniform scale it grows with the largest scale axis, as the usual engine does.
class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(ColliderShape::SPHERE) {}

    /// Radius in the object's local units. Default 0.5; a negative radius is taken as positive.
    float radius = 0.5f;
    /// Centre of the sphere in the object's local space. Default the origin.
    glm::vec3 center{0.0f};

    void Reflect(FieldVisitor& v) override;
};

} // namespace engine
