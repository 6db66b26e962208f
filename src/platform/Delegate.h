#pragma once
// A multicast callback list with the semantics of the usual managed-runtime delegate:
// - Attach appends (receiver, handler); the same pair may be attached twice and is then called twice.
// - Detach removes the last entry equal to (receiver, handler); detaching an unknown pair does nothing.
// - Raise walks a snapshot of the list taken when the raise starts, in attachment order, so handlers
//   attached or detached during a raise take effect from the next raise.
// The list is immutable and shared: attaching or detaching builds a new list (that allocates), while a
// raise only takes a reference to the current one, so raising allocates nothing.
#include <algorithm>
#include <memory>
#include <vector>

namespace engine {

template <class... Args> class Delegate {
public:
    using Thunk = void (*)(void* receiver, Args... args);

    /// Attaches a member function: `event.Attach<&Class::Method>(this)`.
    template <auto Method, class C> void Attach(C* receiver) { Attach(receiver, &MemberThunk<Method, C>); }
    /// Detaches the last attachment of the same member function on the same receiver.
    template <auto Method, class C> void Detach(C* receiver) { Detach(receiver, &MemberThunk<Method, C>); }

    /// Attaches a plain function; `receiver` is passed back to it and is part of the pair's identity.
    void Attach(void* receiver, Thunk fn) {
        auto next = std::make_shared<std::vector<Entry>>();
        if (list_) *next = *list_;
        next->push_back(Entry{receiver, fn});
        list_ = std::move(next);
    }

    void Detach(void* receiver, Thunk fn) {
        if (!list_) return;
        auto it = std::find(list_->rbegin(), list_->rend(), Entry{receiver, fn});
        if (it == list_->rend()) return;
        auto next = std::make_shared<std::vector<Entry>>(*list_);
        next->erase(next->begin() + (std::distance(it, list_->rend()) - 1));
        list_ = next->empty() ? nullptr : std::move(next);
    }

    /// Calls every entry of the list as it stands now; handlers may attach, detach or raise again.
    void Raise(Args... args) const {
        std::shared_ptr<const std::vector<Entry>> snapshot = list_;
        if (!snapshot) return;
        for (const Entry& e : *snapshot)
            e.fn(e.receiver, args...);
    }
    void operator()(Args... args) const { Raise(args...); }

    /// Number of entries (a pair attached twice counts twice).
    size_t Count() const { return list_ ? list_->size() : 0; }
    bool Empty() const { return Count() == 0; }
    /// Drops every entry; for tests that start a fresh game in the same process.
    void Clear() { list_.reset(); }

private:
    struct Entry {
        void* receiver;
        Thunk fn;
        bool operator==(const Entry&) const = default;
    };
    template <auto Method, class C> static void MemberThunk(void* receiver, Args... args) {
        (static_cast<C*>(receiver)->*Method)(args...);
    }
    std::shared_ptr<const std::vector<Entry>> list_;
};

} // namespace engine
