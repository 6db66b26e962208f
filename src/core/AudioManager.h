#pragma once
// Mutes or unmutes every sound effect through the mixer's "sfxVolume" parameter, following the
// player's sound setting. Applied after each level load (so a muted game starts muted) and whenever
// a setting changes.
#include "platform/Component.h"

namespace engine {
class AudioMixer;
}

class AudioManager : public engine::Component {
public:
    static constexpr const char* MASTER = "Master";
    static constexpr const char* MUSIC_VOLUME = "musicVolume";
    static constexpr const char* SFX_VOLUME = "sfxVolume";
    /// The mixer whose parameter is set; the running App's mixer when empty.
    engine::AudioMixer* audioMixer = nullptr;

    /// 0 dB with sound on, -80 dB (silent) with it off.
    void SetSound();
    void GameLoaded();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
