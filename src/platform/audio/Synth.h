#pragma once
// The building blocks of synthesized sounds: a float mix buffer at AudioClips::sampleRate with tones
// (gliding pitch, harmonics, vibrato), band-passed noise bursts and a finish that scales and fades
// the ends. Deterministic: the same calls make the same samples on every run. A game's recipes
// (see AudioClips::Register) fill one and return its finished samples.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Synth {
public:
    explicit Synth(size_t frames) : buffer_(frames, 0.0f) {}
    /// Samples in `seconds` of sound.
    static size_t Frames(float seconds);
    size_t size() const { return buffer_.size(); }
    float& operator[](size_t i) { return buffer_[i]; }

    /// Deterministic white noise in -1..1 (xorshift), so every run makes the same samples.
    float Noise();

    /// A tone from `start` seconds for `length` seconds whose pitch glides exponentially from f0 to f1,
    /// with `harmonics` partials falling off as 1/n, a 3 ms attack and an exponential decay.
    void Tone(float start, float length, float f0, float f1, float amplitude, float decayPerSecond,
              int harmonics = 1, float vibrato = 0.0f);

    /// Noise through a band-pass whose centre glides from c0 to c1 Hz, under an envelope (a rise and
    /// fall over the whole length when `swell`).
    void NoiseBurst(float start, float length, float c0, float c1, float amplitude, float decayPerSecond,
                    bool swell = false);

    /// Scales to `peak` and fades the very ends so nothing clicks.
    std::vector<int16_t> Finish(float peak);

private:
    static float Envelope(float t, float length, float decayPerSecond);
    std::vector<float> buffer_;
    uint32_t noise_ = 0x9E3779B9u;
};

/// The frequency of the note `semitonesFromA4` semitones above (below, when negative) A4 = 440 Hz.
float Note(int semitonesFromA4);

} // namespace engine
