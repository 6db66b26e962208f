#pragma once
// One soldier unit: a tier 0..14 that picks the model shown, free on the track until touched, then
// part of the player's formation, where it follows the ground and can fall off or be knocked out.
#include "core/GameTypes.h"
#include "core/TrigInterfaces.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/tween/Tween.h"

#include <cstdint>
#include <vector>

class StackMover;
class Solider;
class TriggerResult;
namespace engine {
class GameObject;
class AudioSource;
class PhysicsWorld;
} // namespace engine

class SoliderStack : public engine::Component, public ITrigEnterable {
public:
    SOLIDER_TYPE type = SOLIDER_TYPE::STONE;

    // Authored in the template.
    std::vector<engine::Ref<engine::GameObject>> typeSolider; ///< one model per tier
    engine::Ref<StackMover> stackMover;
    engine::Ref<Solider> solider;
    engine::Ref<engine::AudioSource> fallSound;
    engine::Ref<engine::AudioSource> stackAddSound;
    /// Layers that count as ground for the ground ray.
    uint32_t layerMask = 0;

    // ITrigEnterable: a free stack joins the formation that touched it.
    void InTrig(TriggerResult* triggerResult) override;
    /// Projectiles do not affect stacks.
    void Hit(float val) override { (void)val; }

    /// Seats a freshly made start stack in `inTransform` at once; `level` is not used.
    void AddStackToPlayer(engine::Transform& inTransform, int level, TriggerResult& triggerResult);
    /// Glides into another slot at 6 units a second.
    void SetOrderPos(engine::Transform& localPos);
    /// Tier = level kept within 0..14 (ClampTier); shows exactly that tier's model.
    void SetLevel(int level);
    /// Tier up (saturating) with a scale pulse.
    void AddLevel(int adder);
    /// Tier down (not below 0) with a smaller scale pulse.
    void DecLevel(int adder);
    /// A stack made by merging: on the player's side, turned, at `level`.
    void MergeAddLevel(int level);
    /// Leaves the formation (puff, haptic, re-seating of the others).
    void DecStack();
    /// Destroys the stack at the end of the frame.
    void KillStack();
    /// Knocked out by an obstacle: leaves the formation at once (as DecStack), then is thrown off
    /// the track, tumbling, touching nothing, and is destroyed when it lands out of sight.
    void KnockOut();
    /// Seconds of game time a knocked-out stack flies before it is destroyed.
    static constexpr float kKnockOutFlight = 0.95f;
    /// Arms the soldier for the end of the level.
    void StartAtack();
    void SoliderSetFire(std::shared_ptr<struct Fire> fire);
    void SetSoliderRateSpeed();

    bool GetAdded() const { return isAdded; }
    TriggerResult* GetPlayer() const { return player.Get(); }
    engine::Transform* GetSoliderTransform() const;
    bool IsRemoving() const { return isRemove; }

    void ChangeStartPlayerValueFunc() { AddLevel(1); }
    void LevelLoadedFunc();
    void MergeAreaArrivalFunc();

    void Reflect(engine::FieldVisitor& v) override { v.Field("type", type); }
    void CheckFields(engine::FieldChecks& c) override {
        c.Range("type", type, SOLIDER_TYPE::STONE, SOLIDER_TYPE::DEVIL, ClampTier(static_cast<int>(type)));
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void FallOff();
    engine::Ref<TriggerResult> player;
    bool isAdded = false;
    bool isRemove = false;
    bool knockedOut_ = false;
    engine::Tween delayTween;
    engine::PhysicsWorld* physics_ = nullptr; // the ground ray runs every frame; looked up once
};
