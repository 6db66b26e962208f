#include "platform/Transform.h"

#include "platform/GameObject.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

glm::quat EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    // For R = Ry * Rx * Rz: m(1,2) = -sin x, m(0,2) / m(2,2) give y, m(1,0) / m(1,1) give z.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q)); // m[column][row]
    // Rounding can push the sine slightly past 1, and asin would then return NaN.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x, y, z;
    // Looking straight up or down, y and z turn about the same axis, so only their combination can
    // be recovered. It all goes into y: (90, 30, 10) comes back as about (90, 20, 0).
    if (std::abs(sx) > 0.99999f) {
        x = std::asin(sx);
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    } else {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    auto wrap = [](float rad) {
        float d = glm::degrees(rad);
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        // A tiny negative angle plus 360 rounds to 360 itself, which is outside the promised
        // range, so it becomes 0.
        if (d >= 359.9999f) d = 0.0f;
        return d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

namespace {

#if defined(__SSE2__)
/// a0 * b.x + a1 * b.y + a2 * b.z (+ a3) for one column, four lanes at once: the same multiplies and
/// additions in the same order as the scalar form, so the same bits.
inline __m128 Column(__m128 a0, __m128 a1, __m128 a2, const glm::vec3& b) {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a0, _mm_set1_ps(b.x)), _mm_mul_ps(a1, _mm_set1_ps(b.y))),
                      _mm_mul_ps(a2, _mm_set1_ps(b.z)));
}
#endif

} // namespace

void Transform::RecomputeWorld() const {
    // Every pose is translation * rotation * scale, so every world matrix is affine (bottom row 0 0 0 1)
    // and the product with the parent needs only its upper three rows. The sums run in the order a
    // full 4x4 product takes them, and the terms it adds beyond these are exact zeros, so the result is
    // the same to the last bit as parent * translate * rotate * scale: only the work is less.
    if (!linearValid_) {
        // Most moves only translate: the rotation and scale columns wait here until those change.
        const glm::mat3 r = glm::mat3_cast(localRotation_);
        linear_ = glm::mat3(r[0] * localScale_.x, r[1] * localScale_.y, r[2] * localScale_.z);
        plainLocal_ = localRotation_ == glm::quat(1.0f, 0.0f, 0.0f, 0.0f) && localScale_ == glm::vec3(1.0f);
        linearValid_ = true;
    }
    const glm::vec3 &c0 = linear_[0], &c1 = linear_[1], &c2 = linear_[2];
    const glm::vec3& t = localPosition_;
    const bool plainLocal = plainLocal_;
    const glm::mat4* parentMatrix = parent_ ? &parent_->localToWorldMatrix() : nullptr;
    if (parentMatrix && parent_->worldIsTranslation_) {
        // Under a parent that only moves (the player, a formation slot), its identity columns add
        // nothing but exact zeros: each column is this pose's own, the origin is shifted, and the
        // rotation is this one's (the parent's is the identity).
        world_[0] = glm::vec4(c0, 0.0f);
        world_[1] = glm::vec4(c1, 0.0f);
        world_[2] = glm::vec4(c2, 0.0f);
        world_[3] = glm::vec4(t + glm::vec3((*parentMatrix)[3]), 1.0f);
        worldRotation_ = localRotation_;
        worldIsTranslation_ = plainLocal;
    } else if (parentMatrix) {
        const glm::mat4& pm = *parentMatrix;
        worldIsTranslation_ = false;
#if defined(__SSE2__)
        // The parent's columns carry 0 in w (1 in the last). The full product ends each w sum on + 0,
        // which makes it +0, so the rotation columns clear that lane rather than keep a -0.
        const __m128 keepXyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
        const __m128 a0 = _mm_loadu_ps(&pm[0][0]), a1 = _mm_loadu_ps(&pm[1][0]), a2 = _mm_loadu_ps(&pm[2][0]);
        _mm_storeu_ps(&world_[0][0], _mm_and_ps(Column(a0, a1, a2, c0), keepXyz));
        _mm_storeu_ps(&world_[1][0], _mm_and_ps(Column(a0, a1, a2, c1), keepXyz));
        _mm_storeu_ps(&world_[2][0], _mm_and_ps(Column(a0, a1, a2, c2), keepXyz));
        _mm_storeu_ps(&world_[3][0], _mm_add_ps(Column(a0, a1, a2, t), _mm_loadu_ps(&pm[3][0])));
#else
        const glm::vec3 a0(pm[0]), a1(pm[1]), a2(pm[2]), a3(pm[3]);
        world_[0] = glm::vec4(a0 * c0.x + a1 * c0.y + a2 * c0.z, 0.0f);
        world_[1] = glm::vec4(a0 * c1.x + a1 * c1.y + a2 * c1.z, 0.0f);
        world_[2] = glm::vec4(a0 * c2.x + a1 * c2.y + a2 * c2.z, 0.0f);
        world_[3] = glm::vec4(a0 * t.x + a1 * t.y + a2 * t.z + a3, 1.0f);
#endif
        worldRotation_ = parent_->worldRotation_ * localRotation_;
    } else {
        world_[0] = glm::vec4(c0, 0.0f);
        world_[1] = glm::vec4(c1, 0.0f);
        world_[2] = glm::vec4(c2, 0.0f);
        world_[3] = glm::vec4(t, 1.0f);
        worldRotation_ = localRotation_;
        worldIsTranslation_ = plainLocal;
    }
    dirty_ = false;
    inverseValid_ = false;
}

