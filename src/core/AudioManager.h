#pragma once
// Follows the player's sound and music settings. Sound mutes or unmutes every sound effect through
// the mixer's "sfxVolume" parameter; music plays the game's loop through the music group, started
// when music is switched on and stopped when it is switched off (so a muted loop costs nothing).
// Applied after each level load (so a muted game starts muted) and whenever a setting changes.
#include "platform/Component.h"
#include "platform/audio/AudioMixer.h"

class AudioManager : public engine::Component {
public:
    static constexpr const char* MASTER = "Master";
    static constexpr const char* MUSIC_VOLUME = "musicVolume";
    static constexpr const char* SFX_VOLUME = "sfxVolume";
    /// The mixer whose parameter is set; the running App's mixer when empty.
    engine::AudioMixer* audioMixer = nullptr;

    /// Volume of the music loop under the sound effects, 0..1.
    static constexpr float musicLoudness = 0.45f;

    /// 0 dB with sound on, -80 dB (silent) with it off; then the music, as SetMusic.
    void SetSound();
    /// Starts the music loop when music is on and it is not already playing; stops it when off.
    void SetMusic();
    void GameLoaded();
    /// Whether the music loop is sounding now.
    bool musicPlaying() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::AudioMixer& Mixer() const;
    engine::AudioVoice music_;
};
