#pragma once
// A gate across the track that lowers every stack running through it (never below tier 0).
#include "core/TrigInterfaces.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class Text;
class AudioSource;
} // namespace engine

class DecStackGate : public engine::Component, public IStackTrigable {
public:
    /// Shows "-" and decLevelCount.
    engine::Ref<engine::Text> valueText;
    /// Tiers removed from each passing stack. Default 1.
    int decLevelCount = 1;
    /// Played for each stack it weakens; optional.
    engine::Ref<engine::AudioSource> decSound;

    void InTrig(SoliderStackResult& triggerResult) override;

    void Reflect(engine::FieldVisitor& v) override { v.Field("decLevelCount", decLevelCount); }
    void CheckFields(engine::FieldChecks& c) override { c.Range("decLevelCount", decLevelCount, 0, 14, 1); }

protected:
    void Awake() override;
    void Start() override;
};
