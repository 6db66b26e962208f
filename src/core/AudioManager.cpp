/*
 * Applies the saved sound and music settings to the mixer, on each level load and each settings
 * change. Both events lead to SetSound, which sets the effects volume and then goes on to the
 * music; one voice handle remembers the loop between calls.
 */
#include "core/AudioManager.h"

#include "core/EventManager.h"
#include "core/MyGameDataManager.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioMixer.h"

void AudioManager::OnEnable() {
    EventManager::ChangeSettings.Attach<&AudioManager::SetSound>(this);
    EventManager::LevelLoaded.Attach<&AudioManager::GameLoaded>(this);
}

void AudioManager::OnDisable() {
    EventManager::ChangeSettings.Detach<&AudioManager::SetSound>(this);
    EventManager::LevelLoaded.Detach<&AudioManager::GameLoaded>(this);
    // The loop belongs to the running game; a game torn down leaves nothing sounding.
    Mixer().Stop(music_);
    // An emptied handle lets a later SetMusic start a new loop.
    music_ = {};
}

engine::AudioMixer& AudioManager::Mixer() const {
    // Resolved on every call, so a mixer assigned later is used from then on.
    return audioMixer ? *audioMixer : engine::AudioMixer::Get();
}

void AudioManager::SetSound() {
    MyGameDataManager* data = MyGameDataManager::Find();
    // Without loaded save data the mixer is left as it is.
    if (!data || !data->mainData) return;
    Mixer().SetFloat(SFX_VOLUME, data->mainData->sound ? 0.0f : engine::AudioMixer::silentDecibels);
    SetMusic();
}

void AudioManager::SetMusic() {
    MyGameDataManager* data = MyGameDataManager::Find();
    if (!data || !data->mainData) return;
    engine::AudioMixer& mixer = Mixer();
    if (!data->mainData->music) {
        mixer.Stop(music_);
        music_ = {};
        return;
    }
    // Each load re-applies the settings: a loop already playing goes on without a restart.
    if (mixer.IsPlaying(music_)) return;
    music_ = mixer.Play(engine::AudioClips::Get("music"), engine::AudioGroup::MUSIC, musicLoudness, true);
}

bool AudioManager::musicPlaying() const {
    return Mixer().IsPlaying(music_);
}

void AudioManager::GameLoaded() {
    SetSound();
}
