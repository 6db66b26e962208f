#pragma once
#include "platform/physics/Collider.h"

#include <glm/glm.hpp>

namespace engine {

/// A box aligned with its object's axes, scaled with the object.
class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(ColliderShape::BOX) {}

    /// Edge lengths in the object's local units. Default 1 x 1 x 1; negative values are taken as positive.
    glm::vec3 size{1.0f};
    /// Centre of the box in the object's local space. Default the origin.
    glm::vec3 center{0.0f};

    void Reflect(FieldVisitor& v) override;
};

} // namespace engine
