#pragma once
// The one seeded generator of the game: a headless run with a fixed seed repeats exactly.
// Our own distributions (not <random>'s) so that a seed gives the same game on every standard library.
#include <cstdint>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    /// Whole number in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    /// Float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    /// Float in [0, 1].
    float Value();
    /// A rotation drawn uniformly from all rotations.
    glm::quat RotationUniform();

private:
    uint64_t Next();
    uint64_t state_[4]{};
    uint64_t seed_ = 1;
};

} // namespace engine
