#pragma once
// Fire gates stand in front of the shooting soldier with a signed whole number. Each projectile hit
// raises it by one, skipping zero (-1 goes to 1), and the gate turns from red to green once the number
// is no longer negative. A stack running through applies the number to its weapon record (the rate
// gate to the cadence, the range gate to the reach) and the gate vanishes 0.1 s later. A wall in front
// of a gate can close it: still visible, no longer touchable.
//
// A small family, kept together:
//   FireGate       the counting, colouring and vanishing every fire gate shares
//   FireRateGate   applies its number to the cadence
//   FireRangeGate  applies its number to the reach
#include "core/TrigInterfaces.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/tween/Tween.h"

#include <vector>

namespace engine {
class Image;
class Text;
class AudioSource;
} // namespace engine

class FireGate : public engine::Component, public ITrigEnterable, public IStackTrigable {
public:
    /// The gate's number; a stored 0 becomes 1 before the first frame.
    int gateValue = 1;
    /// The coloured pictures; elements 0 and 1 are recoloured with the sign.
    std::vector<engine::Ref<engine::Image>> images;
    engine::Ref<engine::Text> valueText;
    engine::Ref<engine::AudioSource> hitSound;
    /// The last scale punch, completed before a new one starts.
    engine::Tween tween;

    /// Switches off the gate's own box volume: neither projectiles nor stacks touch it any more.
    void CloseGate();
    bool IsClosed() const;
    /// Green (the number is 0 or more) or red.
    bool IsGreen() const { return gateValue >= 0; }

    void Hit(float val) override;
    void InTrig(TriggerResult* triggerResult) override { (void)triggerResult; }
    void InTrig(SoliderStackResult& triggerResult) override;

    void Reflect(engine::FieldVisitor& v) override { v.Field("gateValue", gateValue); }
    /// Past ±100 the attacker's rate and range are long at their limits; a red gate that far down
    /// could never be shot green.
    void CheckFields(engine::FieldChecks& c) override { c.Range("gateValue", gateValue, -100, 100, 1); }

protected:
    void Start() override;
    /// Hands the number to the stack's weapon record.
    virtual void Apply(SoliderStackResult& stack) = 0;

private:
    void SetValue();
};

/// Changes the firing cadence of the stack that runs through it.
class FireRateGate : public FireGate {
protected:
    void Apply(SoliderStackResult& stack) override;
};

/// Changes the projectile range of the stack that runs through it.
class FireRangeGate : public FireGate {
protected:
    void Apply(SoliderStackResult& stack) override;
};
