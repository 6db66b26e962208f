#pragma once
// The plain data of the particle facility: how an emitter looks and moves (ParticleEmitterDef, with
// defaults), curves over a particle's life, and the backend-free draw list the renderer uploads.
#include <algorithm>
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <initializer_list>
#include <utility>
#include <vector>

namespace engine {

/// How a particle's colour meets what is behind it.
enum class ParticleBlend {
    /// Adds light: fire, sparks, glows. Order does not matter; alpha scales the light added.
    ADDITIVE,
    /// Covers what is behind: smoke, dust. Drawn back to front, before the additive particles.
    ALPHA,
};

/// Where live particles live.
enum class ParticleSpace {
    /// Left behind where they were emitted: smoke trails, puffs, sparks. The default.
    WORLD,
    /// Carried along with the emitter's object (a torch flame on a moving platform).
    LOCAL,
};

/// A value over a particle's life, t in 0..1, as up to 4 keys joined by straight lines. Before the
/// first key the first value holds, after the last the last. Keys must be given in rising t.
template <class T> struct LifeCurve {
    static constexpr int MAX_KEYS = 4;
    std::array<std::pair<float, T>, MAX_KEYS> keys{};
    int count = 0;

    LifeCurve() = default;
    LifeCurve(std::initializer_list<std::pair<float, T>> list) {
        for (const auto& k : list) {
            if (count == MAX_KEYS) break;
            keys[static_cast<size_t>(count++)] = k;
        }
    }
    /// A value that stays the same all life long.
    static LifeCurve Constant(const T& v) { return LifeCurve{{0.0f, v}}; }

    T Evaluate(float t) const {
        if (count == 0) return T{};
        if (t <= keys[0].first) return keys[0].second;
        for (int i = 1; i < count; ++i) {
            const auto& a = keys[static_cast<size_t>(i - 1)];
            const auto& b = keys[static_cast<size_t>(i)];
            if (t <= b.first) {
                const float span = b.first - a.first;
                const float f = span > 1e-6f ? (t - a.first) / span : 1.0f;
                return a.second + (b.second - a.second) * f;
            }
        }
        return keys[static_cast<size_t>(count - 1)].second;
    }
};

/// Everything an emitter needs; copy one, change what differs, hand it to Particles::CreateEmitter or
/// a ParticleEmitter component. Lengths in world units, times in seconds of game time.
struct ParticleEmitterDef {
    ParticleBlend blend = ParticleBlend::ADDITIVE;
    ParticleSpace space = ParticleSpace::WORLD;
    /// Most particles alive at once for this emitter; emission beyond it is dropped. Storage for them
    /// is taken when the emitter is made, never during a frame. 1..4096, default 64.
    int maxParticles = 64;
    /// Particles per second while emitting. Default 0 (bursts only).
    float rate = 0.0f;
    /// Particles per world unit the emitter travels while emitting, spread evenly along its path: a
    /// trail behind a moving object. Default 0.
    float ratePerMeter = 0.0f;
    /// Particles emitted at once by Play(). Default 0.
    int burstCount = 0;
    /// Life of each particle, drawn uniformly from [min, max]. Default 0.8 .. 1.2.
    float lifetimeMin = 0.8f, lifetimeMax = 1.2f;
    /// Particles start uniformly inside this box (half extents) around the emitter, in its frame.
    glm::vec3 spawnBox{0.0f};
    /// Start velocity in the emitter's frame plus a uniform random part in [-velocityRandom,
    /// +velocityRandom] per axis. Default (0, 1, 0) with no random part.
    glm::vec3 velocity{0.0f, 1.0f, 0.0f};
    glm::vec3 velocityRandom{0.0f};
    /// Share of the emitter's own velocity given to new world-space particles (0 .. 1). Default 0.
    float inheritVelocity = 0.0f;
    /// Constant acceleration (gravity < 0, buoyancy > 0 in y): in world axes for WORLD particles, in
    /// the emitter's frame for LOCAL ones. Default 0.
    glm::vec3 acceleration{0.0f};
    /// Velocity lost per second, as a fraction (1 halves it in about a second). Default 0.
    float drag = 0.0f;
    /// Colour (linear 0..1, alpha = opacity or, for ADDITIVE, brightness) and size (full width, world
    /// units) over life. Defaults: white fading out, 0.3 wide.
    LifeCurve<glm::vec4> color{{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}};
    LifeCurve<float> size = LifeCurve<float>::Constant(0.3f);
    /// Each particle's size is multiplied by a factor drawn from [min, max]. Default 1 .. 1.
    float sizeRandomMin = 1.0f, sizeRandomMax = 1.0f;
    /// Streaks: the billboard is stretched along the particle's motion by its speed times this many
    /// seconds (0, the default, keeps it square). Sparks use about 0.03.
    float stretch = 0.0f;
};

/// One corner of a billboard, in world space.
struct ParticleVertex {
    glm::vec3 position;
    glm::vec2 corner; ///< -1..1 across the billboard; the shader rounds it into a soft disc
    uint8_t rgba[4];  ///< linear colour, alpha as in ParticleEmitterDef::color
};

/// What the renderer draws for the particles of one frame: the ALPHA billboards first (back to front),
/// then the ADDITIVE ones. Cleared and refilled each frame; capacity is kept.
struct ParticleDrawList {
    std::vector<ParticleVertex> vertices;
    std::vector<uint32_t> indices;
    /// Indices [0, alphaIndexCount) are ALPHA, the rest ADDITIVE.
    uint32_t alphaIndexCount = 0;
    void Clear() {
        vertices.clear();
        indices.clear();
        alphaIndexCount = 0;
    }
    uint32_t additiveIndexCount() const { return static_cast<uint32_t>(indices.size()) - alphaIndexCount; }
};

} // namespace engine
