#include "track/Flame.h"

#include "core/GameStatus.h"
#include "core/MainGameManager.h"
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/fx/ParticleEmitter.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

using engine::GameObject;
using engine::ParticleEmitterDef;
namespace mb = engine::MeshBuilder;

namespace {

constexpr float kMinPeriod = 0.05f;
/// How far along the track, either way, a fire lighting is heard from the player.
constexpr float kHearingDistance = 12.0f;
/// Height of the fire's base above the object: the top of the torch's cup or the brazier's bowl.
constexpr float kTorchTop = 1.32f, kBrazierTop = 0.78f;

// The mesh is built on the first call and its handle is shared by every torch after that, so
// nothing specific to one flame may go into it.
engine::MeshHandle TorchModel() {
    static const engine::MeshHandle mesh = [] {
        // Both cylinders are raised by half their height (0.6 for 1.2, 0.04 for 0.08), which rests
        // them on y 0. The half turn about x points the cone downwards to form the cup.
        const engine::MeshPart parts[] = {
            {mb::Cylinder(0.05f, 1.2f, 8),
             glm::translate(glm::mat4(1.0f), {0.0f, 0.6f, 0.0f}),
             {0.42f, 0.27f, 0.16f, 1.0f}},
            {mb::Cylinder(0.09f, 0.08f, 8),
             glm::translate(glm::mat4(1.0f), {0.0f, 0.04f, 0.0f}),
             {0.3f, 0.3f, 0.33f, 1.0f}},
            {mb::Cone(0.16f, 0.18f, 10),
             glm::rotate(glm::translate(glm::mat4(1.0f), {0.0f, 1.25f, 0.0f}), glm::pi<float>(),
                         glm::vec3(1, 0, 0)),
             {0.3f, 0.3f, 0.33f, 1.0f}},
            {mb::Sphere(0.1f, 8),
             glm::translate(glm::mat4(1.0f), {0.0f, 1.3f, 0.0f}),
             {0.2f, 0.08f, 0.04f, 1.0f}},
        };
        return mb::Merge(parts);
    }();
    return mesh;
}

// Built once and shared in the same way as the torch mesh.
engine::MeshHandle BrazierModel() {
    static const engine::MeshHandle mesh = [] {
        const glm::vec4 iron{0.26f, 0.26f, 0.3f, 1.0f};
        std::vector<engine::MeshPart> parts;
        for (int i = 0; i < 3; ++i) {
            // The three legs stand 120 degrees apart, each 0.22 from the middle.
            const float a = glm::two_pi<float>() * static_cast<float>(i) / 3.0f;
            glm::mat4 leg = glm::translate(glm::mat4(1.0f), {0.22f * std::cos(a), 0.3f, 0.22f * std::sin(a)});
            // The axis is horizontal and at right angles to the leg's direction, so each leg's top
            // leans outwards by 0.25 radians. For a = 0 the top moves towards +x, to about 0.30,
            // and the foot to about 0.14. The tilted half length is still about 0.3 high, so the
            // feet stay near y 0.
            leg = glm::rotate(leg, 0.25f, glm::vec3(std::sin(a), 0.0f, -std::cos(a)));
            parts.push_back({mb::Cylinder(0.035f, 0.62f, 6), leg, iron});
        }
        parts.push_back({mb::Cone(0.42f, 0.26f, 14),
                         glm::rotate(glm::translate(glm::mat4(1.0f), {0.0f, 0.66f, 0.0f}), glm::pi<float>(),
                                     glm::vec3(1, 0, 0)),
                         iron});
        parts.push_back({mb::Cylinder(0.36f, 0.06f, 14),
                         glm::translate(glm::mat4(1.0f), {0.0f, 0.76f, 0.0f}),
                         {0.25f, 0.09f, 0.04f, 1.0f}});
        return mb::Merge(parts);
    }();
    return mesh;
}

} // namespace

