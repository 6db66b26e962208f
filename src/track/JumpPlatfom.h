#pragma once
// A jump pad: the first stack to reach it jumps, then the pad switches off for good.
#include "core/TrigInterfaces.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class AudioSource;
}

class JumpPlatfom : public engine::Component, public IStackTrigable {
public:
    /// Played when the pad throws its stack up; optional.
    engine::Ref<engine::AudioSource> jumpSound;

    void InTrig(SoliderStackResult& triggerResult) override;
};
