#pragma once
// A looping fire on a torch or brazier: an orange body of flame tongues that rise, shrink and cool
// to red, an additive yellow-white core on top of it (additive light alone washes out against a
// daylight sky), rising spark streaks, and a flicker of the whole fire. It lights `firstDelay` seconds
// of game time after it wakes, then goes out and lights again every `period` seconds. Going out stops
// new flames; those already burning finish their short lives, so the fire dies down instead of
// vanishing. Its whoosh is heard only while the running player passes it. Placed by level files
// through the "Flame" template (see docs/levels.md).
#include "platform/Component.h"
#include "platform/fx/ParticleTypes.h"

#include <glm/glm.hpp>

namespace engine {
class ParticleEmitter;
class AudioSource;
} // namespace engine

class Flame : public engine::Component {
public:
    /// Seconds of game time from waking to the first lighting. Default 1.
    float firstDelay = 1.0f;
    /// Seconds between switches (lit, out, lit, ...). Default 2.
    float period = 2.0f;
    /// Scale of the fire: 1 is a torch flame about 0.7 units tall. Default 1.
    float size = 1.0f;
    /// 0: a torch (post and cup), 1: a brazier (a wide bowl on legs, a bigger fire). Default 0.
    int stand = 0;

    void Reflect(engine::FieldVisitor& v) override;
    void CheckFields(engine::FieldChecks& c) override;

    bool lit() const { return lit_; }
    /// Times the fire has switched (on or off) since it woke.
    int switchCount() const { return switches_; }

    /// The look of the flame body, its glowing core and the sparks for a fire of `scale`.
    static engine::ParticleEmitterDef BodyDef(float scale);
    static engine::ParticleEmitterDef CoreDef(float scale);
    static engine::ParticleEmitterDef SparkDef(float scale);

protected:
    void Awake() override;
    void Update() override;

private:
    void SetLit(bool lit);
    /// Whether a lighting is heard: during a run, with the player near this fire.
    bool Audible() const;

    engine::ParticleEmitter* body_ = nullptr;
    engine::ParticleEmitter* core_ = nullptr;
    engine::ParticleEmitter* sparks_ = nullptr;
    engine::AudioSource* sound_ = nullptr;
    double elapsed_ = 0.0, nextSwitch_ = 0.0;
    float flickerPhase_ = 0.0f;
    int switches_ = 0;
    bool lit_ = false;
};
