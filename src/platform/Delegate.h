#pragma once
// A multicast callback list with the semantics of the usual managed-runtime delegate:
// - Attach appends (receiver, handler); the same pair may be attached twice and is then called twice.
// - Detach removes the last entry equal to (receiver, handler); detaching an unknown pair does nothing.
// - Raise walks a snapshot of the list taken when the raise starts, in attachment order, so handlers
//   attached or detached during a raise take effect from the next raise.
// A raise takes a shared reference to the current list, so raising allocates nothing. Attaching or
// detaching edits the list in place when no raise is walking it; during a raise it writes a copy beside
// it, made in the spare list the previous copy left behind. Lists keep their room, so once a game is
// warm, objects coming and going (their handlers attached and detached) allocate nothing either.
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
    void Attach(void* receiver, Thunk fn) { Writable().push_back(Entry{receiver, fn}); }

    void Detach(void* receiver, Thunk fn) {
        if (!list_) return;
        auto it = std::find(list_->rbegin(), list_->rend(), Entry{receiver, fn});
        if (it == list_->rend()) return;
        const auto index = std::distance(it, list_->rend()) - 1;
        std::vector<Entry>& list = Writable();
        list.erase(list.begin() + index);
    }

    /// Calls every entry of the list as it stands now; handlers may attach, detach or raise again.
    void Raise(Args... args) const {
        std::shared_ptr<const std::vector<Entry>> snapshot = list_;
        if (!snapshot || snapshot->empty()) return;
        for (const Entry& e : *snapshot)
            e.fn(e.receiver, args...);
    }
    void operator()(Args... args) const { Raise(args...); }

    /// Number of entries (a pair attached twice counts twice).
    size_t Count() const { return list_ ? list_->size() : 0; }
    bool Empty() const { return Count() == 0; }
    /// Makes room for `count` entries, in the list and in the spare a raise's copy goes to, so the first
    /// handlers attached mid-level (a panel's components starting) allocate nothing. Entries stay.
    void Reserve(size_t count) {
        Writable().reserve(count);
        if (!spare_) spare_ = std::make_shared<std::vector<Entry>>();
        if (spare_.use_count() == 1) spare_->reserve(count);
    }
    /// Drops every entry; for tests that start a fresh game in the same process.
    void Clear() {
        list_.reset();
        spare_.reset();
    }

private:
    struct Entry {
        void* receiver;
        Thunk fn;
        bool operator==(const Entry&) const = default;
    };
    template <auto Method, class C> static void MemberThunk(void* receiver, Args... args) {
        (static_cast<C*>(receiver)->*Method)(args...);
    }
    /// The list to edit: the current one when no raise holds it, else a copy that becomes current.
    std::vector<Entry>& Writable() {
        if (list_ && list_.use_count() == 1) return *list_;
        std::shared_ptr<std::vector<Entry>> next;
        if (spare_ && spare_.use_count() == 1)
            next = std::move(spare_);
        else
            next = std::make_shared<std::vector<Entry>>();
        if (list_)
            next->assign(list_->begin(), list_->end());
        else
            next->clear();
        spare_ = std::move(list_); // still walked by a raise; free for the next copy once it ends
        list_ = std::move(next);
        return *list_;
    }
    std::shared_ptr<std::vector<Entry>> list_;
    std::shared_ptr<std::vector<Entry>> spare_;
};

} // namespace engine
