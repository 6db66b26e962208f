#pragma once
// Makes a formation soldier look like it runs: a quick bounce and waddle of its model while the
// formation moves, settling when it stops. Works on the stack's tier models only, so it never fights
// tweens that move the soldier itself (jumps) or the animator that poses the rig around the models.
#include "platform/Component.h"
#include "platform/Ref.h"

class SoliderStack;

class SoliderRunPose : public engine::Component {
public:
    /// Steps per second. Default 2.6.
    float cadence = 2.6f;
    /// Bounce height, world units. Default 0.07.
    float bounce = 0.07f;
    /// Side-to-side lean, degrees. Default 6.
    float waddle = 6.0f;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<SoliderStack> stack_;
    float phase_ = 0.0f;
    float weight_ = 0.0f; // 0 standing, 1 running
    bool atRest_ = false; // the standing pose is written and nothing has moved it since
};
