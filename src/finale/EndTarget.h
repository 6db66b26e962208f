#pragma once
// One value block of the end platform. Projectile hits count its value down; at zero it breaks into
// physics fragments and pays 40 to 50 money. The first block a stack touches ends the run there.
#include "core/TrigInterfaces.h"
#include "platform/Component.h"
#include "platform/Ref.h"

#include <vector>

namespace engine {
class AudioSource;
class GameObject;
class Rigidbody;
class Text;
} // namespace engine

class EndTarget : public engine::Component, public ITrigEnterable, public IStackTrigable {
public:
    /// Smallest and largest money a broken block pays, both included.
    static constexpr int kMinReward = 40;
    static constexpr int kMaxReward = 50;
    /// Seconds from the first touch to the level-complete event.
    static constexpr float kCompleteDelay = 2.0f;
    /// Seconds the fragments of a broken block stay in the world.
    static constexpr float kPieceLifetime = 1.4f;

    /// Remaining value; projectile damage is subtracted from it.
    float hitValue = 0.0f;
    engine::Ref<engine::Text> targetValueText;
    /// Fragments, inactive and kinematic until the block breaks.
    std::vector<engine::Ref<engine::Rigidbody>> pieces;
    /// Holder of the value label; hidden when the block breaks.
    engine::Ref<engine::GameObject> canvas;
    /// The money decoration on the block; hidden when the block breaks.
    engine::Ref<engine::GameObject> money;
    engine::Ref<engine::AudioSource> hitSound;

    void Initalize(float val);
    void Hit(float val) override;
    /// The player's own relay: blocks only react to stacks.
    void InTrig(TriggerResult* triggerResult) override { (void)triggerResult; }
    void InTrig(SoliderStackResult& triggerResult) override;

    /// Hits taken so far (for the state summary).
    int hitCount() const { return hitCount_; }
    bool isBroken() const { return broken_; }
    /// Money paid when it broke; 0 while intact.
    int reward() const { return reward_; }

private:
    void Break();
    int hitCount_ = 0;
    int reward_ = 0;
    bool broken_ = false;
};
