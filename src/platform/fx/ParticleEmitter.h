#pragma once
// A particle emitter on a scene object: particles start at the object's transform (read after every
// LateUpdate) and, in LOCAL space, move with it. The emitter belongs to the Particles facility and the
// component drives it:
// - Awake makes the emitter; OnEnable plays it when playOnEnable is set (the default).
// - OnDisable stops emission and, for LOCAL space, removes the live particles (a deactivated object
//   is not drawn); WORLD particles already emitted finish their lives where they are.
// - OnDestroy releases the emitter, with the same rule for its live particles.
#include "platform/Component.h"
#include "platform/fx/Particles.h"

namespace engine {

class ParticleEmitter : public Component {
public:
    ParticleEmitter() = default;
    explicit ParticleEmitter(const ParticleEmitterDef& d) : def_(d) {}

    /// Start emitting when enabled (the default) or wait for Play().
    bool playOnEnable = true;

    /// Continuous emission on, plus def.burstCount particles at once.
    void Play();
    /// Continuous emission off; live particles finish their lives.
    void Stop();
    /// `count` particles at once at the next step, whether emitting or not.
    void Burst(int count);
    /// Removes the live particles.
    void Clear();
    /// Multiplies the colour of this emitter's particles (1 = as authored); flicker and fades.
    void SetTint(const glm::vec4& tint);
    /// Multiplies the continuous rates (1 = as authored).
    void SetRateScale(float scale);
    /// Replaces the look and motion; live particles take the new curves at once.
    void SetDef(const ParticleEmitterDef& d);
    const ParticleEmitterDef& def() const { return def_; }

    bool isEmitting() const;
    int liveParticles() const;
    ParticleEmitterId id() const { return id_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Particles* facility_ = nullptr;
    ParticleEmitterDef def_;
    ParticleEmitterId id_;
};

} // namespace engine