// These limits and defaults are repeated in Awake, so a change here must be made there too.
void Flame::CheckFields(engine::FieldChecks& c) {
    c.Range("firstDelay", firstDelay, 0.0f, 3600.0f, 1.0f);
    c.Range("period", period, kMinPeriod, 3600.0f, 2.0f);
    c.Range("size", size, 0.1f, 10.0f, 1.0f);
    c.Range("stand", stand, 0, 1, 0);
}

void Flame::Reflect(engine::FieldVisitor& v) {
    v.Field("firstDelay", firstDelay);
    v.Field("period", period);
    v.Field("size", size);
    v.Field("stand", stand);
}

ParticleEmitterDef Flame::BodyDef(float scale) {
    ParticleEmitterDef d;
    d.blend = engine::ParticleBlend::ALPHA;
    // The fire stays on its torch even if the torch moves (a platform, a swinging arm).
    d.space = engine::ParticleSpace::LOCAL;
    // Room for the busiest moment: 50 a second, times a rate scale of up to about 1.21, times 0.6
    // s of life gives about 36 live particles. Raising the rate or the lifetime means checking
    // this limit again.
    d.maxParticles = 48;
    d.rate = 50.0f;
    d.lifetimeMin = 0.35f;
    d.lifetimeMax = 0.6f;
    d.spawnBox = glm::vec3(0.08f, 0.02f, 0.08f) * scale;
    d.velocity = glm::vec3(0.0f, 0.9f, 0.0f) * scale;
    d.velocityRandom = glm::vec3(0.12f, 0.25f, 0.12f) * scale;
    d.acceleration = glm::vec3(0.0f, 1.2f, 0.0f) * scale; // hot gas rises faster as it goes
    d.drag = 1.5f;
    // Alpha starts and ends at 0, so tongues fade in and out instead of popping.
    d.color = {{0.0f, {1.0f, 0.75f, 0.2f, 0.0f}},
               {0.12f, {1.0f, 0.6f, 0.1f, 0.95f}},
               {0.55f, {0.95f, 0.3f, 0.05f, 0.8f}},
               {1.0f, {0.55f, 0.1f, 0.03f, 0.0f}}};
    d.size = {{0.0f, 0.42f * scale}, {0.35f, 0.36f * scale}, {1.0f, 0.08f * scale}};
    d.sizeRandomMin = 0.75f;
    d.sizeRandomMax = 1.2f;
    return d;
}

// Starts from the body's definition, so space, motion, drag and size variation follow any change
// made there. The shorter life and smaller spawn box keep the core low and inside the body.
ParticleEmitterDef Flame::CoreDef(float scale) {
    ParticleEmitterDef d = BodyDef(scale);
    d.blend = engine::ParticleBlend::ADDITIVE;
    d.maxParticles = 32;
    d.rate = 40.0f;
    d.lifetimeMin = 0.2f;
    d.lifetimeMax = 0.4f;
    d.spawnBox = glm::vec3(0.05f, 0.02f, 0.05f) * scale;
    d.color = {{0.0f, {1.0f, 0.95f, 0.75f, 0.0f}},
               {0.15f, {1.0f, 0.9f, 0.5f, 0.9f}},
               {1.0f, {1.0f, 0.55f, 0.15f, 0.0f}}};
    d.size = {{0.0f, 0.26f * scale}, {1.0f, 0.1f * scale}};
    return d;
}

ParticleEmitterDef Flame::SparkDef(float scale) {
    ParticleEmitterDef d;
    d.blend = engine::ParticleBlend::ADDITIVE;
    // Sparks fly free of the torch and drift off.
    d.space = engine::ParticleSpace::WORLD;
    d.maxParticles = 24;
    d.rate = 7.0f;
    d.lifetimeMin = 0.6f;
    d.lifetimeMax = 1.2f;
    d.spawnBox = glm::vec3(0.06f, 0.05f, 0.06f) * scale;
    d.velocity = glm::vec3(0.0f, 1.6f, 0.0f) * scale;
    d.velocityRandom = glm::vec3(0.5f, 0.6f, 0.5f) * scale;
    // Unlike the velocities, this upward pull does not grow with the scale.
    d.acceleration = glm::vec3(0.0f, 0.4f, 0.0f);
    d.drag = 0.8f;
    d.color = {{0.0f, {1.0f, 0.9f, 0.5f, 1.0f}},
               {0.7f, {1.0f, 0.5f, 0.1f, 0.9f}},
               {1.0f, {0.9f, 0.2f, 0.05f, 0.0f}}};
    d.size = engine::LifeCurve<float>::Constant(0.045f * scale);
    d.stretch = 0.05f;
    return d;
}

