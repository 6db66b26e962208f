#pragma once
// The player: owns what runs forward on the track (the formation roster and its slots, the contact
// relay, the steering) and, after the merge table, the attacking stack. Track objects change the run
// through it.
#include "platform/Component.h"
#include "platform/Ref.h"

#include <vector>

class TriggerResult;
class SwaypeController;
class SoliderStack;
namespace engine {
class AudioSource;
class Transform;
} // namespace engine

class MainPlayer : public engine::Component {
public:
    engine::Ref<TriggerResult> triggerResult;
    engine::Ref<SwaypeController> swaypeController;
    /// Chosen by the merge table; empty before that.
    engine::Ref<SoliderStack> atackerSolider;
    engine::Ref<engine::AudioSource> hitWallSound;

    /// A new run: player at the origin, formation shown again with one start stack, steering reset;
    /// the previous run's roster stacks and attacker are destroyed.
    void Initalize();
    std::vector<engine::Ref<SoliderStack>>& GetSoliderStack();
    int GetLoacalPower() const;
    void StacksPowerValChange();
    void SetAtackerSolider(SoliderStack* stack);
    engine::Transform* GetAtackarTransfom() const;
    engine::Transform* GetSoliderTransform() const;
    engine::Transform* GetHandTransform() const;
    void StartAtack();
    void LevelEnd();
    void HitWall();
    void SpeedUp();
    void SpeedDec();
    void SpeedNormal();
    void StopPlayer();

    void AddStartPlayerFunc();
    /// The run that the start stacks were bought for has begun: they are no longer kept waiting.
    void LevelStartFunc();
    /// Waits until every stack has raised its tier, then recomputes the power.
    void ChangeStartPlayerValueFunc();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
