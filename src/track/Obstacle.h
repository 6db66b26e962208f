#pragma once
// Something on the track that knocks out every stack that runs into it. Always armed.
#include "core/TrigInterfaces.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class AudioSource;
}

class Obstacle : public engine::Component, public IStackTrigable {
public:
    /// Played for each stack knocked out; optional.
    engine::Ref<engine::AudioSource> hitSound;

    void InTrig(SoliderStackResult& triggerResult) override;
};