void Flame::Awake() {
    CheckOwnFields(); // a period of zero would switch the fire every frame
    engine::World& w = gameObject().world();
    GameObject* model = w.CreateObject(stand == 1 ? "Brazier" : "Torch", &transform());
    // Made only if drawn: a headless run never builds the stand's model.
    const engine::MeshRecipe look{[](int brazier) { return brazier ? BrazierModel() : TorchModel(); }, stand};
    auto& r = model->AddComponent<engine::MeshRenderer>(look);
    r.castShadows = true;
    const float fire = size * (stand == 1 ? 1.8f : 1.0f);
    GameObject* base = w.CreateObject("Fire", &transform());
    base->transform().SetLocalPosition({0.0f, stand == 1 ? kBrazierTop : kTorchTop, 0.0f});
    body_ = &base->AddComponent<engine::ParticleEmitter>(BodyDef(fire), false);
    core_ = &base->AddComponent<engine::ParticleEmitter>(CoreDef(fire), false);
    sparks_ = &base->AddComponent<engine::ParticleEmitter>(SparkDef(fire), false);
    sound_ = &base->AddComponent<engine::AudioSource>(engine::AudioClips::Get("whoosh"));
    sound_->SetVolume(0.12f);
    // Each fire flickers in its own rhythm; the transform makes it repeat from run to run.
    const glm::vec3 p = transform().position();
    flickerPhase_ = std::fmod(std::abs(p.x * 12.9898f + p.z * 78.233f), 6.2831853f);
    elapsed_ = 0.0;
    nextSwitch_ = firstDelay;
}

void Flame::SetLit(bool lit) {
    if (lit == lit_) return;
    lit_ = lit;
    ++switches_;
    if (lit) {
        for (engine::ParticleEmitter* e : {body_, core_, sparks_})
            e->Play();
        sparks_->Burst(6);
        if (Audible()) sound_->Play();
    } else {
        for (engine::ParticleEmitter* e : {body_, core_, sparks_})
            e->Stop();
    }
}

bool Flame::Audible() const {
    // A row of torches lighting together would whoosh every few seconds over the panels of an idle
    // screen; only the fires the running player passes are heard.
    if (!GameStatus::LevelStart() || GameStatus::LevelEnd()) return false;
    const MainGameManager* game = MainGameManager::Find();
    const engine::GameObject* player = game ? game->playerTransform.Get() : nullptr;
    if (!player) return false;
    return std::abs(player->transform().position().z - transform().position().z) <= kHearingDistance;
}

void Flame::Update() {
    elapsed_ += engine::DeltaTime();
    // A long frame may cross several switches; each one counts.
    while (elapsed_ >= nextSwitch_) {
        SetLit(!lit_);
        nextSwitch_ += period;
    }
    // The flicker only tints and paces the particles; it is worked out afresh each drawn frame.
    if (!lit_ || !engine::App::Get().drawn()) return;
    // The flicker runs from 0.62 to 1.02. That gives the body a rate scale of about 1.05 to 1.21
    // and the core one of about 1.07 to 1.31.
    const float t = static_cast<float>(elapsed_) + flickerPhase_;
    // Two unrelated sines and a fast ripple: a fire breathes rather than blinks.
    const float flicker =
        0.82f + 0.1f * std::sin(t * 7.3f) + 0.06f * std::sin(t * 17.9f + 1.3f) + 0.04f * std::sin(t * 31.0f);
    core_->SetTint(glm::vec4(1.0f, 0.9f + 0.1f * flicker, 0.85f + 0.15f * flicker, flicker));
    body_->SetRateScale(0.8f + 0.4f * flicker);
    core_->SetRateScale(0.7f + 0.6f * flicker);
}
