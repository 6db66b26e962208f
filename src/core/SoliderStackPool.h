#pragma once
// Soldier stacks made ahead of need, so that the merge table (a new stack for every merge) and the
// start stacks cost no allocation while a level is played. A pooled stack is a fresh clone of the
// stack template, built under a switched-off holder: it has not woken yet, and wakes (Awake, OnEnable)
// when it is taken, exactly as a new clone would. One pool serves every tier: a stack shows any tier
// by switching its models.
//
// Each level load sets the size the pool fills to, and only a load does: stacks above it go at once, the
// missing ones are made a few a frame after the load (FillStep), so the load itself does not wait for
// work first needed at the merge table. The stacks a level makes are that size whatever the levels
// before it took, so the pool never grows from level to level. Taking from an empty pool answers
// nullptr and the caller clones as before; while the pool still fills, that clone stands in for one
// the fill would have made, so the fill makes one fewer.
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
    /// Sets the pool to `count` (at most kMaxStacks) unused stacks: those above it are destroyed now,
    /// the missing ones are left to FillStep.
    void Resize(int count);
    /// Makes at most `most` of the stacks still missing; answers how many it made.
    int FillStep(int most);
    /// Resize and every missing stack made now.
    void Fill(int count) {
        Resize(count);
        FillStep(kMaxStacks);
    }
    /// Stacks the fill has still to make.
    int Missing() const { return missing_; }
    /// An unused stack taken out of the pool, awake, at the template's own pose with no parent;
    /// nullptr when the pool is empty (or was never set up).
    engine::GameObject* Take();
    /// Unused stacks in the pool.
    int Count() const { return static_cast<int>(ready_.size()); }

private:
    engine::Ref<engine::GameObject> holder_;
    std::string prefab_;
    std::vector<engine::Ref<engine::GameObject>> ready_;
    int missing_ = 0;
};