const glm::mat4& Transform::worldToLocalMatrix() const {
    // Must come first: rebuilding the world matrix is what clears inverseValid_.
    const glm::mat4& world = localToWorldMatrix();
    if (!inverseValid_) {
        worldInverse_ = glm::inverse(world);
        inverseValid_ = true;
    }
    return worldInverse_;
}

glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const glm::vec3& world) {
    if (!parent_) {
        SetLocalPosition(world);
        return;
    }
    parent_->localToWorldMatrix();
    // The inverse of a pure translation is exactly the opposite shift, and applying it adds only
    // exact zeros beyond the subtraction: the same local position without inverting a matrix.
    if (parent_->worldIsTranslation_)
        SetLocalPosition(world - glm::vec3(parent_->world_[3]));
    else
        SetLocalPosition(glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(world, 1.0f)));
}

void Transform::SetRotation(const glm::quat& world) {
    if (parent_)
        SetLocalRotation(glm::normalize(glm::inverse(parent_->rotation()) * world));
    else
        SetLocalRotation(glm::normalize(world));
}

void Transform::SetPositionAndRotation(const glm::vec3& world, const glm::quat& rot) {
    SetPosition(world);
    SetRotation(rot);
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    if (p == localPosition_) return; // a pose rewritten as it stands has not moved: nothing below goes stale
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& q) {
    if (q == localRotation_) return; // a pose rewritten as it stands has not moved: nothing below goes stale
    localRotation_ = q;
    linearValid_ = false;
    MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    if (s == localScale_) return; // a pose rewritten as it stands has not moved: nothing below goes stale
    localScale_ = s;
    linearValid_ = false;
    MarkDirty();
}

void Transform::SetLocalPose(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
    if (position == localPosition_ && rotation == localRotation_ && scale == localScale_) return;
    localPosition_ = position;
    localRotation_ = rotation;
    localScale_ = scale;
    linearValid_ = false;
    MarkDirty();
}

void Transform::MarkDirty() {
    // A stale subtree already carries a bump nobody has seen; moving it again adds nothing to tell.
    if (Stale()) return;
    dirty_ = true;
    // Together with dirty_ this makes the transform stale, so two moves with no read between them
    // raise the version once, not twice.
    versionSeen_ = false;
    ++poseVersion_;
    for (Transform* c : children_)
        c->MarkDirty();
}

// Reading a version leaves dirty_ set, yet the next move must bump again. The loop may stop at the
// first parent that is not stale, since everything above that one is not stale either.
void Transform::NoteVersionSeen() const {
    versionSeen_ = true;
    // A stale parent must not keep a subtree that is not: its next change has to reach this one.
    for (const Transform* p = parent_; p && p->Stale(); p = p->parent_)
        p->versionSeen_ = true;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (Transform* p = newParent; p; p = p->parent_) {
        if (p == this) return; // would make a cycle; ignore like the usual engine does
    }
    const bool wasActive = owner_->activeInHierarchy();
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    DetachFromParent();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    if (worldPositionStays) {
        localPosition_ =
            newParent ? glm::vec3(newParent->worldToLocalMatrix() * glm::vec4(worldPos, 1.0f)) : worldPos;
        localRotation_ =
            newParent ? glm::normalize(glm::inverse(newParent->rotation()) * worldRot) : worldRot;
        const glm::vec3 ps = newParent ? newParent->lossyScale() : glm::vec3(1.0f);
        localScale_ =
            worldScale / glm::max(glm::abs(ps), glm::vec3(1e-6f)) * glm::sign(ps + glm::vec3(1e-12f));
        linearValid_ = false;
    }
    MarkDirty();
    owner_->OnHierarchyActiveMaybeChanged(wasActive);
}

Transform* Transform::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_->name == head) {
            if (slash == std::string_view::npos) return c;
            // A miss moves on to the next sibling: with two children named "a", "a/b" still finds
            // a "b" that only the second one holds.
            if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
        }
    }
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    // Starts at this transform, so it counts as its own child; a null ancestor gives false.
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == ancestor) return true;
    }
    return false;
}

} // namespace engine
