/*
 * Builds a sound by adding tones and filtered noise into one float buffer, then converts it to
 * 16-bit samples. Tone and NoiseBurst add to what is already there, so layers may overlap and pass
 * full scale until Finish rescales the whole. Their times are in seconds, and whatever runs past
 * the end of the buffer is dropped.
 */
#include "platform/audio/Synth.h"

#include "platform/audio/AudioClips.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float rate = static_cast<float>(AudioClips::sampleRate);
} // namespace

size_t Synth::Frames(float seconds) {
    // Rounds down: 0.25 s gives 11025 samples.
    return static_cast<size_t>(seconds * rate);
}

float Synth::Noise() {
    // A xorshift step; a state of zero would stay zero, so the seed must be nonzero.
    noise_ ^= noise_ << 13;
    noise_ ^= noise_ >> 17;
    noise_ ^= noise_ << 5;
    return static_cast<float>(noise_) / 2147483648.0f - 1.0f;
}

void Synth::Tone(float start, float length, float f0, float f1, float amplitude, float decayPerSecond,
                 int harmonics, float vibrato) {
    const size_t first = static_cast<size_t>(start * rate);
    const size_t count = static_cast<size_t>(length * rate);
    float phase = 0.0f;
    for (size_t i = 0; i < count && first + i < size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        const float u = t / length;
        // The glide is even in pitch, not in hertz: from 220 to 880 it passes 440 halfway. Both
        // frequencies must be above zero.
        float f = f0 * std::pow(f1 / f0, u);
        if (vibrato > 0.0f) f *= 1.0f + vibrato * std::sin(twoPi * 5.5f * t) * std::min(1.0f, t * 3.0f);
        // Phase is accumulated from step to step, so a changing frequency bends the wave without
        // clicks.
        phase += twoPi * f / rate;
        if (phase > twoPi) phase -= twoPi;
        float s = 0.0f;
        for (int h = 1; h <= harmonics; ++h)
            s += std::sin(phase * static_cast<float>(h)) / static_cast<float>(h);
        buffer_[first + i] += amplitude * s * Envelope(t, length, decayPerSecond);
    }
}

void Synth::NoiseBurst(float start, float length, float c0, float c1, float amplitude, float decayPerSecond,
                       bool swell) {
    const size_t first = static_cast<size_t>(start * rate);
    const size_t count = static_cast<size_t>(length * rate);
    float low = 0.0f, band = 0.0f;
    for (size_t i = 0; i < count && first + i < size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        const float u = t / length;
        const float centre = c0 * std::pow(c1 / c0, u);
        // The cap of 7350 Hz keeps f at 1 or below, which stops the filter from blowing up.
        const float f = 2.0f * std::sin(std::numbers::pi_v<float> * std::min(centre, rate / 6.0f) / rate);
        const float high = Noise() - low - 0.7f * band;
        band += f * high;
        low += f * band;
        const float env =
            swell ? std::sin(std::numbers::pi_v<float> * u) : Envelope(t, length, decayPerSecond);
        buffer_[first + i] += amplitude * band * env;
    }
}

std::vector<int16_t> Synth::Finish(float peak) {
    float loudest = 0.0f;
    for (float s : buffer_)
        loudest = std::max(loudest, std::abs(s));
    // A silent buffer gets gain 0 instead of a division by zero.
    const float gain = loudest > 0.0f ? peak / loudest : 0.0f;
    // About 2 ms, 88 samples, or half of a shorter sound, so the two fades never overlap.
    const size_t fade = std::min(size() / 2, static_cast<size_t>(0.002f * rate));
    std::vector<int16_t> samples(size());
    for (size_t i = 0; i < size(); ++i) {
        float s = buffer_[i] * gain;
        if (i < fade) s *= static_cast<float>(i) / static_cast<float>(fade);
        if (size() - 1 - i < fade) s *= static_cast<float>(size() - 1 - i) / static_cast<float>(fade);
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    }
    return samples;
}

float Synth::Envelope(float t, float length, float decayPerSecond) {
    const float attack = std::min(1.0f, t / 0.003f);
    const float release = std::min(1.0f, (length - t) / 0.01f); // every note ends at zero
    // With a decay of 5, the level after 0.2 s is e^-1, about 0.37.
    return attack * std::exp(-decayPerSecond * t) * std::max(0.0f, release);
}

float Note(int semitonesFromA4) {
    // Twelve semitones double the frequency: 12 gives 880 Hz, -12 gives 220 Hz.
    return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f);
}

} // namespace engine
