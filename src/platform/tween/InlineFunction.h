#pragma once
// A move-only callable kept in a fixed inline buffer: storing, moving and calling it never touch the
// heap, so tween completions, delayed calls and routine steps cost no allocation once their pools are
// warm. A callable that does not fit is a compile error (capture a pointer to a bigger state instead).
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, size_t Capacity = 48> class InlineFunction;

template <class R, class... Args, size_t Capacity> class InlineFunction<R(Args...), Capacity> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}

    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, InlineFunction> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>) InlineFunction(F&& fn) {
        using Fn = std::decay_t<F>;
        static_assert(sizeof(Fn) <= Capacity, "callable too big for InlineFunction: capture less (e.g. one "
                                              "pointer to the state) or raise Capacity");
        static_assert(alignof(Fn) <= kAlign, "callable needs more alignment than InlineFunction has");
        static_assert(std::is_nothrow_move_constructible_v<Fn>, "callable must be nothrow-movable");
        if constexpr (std::is_pointer_v<Fn> || std::is_member_pointer_v<Fn>) {
            if (fn == nullptr) return;
        }
        ::new (static_cast<void*>(buffer_)) Fn(std::forward<F>(fn));
        ops_ = &OpsFor<Fn>::table;
        invoke_ = &OpsFor<Fn>::Invoke;
    }

    InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }

    /// Calls the stored callable; calling an empty InlineFunction is a programmer error.
    R operator()(Args... args) { return invoke_(buffer_, std::forward<Args>(args)...); }

    void Reset() {
        if (ops_) {
            ops_->destroy(buffer_);
            ops_ = nullptr;
            invoke_ = nullptr;
        }
    }

private:
    using Invoker = R (*)(void*, Args&&...);
    struct Ops {
        void (*moveTo)(void* from, void* to);
        void (*destroy)(void*);
    };
    template <class Fn> struct OpsFor {
        static R Invoke(void* p, Args&&... args) {
            if constexpr (std::is_void_v<R>)
                (*static_cast<Fn*>(p))(std::forward<Args>(args)...); // drops a result
            else
                return (*static_cast<Fn*>(p))(std::forward<Args>(args)...);
        }
        static void MoveTo(void* from, void* to) {
            ::new (to) Fn(std::move(*static_cast<Fn*>(from)));
            static_cast<Fn*>(from)->~Fn();
        }
        static void Destroy(void* p) { static_cast<Fn*>(p)->~Fn(); }
        static constexpr Ops table{&MoveTo, &Destroy};
    };

    void MoveFrom(InlineFunction& other) {
        if (!other.ops_) return;
        other.ops_->moveTo(other.buffer_, buffer_);
        ops_ = other.ops_;
        invoke_ = other.invoke_;
        other.ops_ = nullptr;
        other.invoke_ = nullptr;
    }

#ifdef __EMSCRIPTEN__
    // wasm32 pointers align to 4, less than the 8 that captured doubles and 64-bit counters need.
    static constexpr size_t kAlign = alignof(std::max_align_t);
#else
    // Pointer alignment keeps small instances small (24 bytes of captures fit in 32 bytes in all).
    static constexpr size_t kAlign = alignof(void*);
#endif
    alignas(kAlign) unsigned char buffer_[Capacity];
    Invoker invoke_ = nullptr; // kept beside the buffer: a call is one indirect jump, no table look-up
    const Ops* ops_ = nullptr;
};

/// The step a tween, a delayed call or a routine runs when it is done.
using Callback = InlineFunction<void()>;

} // namespace engine
