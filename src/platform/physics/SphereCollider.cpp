/*
 * Passes the base collider's fields to the visitor first, then the sphere's own.
 */
#include "platform/physics/SphereCollider.h"

namespace engine {

void SphereCollider::Reflect(FieldVisitor& v) {
    Collider::Reflect(v);
    v.Field("radius", radius);
    v.Field("center", center);
}

} // namespace engine
