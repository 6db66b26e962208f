#include "platform/audio/AudioMixer.h"

#include "platform/Log.h"
#include "platform/audio/AudioClips.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include "platform/window/SdlCalls.h" // last: SDL calls go through the loaded library

namespace engine {

namespace {
constexpr const char* parameterNames[3] = {"Master", "musicVolume", "sfxVolume"};
constexpr int deviceRate = 44100;
// Older plays are dropped in one go when the record reaches this, so recording never reallocates.
constexpr size_t recordCapacity = 4096;

// ALSA prints a screen of lines of its own when there is no sound card; the mixer says once, in its
// own words, that the game plays silent. The library SDL loads is the one loaded here, so its error
// handler is ours.
#ifndef __EMSCRIPTEN__
void QuietAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

void SilenceAlsaMessages() {
#ifndef __EMSCRIPTEN__ // a browser has no ALSA
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return; // no ALSA, nothing to quieten
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(&QuietAlsaMessage);
#endif
}

int ParameterIndex(std::string_view name) {
    for (int i = 0; i < 3; ++i) {
        if (name == parameterNames[i]) return i;
    }
    return -1;
}
} // namespace

// A clip in the device's format (stereo, 44.1 kHz) and the SDL_mixer chunk over those samples.
struct AudioMixer::Chunk {
    const AudioClip* clip = nullptr;
    std::vector<int16_t> stereo;
    Mix_Chunk* chunk = nullptr;
};

AudioMixer::AudioMixer(App& app) : app_(app) {
    played_.reserve(recordCapacity);
    if (!app.config().headless) OpenDevice();
    // A game sent to the background goes quiet and picks up where it was when it comes back. The
    // first sound is often played from inside a hook (a click, a tween's end); joining at the start of
    // the next frame never changes a hook list while it is being walked.
    app.Post([this] {
        app_.AddHook(FramePhase::INPUT, [this](float, float) {
            if (app_.isPaused() == pausedDevice_) return;
            pausedDevice_ = app_.isPaused();
            if (!device_) return;
            if (pausedDevice_)
                Mix_Pause(-1);
            else
                Mix_Resume(-1);
        });
    });
}

AudioMixer::~AudioMixer() {
    stopWarming_ = true;
    if (warmer_.joinable()) warmer_.join();
    if (device_) {
        Mix_HaltChannel(-1);
        for (const auto& c : chunks_)
            Mix_FreeChunk(c->chunk);
        Mix_CloseAudio();
    }
    if (audioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioMixer::OpenDevice() {
    std::string error;
    if (!LoadSdlMixer(error)) {
        Warning(error + "; the game plays silent");
        return;
    }
    SilenceAlsaMessages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Warning(std::string("no sound device (") + SDL_GetError() + "); the game plays silent");
        return;
    }
    audioSubsystem_ = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && std::strcmp(driver, "dummy") == 0) {
        Info("audio driver 'dummy': sounds are recorded but not heard");
        return;
    }
    // No format changes allowed: SDL converts for the hardware, so our chunks are always S16 stereo.
    if (Mix_OpenAudioDevice(deviceRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        Warning(std::string("no sound device could be opened (") + Mix_GetError() +
                "); the game plays silent");
        return;
    }
    Mix_AllocateChannels(voiceCount);
    device_ = true;
    Info(std::string("sound through SDL_mixer on '") + (driver ? driver : "?") + "'");
    WarmUpClips();
}

void AudioMixer::WarmUpClips() {
#ifndef __EMSCRIPTEN__ // the page has no threads; there each clip is made on its first play
    // Making every clip takes tens of milliseconds: done beside the main thread, the window opens and
    // the first frames run without waiting for it, and a first play rarely finds its clip unmade (it
    // then makes it, or waits for this thread to finish it).
    warmer_ = std::thread([this] {
        for (std::string_view name : AudioClips::Names()) {
            if (stopWarming_) return;
            (void)AudioClips::Get(name).samples();
        }
    });
#endif
}

AudioMixer& AudioMixer::Get() {
    return App::Get().Service<AudioMixer>();
}

float AudioMixer::DecibelsToGain(float decibels) {
    if (!(decibels > silentDecibels)) return 0.0f; // NaN reads as silent too
    return std::pow(10.0f, std::min(decibels, loudestDecibels) / 20.0f);
}

float AudioMixer::GainToDecibels(float gain) {
    if (!(gain > 0.0f)) return silentDecibels;
    return std::clamp(20.0f * std::log10(gain), silentDecibels, loudestDecibels);
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
    const int i = ParameterIndex(name);
    if (i < 0) {
        Warning("the audio mixer has no parameter '" + std::string(name) +
                "' (it has Master, musicVolume, sfxVolume)");
        return false;
    }
    if (std::isnan(decibels)) {
        Warning("the audio mixer parameter '" + std::string(name) +
                "' was given NaN decibels; it keeps its value");
        return false;
    }
    decibels_[i] = std::min(decibels, loudestDecibels);
    for (int slot = 0; slot < voiceCount; ++slot) {
        if (Live(voices_[slot])) Apply(slot);
    }
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
    const int i = ParameterIndex(name);
    if (i < 0) return false;
    decibels = decibels_[i];
    return true;
}

float AudioMixer::GroupGain(AudioGroup group) const {
    const float master = DecibelsToGain(decibels_[0]);
    switch (group) {
    case AudioGroup::MASTER:
        return master;
    case AudioGroup::MUSIC:
        return master * DecibelsToGain(decibels_[1]);
    case AudioGroup::SFX:
        return master * DecibelsToGain(decibels_[2]);
    }
    return master;
}

bool AudioMixer::Live(const Voice& v) const {
    if (!v.active) return false;
    if (device_) {
        const int slot = static_cast<int>(&v - voices_);
        return Mix_Playing(slot) != 0;
    }
    return v.loop || app_.time().unscaledTime < v.endTime;
}

const AudioMixer::Voice* AudioMixer::Find(AudioVoice voice) const {
    if (voice.slot < 0 || voice.slot >= voiceCount) return nullptr;
    const Voice& v = voices_[voice.slot];
    return v.generation == voice.generation && Live(v) ? &v : nullptr;
}

void AudioMixer::Apply(int slot) {
    if (!device_) return;
    const Voice& v = voices_[slot];
    const float gain = std::clamp(GroupGain(v.group) * v.volume, 0.0f, 1.0f);
    Mix_Volume(slot, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
}

AudioMixer::Chunk* AudioMixer::ChunkFor(const AudioClip& clip) {
    for (const auto& c : chunks_) {
        if (c->clip == &clip) return c.get();
    }
    // Made once per clip, on its first play.
    auto owned = std::make_unique<Chunk>();
    Chunk* c = owned.get();
    c->clip = &clip;
    const double step = static_cast<double>(clip.sampleRate) / deviceRate;
    const std::vector<int16_t>& mono = clip.samples();
    const size_t frames = static_cast<size_t>(static_cast<double>(mono.size()) / step);
    c->stereo.resize(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const int16_t s = mono[std::min(mono.size() - 1, static_cast<size_t>(static_cast<double>(i) * step))];
        c->stereo[i * 2] = c->stereo[i * 2 + 1] = s;
    }
    c->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c->stereo.data()),
                                 static_cast<Uint32>(c->stereo.size() * sizeof(int16_t)));
    chunks_.push_back(std::move(owned));
    return c;
}

AudioVoice AudioMixer::Play(const AudioClip& clip, AudioGroup group, float volume, bool loop) {
    volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    const double now = app_.time().unscaledTime;
    if (played_.size() >= recordCapacity)
        played_.erase(played_.begin(), played_.begin() + recordCapacity / 2);
    played_.push_back(
        AudioPlayRecord{&clip, group, volume, GroupGain(group) * volume, now, app_.time().frameCount});
    if (clip.frameCount() == 0) return {};

    // A free slot, else the oldest one-shot; a loop (the music) is cut only when every voice loops.
    int slot = -1;
    bool free = false;
    for (int i = 0; i < voiceCount && !free; ++i) {
        const Voice& v = voices_[i];
        if (!Live(v)) {
            slot = i;
            free = true;
        } else if (slot < 0 ||
                   (v.loop != voices_[slot].loop ? !v.loop : v.startTime < voices_[slot].startTime)) {
            slot = i;
        }
    }
    Voice& v = voices_[slot];
    v.clip = &clip;
    v.group = group;
    v.volume = volume;
    v.startTime = now;
    v.endTime = now + clip.length();
    v.loop = loop;
    v.active = true;
    ++v.generation;
    if (device_) {
        Chunk* c = ChunkFor(clip);
        Mix_HaltChannel(slot);
        Apply(slot);
        if (!c->chunk || Mix_PlayChannel(slot, c->chunk, loop ? -1 : 0) < 0) v.active = false;
    }
    return AudioVoice{slot, v.generation};
}

void AudioMixer::Stop(AudioVoice voice) {
    if (!Find(voice)) return;
    voices_[voice.slot].active = false;
    if (device_) Mix_HaltChannel(voice.slot);
}

void AudioMixer::StopAll() {
    for (Voice& v : voices_)
        v.active = false;
    if (device_) Mix_HaltChannel(-1);
}

bool AudioMixer::IsPlaying(AudioVoice voice) const {
    return Find(voice) != nullptr;
}

void AudioMixer::SetVolume(AudioVoice voice, float volume) {
    if (!Find(voice)) return;
    voices_[voice.slot].volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    Apply(voice.slot);
}

float AudioMixer::VoiceGain(AudioVoice voice) const {
    const Voice* v = Find(voice);
    return v ? GroupGain(v->group) * v->volume : 0.0f;
}

} // namespace engine
