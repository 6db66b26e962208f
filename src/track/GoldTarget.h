#pragma once
// A gold target cannot be shot down: every hit pays two draws of 4 to 6 money (only the second is
// shown), and a stack that runs into it knocks it 10 units up and away.
#include "core/TrigInterfaces.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class AudioSource;
}

class GoldTarget : public engine::Component, public ITrigEnterable, public IStackTrigable {
public:
    engine::Ref<engine::AudioSource> hitSound;

    void Hit(float val) override;
    void InTrig(TriggerResult* triggerResult) override { (void)triggerResult; }
    void InTrig(SoliderStackResult& triggerResult) override;
};
