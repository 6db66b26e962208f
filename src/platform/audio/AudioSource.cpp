/*
 * Keeps the handle of the voice last started by Play, so a new play cuts the previous one and
 * later calls reach the same sound. The volume is held here and handed over at each play. Where
 * the mixer is only looked up and none is found, the mixer call is skipped.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClips.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

void AudioSource::SetVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (AudioMixer* mixer = App::Get().FindService<AudioMixer>()) mixer->SetVolume(voice_, volume_);
}

void AudioSource::SetClip(std::string_view name) {
    clip = &AudioClips::Get(name);
}

void AudioSource::Play() {
    if (!clip) return;
    AudioMixer& mixer = AudioMixer::Get();
    // A finished voice fails the mixer's generation check, so a slot since taken by another sound
    // is not cut.
    mixer.Stop(voice_);
    voice_ = mixer.Play(*clip, group, volume_, loop);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    // The handle is dropped, so Stop cannot reach this sound. The mixer clamps the product: 0.5 x
    // 3 plays at 1.
    AudioMixer::Get().Play(oneShot, group, volume_ * volumeScale, false);
}

void AudioSource::Stop() {
    if (AudioMixer* mixer = App::Get().FindService<AudioMixer>()) mixer->Stop(voice_);
    voice_ = {};
}

bool AudioSource::isPlaying() const {
    const AudioMixer* mixer = App::Get().FindService<AudioMixer>();
    return mixer && mixer->IsPlaying(voice_);
}

void AudioSource::Reflect(FieldVisitor& v) {
    std::string clipName = clip ? clip->name : std::string();
    float vol = volume_;
    v.Field("clip", clipName);
    v.Field("group", group);
    v.Field("volume", vol);
    v.Field("loop", loop);
    v.Field("playOnEnable", playOnEnable);
    // Looked up only when the visitor changed the name.
    if (!clipName.empty() && (!clip || clip->name != clipName)) SetClip(clipName);
    volume_ = std::isnan(vol) ? 0.0f : std::clamp(vol, 0.0f, 1.0f);
}

void AudioSource::OnEnable() {
    if (playOnEnable) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void PlaySfx(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.Get()) s->Play();
}

} // namespace engine
