/*
 * Passes the base collider's fields, then the box's own, to the visitor.
 */
#include "platform/physics/BoxCollider.h"

namespace engine {

void BoxCollider::Reflect(FieldVisitor& v) {
    Collider::Reflect(v);
    v.Field("size", size);
    v.Field("center", center);
}

} // namespace engine
