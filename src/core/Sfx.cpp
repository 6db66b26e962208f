/*
 * Plays a source if its reference still resolves, otherwise does nothing.
 */
#include "core/Sfx.h"

#include "platform/audio/AudioSource.h"

void PlaySfx(const engine::Ref<engine::AudioSource>& source) {
    if (engine::AudioSource* s = source.Get()) s->Play();
}
