#pragma once
// Plays an authored sound source from its start, if the template has one.
#include "platform/Ref.h"

namespace engine {
class AudioSource;
}

void PlaySfx(const engine::Ref<engine::AudioSource>& source);
