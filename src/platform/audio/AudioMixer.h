#pragma once
// Where sounds are played and mixed. Three groups, MASTER, MUSIC and SFX, each a chain of gains:
// a voice of the music group is heard at master x music x its own volume. The exposed parameters are
// decibels: "Master", "musicVolume" and "sfxVolume" (0 dB: as made; -80 dB or less: silent; at most
// +20 dB). Changing one applies to the voices already playing.
//
// With a sound device (a windowed run, SDL_mixer on 44.1 kHz stereo) voices are heard. Headless, with
// the dummy driver or without a device, the mixer keeps working the same way with no sound: voices
// last their clip's length in real time. Either way every play is recorded (what, which group, at
// which volume), so tests and tools can see what the player would have heard. While the App is
// paused (sent to the background) the device is paused too.
#include "platform/App.h"
#include "platform/audio/AudioClip.h"

#include <atomic>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

enum class AudioGroup { MASTER, MUSIC, SFX };

/// A playing sound; stays safe to use after it has finished (it then reads as not playing).
struct AudioVoice {
    int slot = -1;
    uint32_t generation = 0;
};

/// One recorded play.
struct AudioPlayRecord {
    const AudioClip* clip;
    AudioGroup group;
    /// The source's own volume, 0..1.
    float volume;
    /// What was heard: master x group x volume, 0..1.
    float gain;
    /// Real seconds since the App started.
    double time;
    uint64_t frame;
};

class AudioMixer : public Service {
public:
    /// At or below this a parameter is silent (gain exactly 0).
    static constexpr float silentDecibels = -80.0f;
    /// Parameters are clamped to this, decibels.
    static constexpr float loudestDecibels = 20.0f;
    /// Sounds that can play at once; beyond that the oldest one-shot is cut for a new one (a looping
    /// voice only when every voice loops).
    static constexpr int voiceCount = 24;

    explicit AudioMixer(App& app);
    ~AudioMixer() override;

    /// The running App's mixer.
    static AudioMixer& Get();

    /// 10^(dB / 20); exactly 0 at or below -80 dB.
    static float DecibelsToGain(float decibels);
    /// The inverse, -80 for a gain of 0 or less (so a volume slider maps onto a parameter).
    static float GainToDecibels(float gain);

    /// Sets an exposed parameter in decibels; false (with a warning) for an unknown name or NaN.
    bool SetFloat(std::string_view name, float decibels);
    /// Reads an exposed parameter; false for an unknown name (then `decibels` is left as it was).
    bool GetFloat(std::string_view name, float& decibels) const;
    /// Gain a voice of `group` gets before its own volume: master, times music or sfx.
    float GroupGain(AudioGroup group) const;

    /// Starts a clip from its start. A clip without samples records its play but sounds nothing.
    AudioVoice Play(const AudioClip& clip, AudioGroup group, float volume = 1.0f, bool loop = false);
    void Stop(AudioVoice voice);
    void StopAll();
    bool IsPlaying(AudioVoice voice) const;
    /// Changes a playing voice's own volume, 0..1.
    void SetVolume(AudioVoice voice, float volume);
    /// What a playing voice is heard at now (master x group x volume); 0 when it is not playing.
    float VoiceGain(AudioVoice voice) const;

    /// Whether sound reaches a device (false: recorder only).
    bool usesDevice() const { return device_; }
    /// Plays so far, oldest first (the oldest are dropped past a few thousand).
    const std::vector<AudioPlayRecord>& played() const { return played_; }
    void ClearPlayed() { played_.clear(); }

private:
    struct Voice {
        const AudioClip* clip = nullptr;
        AudioGroup group = AudioGroup::SFX;
        float volume = 1.0f;
        double startTime = 0.0;
        double endTime = 0.0;
        uint32_t generation = 0;
        bool active = false;
        bool loop = false;
    };
    struct Chunk;
    bool Live(const Voice& v) const;
    const Voice* Find(AudioVoice voice) const;
    void Apply(int slot);
    void OpenDevice();
    Chunk* ChunkFor(const AudioClip& clip);
    void WarmUpClips();

    App& app_;
    float decibels_[3] = {0.0f, 0.0f, 0.0f};
    Voice voices_[voiceCount];
    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<AudioPlayRecord> played_;
    bool device_ = false;
    bool audioSubsystem_ = false;
    bool pausedDevice_ = false;
    std::thread warmer_;
    std::atomic<bool> stopWarming_{false};
};

} // namespace engine
