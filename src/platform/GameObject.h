#pragma once
// A scene object: a name, its own active flag, a layer, one transform and its components.
// Objects are owned by the World; hold them through Ref<GameObject>, never by raw pointer across frames.
#include "platform/Component.h"
#include "platform/Transform.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

/// dynamic_cast<T*> of a component, its answer remembered for each concrete type: this C++ library's
/// dynamic_cast compares type names with strcmp at every step, and GetComponent runs over whole
/// scenes. The remembered answer is the offset of the T inside that type (or none): the same for
/// every object of the type. Main thread only, as every scene call is.
template <class T> T* ComponentCast(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        constexpr std::ptrdiff_t notA = std::numeric_limits<std::ptrdiff_t>::min();
        struct Known {
            const std::type_info* type;
            std::ptrdiff_t offset;
        };
        // A fixed table, so the first meeting of a type never allocates (it may come in the middle of
        // play); past its size the answer is simply not remembered.
        constexpr size_t kTypes = 128;
        static Known known[kTypes];
        static size_t count = 0;
        const std::type_info* type = &typeid(*c);
        for (size_t i = 0; i < count; ++i) {
            const Known& k = known[i];
            if (k.type == type)
                return k.offset == notA ? nullptr
                                        : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + k.offset);
        }
        T* t = dynamic_cast<T*>(c);
        if (count < kTypes)
            known[count++] = {type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : notA};
        return t;
    }
}

class GameObject : public Object {
public:
    GameObject(World& world, std::string objectName);
    ~GameObject() override;

    std::string name;
    /// Physics and ray-cast layer, 0..31.
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Changes the object's own flag; components of every object whose hierarchy state flips get
    /// OnEnable / OnDisable at once. The children's own flags are left as they are.
    void SetActive(bool active);
    /// True from Destroy until the end-of-frame removal.
    bool isDestroying() const { return destroying_; }
    /// True while the object sleeps far ahead of what is near (see World::SleepUntilNear): its
    /// components get no per-frame calls and its volumes are out of the physics world.
    bool dormant() const { return dormant_; }
    /// Bumped each time the object stops being active in the hierarchy; timed routines started
    /// before the bump are void.
    uint32_t deactivationCount() const { return deactivationCount_; }

    /// Adds a component; an active object runs its Awake and OnEnable before this returns.
    template <class T, class... A> T& AddComponent(A&&... args) {
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    /// First component of type T (a class or an interface) on this object.
    template <class T> T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->destroying_) continue;
            if (auto* t = ComponentCast<T>(c.get())) return t;
        }
        return nullptr;
    }
    /// First T on this object or, depth-first, its children; inactive objects only if asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.children()) {
            if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_) {
            if (c->destroying_) continue;
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        }
        for (Transform* c : transform_.children())
            c->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T> T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            if (T* found = t->gameObject().GetComponent<T>()) return found;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    void Attach(std::unique_ptr<Component> component);
    void OnHierarchyActiveMaybeChanged(bool wasActive);
    void ApplyHierarchyActive(bool active);
    bool ComputeActiveInHierarchy() const;

    World* world_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool keptAcrossScenes_ = false;
    bool isStaging_ = false;
    bool dormant_ = false;
    uint32_t deactivationCount_ = 0;
    size_t worldIndex_ = 0;
};

} // namespace engine
