/*
 * Draws repeatable random numbers: Seed fills four state words from one number, Next steps them,
 * and the whole numbers, floats and rotations are derived from its output. All draws share that
 * state, so adding, removing or reordering one shifts what later draws return for the same seed.
 */
#include "platform/Random.h"

#include <cmath>

namespace engine {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
} // namespace

void Random::Seed(uint64_t seed) {
    seed_ = seed;
    uint64_t x = seed;
    // The generator would stay at zero forever from an all-zero state. SplitMix gives four
    // different words for any seed, 0 included, so that cannot arise.
    for (auto& s : state_)
        s = SplitMix(x);
}

uint64_t Random::Next() { // xoshiro256**
    const uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range uses up no draw.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, because a range from -2147483648 to 2147483647 spans 4294967295, which
    // overflows an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(Next() % span));
}

float Random::Value() {
    // The top 24 bits fit a float exactly; the largest, 16777215, divided by itself gives exactly
    // 1.
    return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

glm::quat Random::RotationUniform() {
    // Shoemake's method: uniform over the unit quaternions.
    const float u1 = Value(), u2 = Value() * 6.28318530718f, u3 = Value() * 6.28318530718f;
    const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return glm::normalize(glm::quat(b * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
}

} // namespace engine
