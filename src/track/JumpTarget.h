#pragma once
// A target with a value that hits lower; at zero it bursts, paying 40 to 60 money. Stacks pass it
// untouched.
#include "core/TrigInterfaces.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class Text;
class AudioSource;
} // namespace engine

class JumpTarget : public engine::Component, public ITrigEnterable {
public:
    /// Remaining value; set per target in the level.
    float hitValue = 10.0f;
    engine::Ref<engine::Text> targetValueText;
    /// Played on a hit that does not burst the target; required.
    engine::Ref<engine::AudioSource> hitSound;

    void Hit(float val) override;
    void InTrig(TriggerResult* triggerResult) override { (void)triggerResult; }

    void Reflect(engine::FieldVisitor& v) override { v.Field("hitValue", hitValue); }
    void CheckFields(engine::FieldChecks& c) override { c.Range("hitValue", hitValue, 1.0f, 1e6f, 10.0f); }

protected:
    void Start() override;
};
