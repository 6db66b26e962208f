#pragma once
// A strip on the track: the formation runs faster (6) while crossing this strip. The first stack in sets the
// speed, the first stack out sets the normal speed (3) and switches the strip off for good.
#include "core/TrigInterfaces.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class AudioSource;
}

class AddBooster : public engine::Component, public IStackTrigable, public IStackTrigableExit {
public:
    /// The strip has fired.
    bool login = false;
    /// Played when the strip fires; optional.
    engine::Ref<engine::AudioSource> boostSound;

    void InTrig(SoliderStackResult& triggerResult) override;
    void InExit() override;
};
