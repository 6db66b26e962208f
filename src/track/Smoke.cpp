#include "track/Smoke.h"

#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/fx/ParticleEmitter.h"
#include "platform/physics/BoxCollider.h"

using engine::ParticleEmitterDef;

void Smoke::CheckFields(engine::FieldChecks& c) {
    c.Range("size", size, 0.01f, 100.0f, glm::vec3(1.0f));
    c.Range("puffParticles", puffParticles, 1, 96, 14);
    c.Range("scale", scale, 0.1f, 10.0f, 1.0f);
    c.Range("cooldown", cooldown, 0.0f, 60.0f, 0.25f);
}

void Smoke::Reflect(engine::FieldVisitor& v) {
    v.Field("size", size);
    v.Field("puffParticles", puffParticles);
    v.Field("scale", scale);
    v.Field("cooldown", cooldown);
}

ParticleEmitterDef Smoke::PuffDef(float s) {
    ParticleEmitterDef d;
    d.blend = engine::ParticleBlend::ALPHA;
    // A cloud stays where it rose even when the runner has gone on.
    d.space = engine::ParticleSpace::WORLD;
    d.maxParticles = 96;
    d.lifetimeMin = 0.7f;
    d.lifetimeMax = 1.3f;
    d.spawnBox = glm::vec3(0.35f, 0.05f, 0.35f) * s;
    d.velocity = glm::vec3(0.0f, 0.7f, 0.0f) * s;
    d.velocityRandom = glm::vec3(1.6f, 0.5f, 1.6f) * s;
    d.acceleration = glm::vec3(0.0f, 0.5f, 0.0f);
    d.drag = 3.0f; // a quick burst out, then a slow drift
    d.color = {{0.0f, {0.86f, 0.84f, 0.8f, 0.0f}},
               {0.1f, {0.82f, 0.8f, 0.77f, 0.75f}},
               {0.6f, {0.7f, 0.69f, 0.68f, 0.45f}},
               {1.0f, {0.64f, 0.64f, 0.64f, 0.0f}}};
    d.size = {{0.0f, 0.35f * s}, {0.3f, 0.75f * s}, {1.0f, 1.15f * s}};
    d.sizeRandomMin = 0.7f;
    d.sizeRandomMax = 1.3f;
    return d;
}

void Smoke::Awake() {
    CheckOwnFields(); // a puff past the emitter's room would be cut short
    // The volume and the puff emitter come with the "Smoke" template; code that adds a Smoke by hand
    // gets a puff emitter here and no volume (it calls Puff itself).
    volume_ = gameObject().GetComponent<engine::BoxCollider>();
    if (volume_) {
        volume_->isTrigger = true;
        volume_->size = size;
        volume_->center = {0.0f, size.y * 0.5f, 0.0f};
    }
    // On a child, so moving it to a puff's spot leaves the trigger volume where it was placed.
    engine::GameObject* puff = gameObject().world().CreateObject("Puff", &transform());
    emitter_ = &puff->AddComponent<engine::ParticleEmitter>(PuffDef(scale), false);
}

void Smoke::Update() {
    now_ += engine::DeltaTime();
}

void Smoke::Puff(const glm::vec3& worldPosition, bool atGround) {
    if (!emitter_) return;
    glm::vec3 at = worldPosition;
    if (atGround) at.y = transform().position().y;
    // The emitter bursts where it stands at the next step: move it there first. Live particles are in
    // world space, so earlier puffs stay where they rose.
    emitter_->transform().SetPosition(at);
    emitter_->Burst(puffParticles);
    lastPuff_ = now_;
    ++puffs_;
}

int Smoke::liveParticles() const {
    return emitter_ ? emitter_->liveParticles() : 0;
}

void Smoke::OnContactBegin(engine::Collider& other) {
    if (now_ - lastPuff_ < cooldown) return;
    Puff(other.transform().position());
}
