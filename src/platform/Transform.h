#pragma once
// One transform per scene object: a parent, children and a local pose (position, rotation as a
// quaternion, scale). World values are derived through the parent chain and cached until something
// above changes. Euler angles are degrees applied about the fixed axes in the order z, x, y
// (q = qY * qX * qZ); forward is +z, up +y, right +x.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

/// Euler angles in degrees (z, then x, then y about fixed axes) to a rotation.
glm::quat EulerToQuat(const glm::vec3& degrees);
/// A rotation to Euler angles in degrees, each in [0, 360).
glm::vec3 QuatToEuler(const glm::quat& q);

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // World pose.
    glm::vec3 position() const { return glm::vec3(localToWorldMatrix()[3]); }
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const {
        if (dirty_) RecomputeWorld();
        return worldRotation_;
    }
    void SetRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
    /// World scale, ignoring any skew that rotated non-uniform parents would add.
    glm::vec3 lossyScale() const;

    // Local pose, relative to the parent.
    const glm::vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p);
    const glm::quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q);
    glm::vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s);
    void SetPositionAndRotation(const glm::vec3& world, const glm::quat& rot);
    /// The whole local pose at once; a pose equal to the current one changes nothing (the pose
    /// version stays), so a part animated to where it already stands costs its subtree nothing.
    void SetLocalPose(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    const glm::mat4& localToWorldMatrix() const {
        if (dirty_) RecomputeWorld();
        return world_;
    }
    /// The inverse of localToWorldMatrix, kept until the world pose changes: many children placed in
    /// world space under one parent in a frame share a single inversion.
    const glm::mat4& worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    /// Re-parents; by default the world pose stays as it was (the local pose is recomputed).
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    Transform* GetChild(size_t i) const { return children_[i]; }
    const std::vector<Transform*>& children() const { return children_; }
    /// Room for `count` children in all, for a parent that objects join mid-level (a formation slot).
    void ReserveChildren(size_t count) { children_.reserve(count); }
    /// Direct child by object name, or nullptr; "a/b" walks down several levels.
    Transform* Find(std::string_view path) const;
    Transform* root();
    bool IsChildOf(const Transform* ancestor) const;

    /// Differs from any value read before whenever the world pose has changed since (own or through a
    /// parent); lets the physics and rendering layers skip objects that did not move. Several changes
    /// with no read in between may share one bump.
    uint64_t poseVersion() const {
        if (!versionSeen_) NoteVersionSeen();
        return poseVersion_;
    }
    /// A hint for sweeps over many transforms: start loading what poseVersion() reads.
    void PrefetchPoseVersion() const { __builtin_prefetch(&poseVersion_); }

private:
    friend class World;
    friend class GameObject;
    void MarkDirty();
    void NoteVersionSeen() const;
    /// Rebuilds world_ and worldRotation_ from the local pose and the parent's (itself rebuilt first
    /// when stale).
    void RecomputeWorld() const;
    /// Nothing has read this pose since it last changed: neither its matrix nor its version. Then the
    /// same holds for every transform below it, so a further change need not walk down again.
    bool Stale() const { return dirty_ && !versionSeen_; }
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::mat4 worldInverse_{1.0f};
    mutable bool dirty_ = true;
    mutable bool inverseValid_ = false; // worldInverse_ belongs to the current world_
    mutable bool versionSeen_ = false;
    /// world_ is a pure translation: rotation identity and scale one all the way up the chain.
    mutable bool worldIsTranslation_ = true;
    /// The local rotation times the local scale, kept while neither changes (linearValid_), and
    /// whether that is the identity (plainLocal_).
    mutable glm::mat3 linear_{1.0f};
    mutable bool linearValid_ = false;
    mutable bool plainLocal_ = true;
    uint64_t poseVersion_ = 0;
};

} // namespace engine
