#pragma once
// A puff of grey smoke that a contact starts: a soldier stack, the player or anything else with a
// physics body entering the smoke's trigger volume (a landing spot after a jump, a wall's foot), or a
// call to Puff() from gameplay (a wall breaking). A touch puffs where the toucher stands, at most once
// per `cooldown`, so a crowd landing together makes one cloud, not a solid wall.
// Placed by level files through the "Smoke" template (see docs/levels.md).
#include "platform/Component.h"
#include "platform/fx/ParticleTypes.h"

#include <glm/glm.hpp>

namespace engine {
class ParticleEmitter;
class BoxCollider;
} // namespace engine

class Smoke : public engine::Component {
public:
    /// Size of the trigger volume (x across, y up, z along the track), world units. Default 4 x 1.5 x 1.
    glm::vec3 size{4.0f, 1.5f, 1.0f};
    /// Particles per puff. Default 14.
    int puffParticles = 14;
    /// Scale of the puff: 1 is a cloud about 1.2 units wide. Default 1.
    float scale = 1.0f;
    /// Seconds of game time before a new contact puffs again. Default 0.25.
    float cooldown = 0.25f;

    void Reflect(engine::FieldVisitor& v) override;
    void CheckFields(engine::FieldChecks& c) override;

    /// A puff at a world position (at the smoke's own height when `atGround`).
    void Puff(const glm::vec3& worldPosition, bool atGround = true);
    /// Puffs so far (tests and the state dump).
    int puffCount() const { return puffs_; }
    int liveParticles() const;

    static engine::ParticleEmitterDef PuffDef(float scale);

    void OnContactBegin(engine::Collider& other) override;

protected:
    void Awake() override;
    void Update() override;

private:
    engine::ParticleEmitter* emitter_ = nullptr;
    engine::BoxCollider* volume_ = nullptr;
    double now_ = 0.0, lastPuff_ = -1e9;
    int puffs_ = 0;
};
