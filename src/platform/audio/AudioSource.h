#pragma once
// A component that plays a clip through a mixer group. Play starts the clip from its start (cutting
// the previous play of this source); PlayOneShot layers a clip over whatever plays. Disabling the
// source (or deactivating its object) stops its clip.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/audio/AudioMixer.h"

#include <string_view>

namespace engine {

class AudioSource : public Component {
public:
    AudioSource() = default;
    explicit AudioSource(const AudioClip& clipToPlay, AudioGroup mixerGroup = AudioGroup::SFX)
        : clip(&clipToPlay), group(mixerGroup) {}

    /// What Play plays; clips come from AudioClips and live for the whole run. Default none.
    const AudioClip* clip = nullptr;
    /// Mixer group the source is heard through. Default SFX.
    AudioGroup group = AudioGroup::SFX;
    /// Starts over at the end of the clip until stopped. Default false.
    bool loop = false;
    /// Plays as soon as the component is enabled. Default false.
    bool playOnEnable = false;

    /// The source's own volume, 0..1. Default 1.
    float volume() const { return volume_; }
    /// Applies to the clip playing now as well.
    void SetVolume(float volume);
    /// Uses the named clip of AudioClips.
    void SetClip(std::string_view name);

    /// Starts `clip` from its start; without a clip it does nothing.
    void Play();
    /// Plays a clip once over the current one, at volume() x `volumeScale`.
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
    void Stop();
    /// Whether the clip started by Play is still sounding.
    bool isPlaying() const;
    /// The mixer's handle of the clip started by Play (for volume checks and tools).
    AudioVoice voice() const { return voice_; }

    /// Authored fields: "clip" (a clip name), "group", "volume", "loop", "playOnEnable".
    void Reflect(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float volume_ = 1.0f;
    AudioVoice voice_;
};

/// Plays `source` from its start when it is still there; a template without that sound, or a source
/// already destroyed, plays nothing.
void PlaySfx(const Ref<AudioSource>& source);

} // namespace engine
