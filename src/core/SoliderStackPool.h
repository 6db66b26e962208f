#pragma once
// Soldier stacks made ahead of need, so that the merge table (a new stack for every merge) and the
// start stacks cost no allocation while a level is played. A pooled stack is a fresh clone of the
// stack template, built under a switched-off holder: it has not woken yet, and wakes (Awake, OnEnable)
// when it is taken, exactly as a new clone would. One pool serves every tier: a stack shows any tier
// by switching its models.
//
// The pool is filled to a size chosen for each level when it loads, and only then: a load leaves it at
// that size whatever the levels before it took, so it never grows from level to level. Taking from an
// empty pool answers nullptr; the caller then clones as before.
#include "platform/Ref.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

class SoliderStackPool {
public:
    /// Stacks a pool never keeps more of, whatever a level asks (levels with thousands of free stacks).
    static constexpr int kMaxStacks = 64;

    /// Makes the holder under `parent` (switched off) the first time; `prefab` is the template cloned.
    void Initalize(engine::Transform& parent, const std::string& prefab);
    /// Builds or destroys stacks until the pool holds `count` (at most kMaxStacks) unused ones.
    void Fill(int count);
    /// An unused stack taken out of the pool, awake, at the template's own pose with no parent;
    /// nullptr when the pool is empty (or was never set up).
    engine::GameObject* Take();
    /// Unused stacks in the pool.
    int Count() const { return static_cast<int>(ready_.size()); }

private:
    engine::Ref<engine::GameObject> holder_;
    std::string prefab_;
    std::vector<engine::Ref<engine::GameObject>> ready_;
};
