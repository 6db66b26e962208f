#pragma once
// A stack's effect receiver: what track objects act on when a stack touches them, and the builder of
// the stack's weapon record from its tier, the player's upgrades and the fire gates it has passed.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "soldiers/Fire.h"

#include <memory>

class SoliderStack;
class Solider;
namespace engine {
class AudioSource;
}

class SoliderStackResult : public engine::Component {
public:
    /// The fastest firing a weapon reaches: 60ths of a second between shots.
    static constexpr float kFastestFireRate = 10.0f;
    /// The farthest a projectile flies, in units.
    static constexpr float kLongestFireRange = 25.0f;

    engine::Ref<SoliderStack> soliderStack;
    engine::Ref<Solider> solider;
    /// Made by the last CreateFire; empty before the stack first attacks.
    std::shared_ptr<Fire> fire;
    engine::Ref<engine::AudioSource> levelUpSound;
    /// Fire-rate gate points received since the last CreateFire.
    int addedFireRate = 0;
    /// Fire-range gate points received since the last CreateFire.
    int addedFireRange = 0;

    /// A fresh weapon record for tier `type`, handed to the soldier.
    void CreateFire(int type);
    /// 60 - 2.5 L - 5 t - 1.5 a, within 10..80 (L upgrade level, t tier, a gate points).
    float SetFireRate();
    /// 9 + 0.25 R + 0.75 t + 0.25 a, within 5..25.
    float SetFireRange();
    void AddFireRate(int value);
    void AddFireRange(int value);
    void AddLevel(int adder);
    void DecLevel(int adder);
    /// The soldier hops up and back down to the ground.
    void Jump();
    /// Knocked out of the formation and destroyed.
    void ObstacleHit();
    void EndArea();
    void FallPlayer();
    void ArrivalChest();

protected:
    void Awake() override;
};
