/*
 * Both handlers, attached while the component is enabled, end in SetSound, which reads the saved
 * setting afresh and writes the matching effects volume to the mixer.
 */
#include "core/AudioManager.h"

#include "core/EventManager.h"
#include "core/MyGameDataManager.h"
#include "platform/audio/AudioMixer.h"

void AudioManager::OnEnable() {
    EventManager::ChangeSettings.Attach<&AudioManager::SetSound>(this);
    EventManager::LevelLoaded.Attach<&AudioManager::GameLoaded>(this);
}

void AudioManager::OnDisable() {
    EventManager::ChangeSettings.Detach<&AudioManager::SetSound>(this);
    EventManager::LevelLoaded.Detach<&AudioManager::GameLoaded>(this);
}

void AudioManager::SetSound() {
    MyGameDataManager* data = MyGameDataManager::ins;
    // Until the save records are cached, the mixer keeps the volume it has.
    if (!data || !data->mainData) return;
    engine::AudioMixer& mixer = audioMixer ? *audioMixer : engine::AudioMixer::Get();
    mixer.SetFloat(SFX_VOLUME, data->mainData->sound ? 0.0f : engine::AudioMixer::silentDecibels);
}

void AudioManager::GameLoaded() {
    SetSound();
}
