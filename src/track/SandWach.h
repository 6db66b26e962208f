#pragma once
// The sandbag: a strength that projectile power wears down, shown by its bar and by a dent in its
// model that follows the power of the latest hit. Taken below zero it pays 40 to 60 money and is gone.
// It bounces the player back on the first contact.
#include "core/TrigInterfaces.h"
#include "platform/Component.h"
#include "platform/Ref.h"

class HealtBar;
namespace engine {
class DeformableMeshRenderer;
}

class SandWach : public engine::Component, public IStackTrigable, public ITrigEnterable {
public:
    /// Remaining strength; set per sandbag in the level.
    float powerValue = 50.0f;
    /// Shape key 0 (weight 0..100) is the dent.
    engine::Ref<engine::DeformableMeshRenderer> meshRenderer;
    engine::Ref<HealtBar> healtBar;
    /// powerValue as it was before the first frame.
    float startVal = 0.0f;
    /// Total power received so far.
    float hitVal = 0.0f;
    /// Player contacts so far.
    int playerHit = 0;

    void Hit(float val) override;
    void InTrig(TriggerResult* triggerResult) override;
    void InTrig(SoliderStackResult& triggerResult) override { (void)triggerResult; }

    void Reflect(engine::FieldVisitor& v) override { v.Field("powerValue", powerValue); }
    void CheckFields(engine::FieldChecks& c) override {
        c.Range("powerValue", powerValue, 1.0f, 1e6f, 50.0f);
    }

protected:
    void Start() override { startVal = powerValue; }
};
