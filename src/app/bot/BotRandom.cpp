/*
 * Steps a 64-bit counter and scrambles it, so equal seeds give equal draws.
 */
#include "app/bot/BotRandom.h"

uint64_t BotRandom::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float BotRandom::Range(float lo, float hi) {
    // 24 bits fit a float exactly, keeping u below 1.
    const float u = static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24);
    return lo + (hi - lo) * u;
}
