#pragma once
// Safe references. Every scene object and component carries a life token; a Ref reads as empty once
// its target has been destroyed (at the end of the frame in which Destroy was called), so gameplay code
// can keep references across frames without dangling.
#include "platform/Assert.h"

#include <memory>

namespace engine {

struct LifeToken {
    bool alive = true;
};

/// Base of everything a Ref can point at.
class Object {
public:
    Object() : life_(std::make_shared<LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }

    /// False from the end-of-frame destruction on; the memory is gone right after that.
    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

protected:
    void MarkDead() { life_->alive = false; }

private:
    std::shared_ptr<LifeToken> life_;
};

/// A weak reference to an Object-derived target; empty once the target is destroyed.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), token_(target ? target->lifeToken() : nullptr) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The target, or nullptr once it has been destroyed (or if never set).
    T* Get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    /// The target; an empty Ref is a programmer error (test it with `if (ref)` or use Get()) that
    /// stops the program in every build (LR_REQUIRE), as there is no object to go on with.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        ptr_ = nullptr;
        token_.reset();
    }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    T* Checked() const {
        T* target = Get();
        // No object to hand back: a handler that returns must not lead into a null dereference.
        LR_REQUIRE(target, "an empty Ref was dereferenced: its target was never set or has been destroyed; "
                           "test the Ref (if (ref)) or use Get() where the target may be gone");
        return target;
    }
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

} // namespace engine
