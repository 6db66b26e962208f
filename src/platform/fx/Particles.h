#pragma once
// The particle facility: pooled camera-facing billboards for fire, sparks, smoke and trails.
//
// Usage from gameplay (through the component, which owns its emitter):
//   auto& fx = obj.AddComponent<ParticleEmitter>(def);   // def: a ParticleEmitterDef
//   fx.Play();            // start emitting (and emit def.burstCount at once)
//   fx.Burst(12);         // a one-off puff
//   fx.Stop();            // no new particles; the live ones finish their lives
//   fx.SetTint({1, .8f, .6f, 1});  // multiplies the colour of its particles (flicker)
// or straight on the facility, for emitters not tied to a component:
//   Particles& p = app.Service<Particles>();
//   ParticleEmitterId id = p.CreateEmitter(def);  p.SetEmitterTransform(id, matrix);  p.Burst(id, 8);
//   p.ReleaseEmitter(id);
//
// Rules:
// - Simulation runs once per frame in the AFTER_LATE_UPDATE phase (after every LateUpdate, so it sees
//   the frame's final transforms), on the scaled frame time: a time scale of 0 freezes particles.
//   Live particles age and move first, then the frame's new particles are emitted at age 0.
// - An emitter made for a component reads that component's transform each step; a released emitter
//   emits no more, its WORLD particles finish their lives and its LOCAL ones vanish at once.
// - Nothing here needs GL: headless runs simulate exactly as windowed ones (unless told that no frame
//   will be drawn, see SetDrawn), and the particles' own random generator (seeded from the App's
//   seed) leaves the game's random numbers untouched.
// - Memory: each emitter's particles live in storage sized by maxParticles when the emitter is made;
//   released emitters are recycled, storage kept, and a new emitter takes the free slot whose storage
//   fits it most closely (a new slot when none is big enough), so storage never ratchets up to the
//   largest emitter as the mix of emitters shifts: it stays at what the busiest moment of each size
//   needed. Stepping and building the draw list allocate nothing
//   once warm (the draw list keeps its capacity).
// - Handles carry a generation: a released or stale id is ignored by every call.
#include "platform/App.h"
#include "platform/fx/ParticleTypes.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

namespace engine {

class Transform;

/// An emitter of the facility; 0 is no emitter.
struct ParticleEmitterId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const ParticleEmitterId&) const = default;
};

class Particles : public Service {
public:
    explicit Particles(App& app);
    ~Particles() override;

    /// A new emitter, not emitting yet. Out-of-range fields of `def` are clamped, with a warning.
    ParticleEmitterId CreateEmitter(const ParticleEmitterDef& def);
    /// Stops the emitter for good; see the rules above for its live particles.
    void ReleaseEmitter(ParticleEmitterId id);
    /// Replaces the emitter's look and motion; live particles take the new curves at once.
    void SetEmitterDef(ParticleEmitterId id, const ParticleEmitterDef& def);
    /// Makes the emitter follow a transform (read every step) until released or set to nullptr. The
    /// transform must outlive that (the ParticleEmitter component detaches in its OnDestroy).
    void SetEmitterFollow(ParticleEmitterId id, const Transform* follow);
    /// Places an emitter that follows no transform. The first placement never draws a trail from the
    /// origin.
    void SetEmitterTransform(ParticleEmitterId id, const glm::mat4& localToWorld);
    /// Continuous emission (rate, ratePerMeter) on or off.
    void SetEmitting(ParticleEmitterId id, bool emitting);
    /// Emits `count` particles at the next step.
    void Burst(ParticleEmitterId id, int count);
    /// Multiplies the colour of the emitter's particles when drawn (1 = as authored).
    void SetTint(ParticleEmitterId id, const glm::vec4& tint);
    /// Multiplies rate and ratePerMeter (1 = as authored; 0 pauses continuous emission).
    void SetRateScale(ParticleEmitterId id, float scale);
    /// Removes the emitter's live particles at once.
    void Clear(ParticleEmitterId id);

    bool emitting(ParticleEmitterId id) const;
    /// Live particles of one emitter, or of all of them.
    int liveParticles(ParticleEmitterId id) const;
    int liveParticles() const;
    /// Emitters made and not yet recycled (a released emitter counts until its last particle dies).
    int emitterCount() const;
    /// Particles the storage of every slot, used or free, has room for (memory held, for soak checks).
    size_t reservedParticles() const;

    /// Off for a run none of whose frames will ever be drawn (headless, with no picture to take):
    /// emitters are still made, set and released as usual, but none emits, so stepping costs nothing and
    /// liveParticles() is 0. Nothing in the game reads particles back, so the run plays the same. On by
    /// default; switching it off drops the live particles.
    void SetDrawn(bool drawn);
    bool drawn() const { return drawn_; }

    /// Advances every emitter by `dt` seconds; the frame hook calls it with the scaled frame time.
    void Step(float dt);
    /// Camera-facing billboards of every live particle, for a camera at `cameraPos` whose right, up
    /// and forward axes are the given unit vectors. ALPHA ones are sorted far to near.
    void BuildDrawList(const glm::vec3& cameraPos, const glm::vec3& right, const glm::vec3& up,
                       const glm::vec3& forward, ParticleDrawList& out);

private:
    struct Particle {
        glm::vec3 position; // world or emitter-local, as the emitter's space says
        glm::vec3 velocity;
        float age, life, sizeScale;
    };
    struct Emitter {
        ParticleEmitterDef def;
        std::vector<Particle> particles; // capacity def.maxParticles
        glm::mat4 matrix{1.0f};
        glm::vec3 previousPosition{0.0f};
        glm::vec3 velocity{0.0f};
        glm::vec4 tint{1.0f};
        const Transform* follow = nullptr;
        float rateScale = 1.0f;
        float rateCarry = 0.0f, distanceCarry = 0.0f;
        int pendingBurst = 0;
        uint32_t generation = 1;
        bool inUse = false, released = false, emitting = false, placed = false;
    };
    struct SortKey {
        float distance;
        uint32_t emitter, particle;
    };

    Emitter* Find(ParticleEmitterId id);
    void Recycle(uint32_t slot);
    /// Removes from the free list and answers the free slot with the least storage that holds `need`.
    std::optional<uint32_t> TakeFittingSlot(size_t need);
    const Emitter* Find(ParticleEmitterId id) const;
    static ParticleEmitterDef Sanitised(const ParticleEmitterDef& def);
    void Spawn(Emitter& e, const glm::vec3& at, float ageOffset);
    void AppendBillboard(const Emitter& e, const Particle& p, const glm::vec3& cameraPos,
                         const glm::vec3& right, const glm::vec3& up, const glm::vec3& forward,
                         ParticleDrawList& out) const;

    Random random_;
    std::vector<Emitter> emitters_; // slot i has id (generation << 16 | i + 1)
    std::vector<uint32_t> freeSlots_;
    std::vector<SortKey> sortKeys_;
    bool drawn_ = true;
};

} // namespace engine
