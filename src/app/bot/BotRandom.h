#pragma once
#include <cstdint>

/// A small deterministic random source (splitmix64): the bot's reaction times and aim jitter.
class BotRandom {
public:
    explicit BotRandom(uint64_t seed) : state_(seed ^ 0x9E3779B97F4A7C15ull) {}
    uint64_t Next();
    /// Uniform in [lo, hi).
    float Range(float lo, float hi);

private:
    uint64_t state_;
};
