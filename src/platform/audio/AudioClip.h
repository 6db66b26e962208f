#pragma once
// A sound in memory: mono 16-bit samples. Every clip of the game is synthesized by AudioClips.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    /// Samples per second. Default 44100.
    int sampleRate = 44100;
    /// Mono, full scale +-32767.
    std::vector<int16_t> samples;

    /// Length in seconds.
    float length() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
    }
};

} // namespace engine
