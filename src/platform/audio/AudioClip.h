#pragma once
// A sound in memory: mono 16-bit samples. Every clip of the game is synthesized by AudioClips, and
// only when something needs its samples (the sound device's first play of it, or a warm-up thread
// while the window opens): a headless run, which hears nothing, never pays for making them. Its
// length is known from the start, so a clip that has not been made yet still plays for as long.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    using Maker = std::function<std::vector<int16_t>()>;

    AudioClip() = default;
    /// A clip of these samples.
    AudioClip(std::string clipName, int rate, std::vector<int16_t> madeSamples);
    /// A clip `frames` samples long whose samples `make` produces on the first call of samples().
    /// What `make` returns is cut or padded with silence to `frames`, so the length never changes.
    AudioClip(std::string clipName, int rate, size_t frames, Maker make);

    std::string name;
    /// Samples per second. Default 44100.
    int sampleRate = 44100;

    /// Mono, full scale +-32767. Makes them on the first call; safe from any thread (a second
    /// caller waits for the first).
    const std::vector<int16_t>& samples() const;
    /// Number of samples, known without making them.
    size_t frameCount() const { return frames_; }
    /// Whether the samples exist yet.
    bool isMade() const;

    /// Length in seconds.
    float length() const {
        return sampleRate > 0 ? static_cast<float>(frames_) / static_cast<float>(sampleRate) : 0.0f;
    }

private:
    struct Deferred {
        std::once_flag once;
        std::atomic<bool> made{false};
        Maker make;
        std::vector<int16_t> samples;
    };
    size_t frames_ = 0;
    // Shared by copies: the samples are made once, whoever asks first.
    std::shared_ptr<Deferred> data_;
};

} // namespace engine
