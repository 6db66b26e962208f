#pragma once
// A target with a value that hits lower by their power; at zero it bursts, paying 40 to 60 money.
// While it stands it blocks the formation: the first stack to run into it bounces the player back.
#include "core/TrigInterfaces.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class Text;
class AudioSource;
} // namespace engine

class StandartTarget : public engine::Component, public ITrigEnterable, public IStackTrigable {
public:
    /// Remaining value; set per target in the level.
    float hitValue = 10.0f;
    engine::Ref<engine::Text> targetValueText;
    /// Stack contacts so far.
    int playerHit = 0;
    /// Played on a hit that does not burst the target; optional.
    engine::Ref<engine::AudioSource> hitSound;

    void Hit(float val) override;
    void InTrig(TriggerResult* triggerResult) override { (void)triggerResult; }
    void InTrig(SoliderStackResult& triggerResult) override;

    void Reflect(engine::FieldVisitor& v) override { v.Field("hitValue", hitValue); }
    void CheckFields(engine::FieldChecks& c) override { c.Range("hitValue", hitValue, 1.0f, 1e6f, 10.0f); }

protected:
    void Start() override;
};
