// Templates of the fight after the merge table, and the pools that hand out its projectiles and
// effects.
//
// Index:
//   parts                    colours, painted meshes, sounds, trigger volumes, world boards and labels
//   projectiles              the fifteen tiers' bullets: their kind, their trail, their model
//   effects                  the bursts of the pools: puff, hit sparks, money
//   fire gates               the rate and range gates the attacker shoots up
//   targets                  the standard, jump and gold targets
//   walls and the sandbag    bricks and planks that break under fire, the sandbag that dents
//   registration             RegisterCombatTemplates, AddCombatPools
#include "content/CombatTemplates.h"

#include "content/Layers.h"
#include "content/ProjectileModels.h"
#include "platform/Resources.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/fx/ParticleEmitter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/DeformableMeshRenderer.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "soldiers/BaseBullet.h"
#include "soldiers/EffectBurst.h"
#include "soldiers/ParticleManager.h"
#include "soldiers/PoolManager.h"
#include "track/BreakableWall.h"
#include "track/FireGate.h"
#include "track/GoldTarget.h"
#include "track/HealtBar.h"
#include "track/JumpTarget.h"
#include "track/SandWach.h"
#include "track/StandartTarget.h"

#include <glm/gtc/matrix_transform.hpp>
#include <string>

using engine::GameObject;
using engine::Transform;
using engine::World;
namespace mb = engine::MeshBuilder;

namespace {

constexpr float kCanvasScale = 0.01f; // world units per canvas unit

// Takes 0xRRGGBB and returns opaque colour in the 0 to 1 range: 0xd7262e gives 215/255, 38/255 and
// 46/255, about 0.84, 0.15 and 0.18. Alpha is fixed at 1, so a see-through colour has to be
// written as a vec4.
glm::vec4 Rgb(int hex) {
    return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, 1.0f};
}

/// `mesh` is a MeshHandle, or a MeshRecipe for a model made only if drawn.
template <class MeshOrRecipe>
GameObject* Paint(World& w, Transform& parent, const char* name, MeshOrRecipe mesh, const glm::vec3& at,
                  const glm::vec4& color, bool unlit = false) {
    GameObject* o = w.CreateObject(name, &parent);
    o->transform().SetLocalPosition(at);
    // The mesh is taken by value and moved on, so one function serves both a ready handle and a
    // recipe; which of them the renderer receives is settled by the template argument.
    auto& look = o->AddComponent<engine::MeshRenderer>(std::move(mesh), color);
    look.material.unlit = unlit;
    return o;
}

engine::AudioSource* Sound(GameObject& o, const char* clip) {
    return &o.AddComponent<engine::AudioSource>(engine::AudioClips::Get(clip));
}

// Adds a trigger box, which reports overlaps without blocking. Size and centre are in the object's
// local space, so a caller on a scaled object has to divide by that scale first, as BuildFireGate
// does.
engine::BoxCollider& Volume(GameObject& o, const glm::vec3& size, const glm::vec3& center) {
    auto& v = o.AddComponent<engine::BoxCollider>();
    v.isTrigger = true;
    v.size = size;
    v.center = center;
    return v;
}

/// A world-space canvas facing the camera (which looks along +z), `size` in canvas units, at `at`.
/// `parentScale` is the world scale of `parent`, so the canvas keeps one canvas unit = 0.01 world units.
GameObject* Board(World& w, Transform& parent, const glm::vec3& at, const glm::vec2& size,
                  float parentScale = 1.0f) {
    GameObject* o = w.CreateObject("Board", &parent);
    o->transform().SetLocalPosition(at);
    // Dividing by the parent's scale cancels it: under a parent scaled to 0.5 the board gets 0.02
    // locally, which is 0.01 in the world again. The parent scale must not be zero.
    o->transform().SetLocalScale(glm::vec3(kCanvasScale / parentScale));
    auto& canvas = o->AddComponent<engine::Canvas>();
    canvas.mode = engine::CanvasMode::WORLD;
    canvas.declutter = true;
    o->AddComponent<engine::UiRect>().sizeDelta = size;
    return o;
}

// `min` and `max` are fractions of the board, not canvas units, so the default pair fills it and a
// label follows the board's size. The caller gets the text back to keep as its value display or to
// adjust further.
engine::Text& Label(World& w, Transform& board, const char* name, const char* text, float fontSize,
                    const glm::vec2& min = {0, 0}, const glm::vec2& max = {1, 1}) {
    GameObject* o = w.CreateObject(name, &board);
    o->AddComponent<engine::UiRect>().Stretch(min, max);
    auto& t = o->AddComponent<engine::Text>(text, fontSize);
    t.SetBold(true);
    t.raycastTarget = false;
    t.outlineWidth = 4.0f;
    t.outlineColor = {0.08f, 0.1f, 0.2f, 1.0f};
    return t;
}

// Placed by fractions of the board in the same way as Label. Raycasts are off, so the picture
// takes no pointer input.
engine::Image& Picture(World& w, Transform& board, const char* name, const glm::vec4& color,
                       const glm::vec2& min = {0, 0}, const glm::vec2& max = {1, 1}) {
    GameObject* o = w.CreateObject(name, &board);
    o->AddComponent<engine::UiRect>().Stretch(min, max);
    auto& image = o->AddComponent<engine::Image>();
    image.color = color;
    image.raycastTarget = false;
    return image;
}

// --- projectiles -----------------------------------------------------------------------------------

template <class Kind> BaseBullet& AddKind(GameObject& o) {
    return o.AddComponent<Kind>();
}

// Chooses the bullet class for a tier; a tier not named in the switch flies as an ArrowBullet.
// Whatever is added here must derive from FlyingBullet, because BuildProjectile casts the result
// down to it without a check.
BaseBullet& AddBulletKind(GameObject& o, POOL_TYPE pool) {
    switch (pool) {
    case POOL_TYPE::STONE:
    case POOL_TYPE::AXE:
    case POOL_TYPE::THOR:
        return AddKind<Stone>(o);
    case POOL_TYPE::SPEAR:
    case POOL_TYPE::ZEUS:
    case POOL_TYPE::DEVIL:
        return AddKind<SpearBullet>(o);
    case POOL_TYPE::ROCKET:
        return AddKind<RpgBullet>(o);
    case POOL_TYPE::STARWARS:
        return AddKind<StarWarBullet>(o);
    default:
        return AddKind<ArrowBullet>(o);
    }
}

/// The trail some projectiles leave: smoke behind a rocket, a glow behind bolts of light and fire.
const engine::ParticleEmitterDef* TrailOf(POOL_TYPE pool) {
    // The definitions are static, so they are built on the first call and the pointer handed out
    // stays valid for the rest of the run. A null result means the projectile has no trail.
    static const engine::ParticleEmitterDef smoke = [] {
        engine::ParticleEmitterDef d;
        d.blend = engine::ParticleBlend::ALPHA;
        d.maxParticles = 96;
        // Emission goes by distance rather than time, so the spacing stays the same at any speed.
        // At 7 per metre, the cap of 96 covers about 13.7 metres of live smoke.
        d.ratePerMeter = 7.0f;
        d.lifetimeMin = 0.5f;
        d.lifetimeMax = 0.8f;
        d.velocity = {0.0f, 0.3f, 0.0f};
        d.velocityRandom = {0.25f, 0.15f, 0.25f};
        d.drag = 1.5f;
        // Keys run over a particle's life from 0 to 1. Alpha reaches 0 at the last key, so smoke
        // fades away instead of vanishing at once, while the size keys below let it spread to more
        // than three times its first width.
        d.color = {{0.0f, {0.95f, 0.93f, 0.9f, 0.85f}},
                   {0.5f, {0.75f, 0.75f, 0.75f, 0.5f}},
                   {1.0f, {0.6f, 0.6f, 0.6f, 0.0f}}};
        d.size = {{0.0f, 0.18f}, {1.0f, 0.6f}};
        d.sizeRandomMin = 0.8f;
        d.sizeRandomMax = 1.2f;
        return d;
    }();
    // One recipe for the three light trails, which differ only in colour. The tint stays the same
    // while alpha and size both fall, and the life of at most 0.18 seconds keeps the streak short.
    auto glow = [](glm::vec3 rgb) {
        engine::ParticleEmitterDef d;
        d.blend = engine::ParticleBlend::ADDITIVE;
        d.maxParticles = 48;
        d.ratePerMeter = 9.0f;
        d.lifetimeMin = 0.1f;
        d.lifetimeMax = 0.18f;
        d.velocity = glm::vec3(0.0f);
        d.velocityRandom = glm::vec3(0.15f);
        d.color = {{0.0f, glm::vec4(rgb, 0.9f)}, {1.0f, glm::vec4(rgb, 0.0f)}};
        d.size = {{0.0f, 0.22f}, {1.0f, 0.06f}};
        return d;
    };
    static const engine::ParticleEmitterDef laser = glow({1.0f, 0.25f, 0.2f});
    static const engine::ParticleEmitterDef lightning = glow({1.0f, 0.95f, 0.45f});
    static const engine::ParticleEmitterDef fire = glow({1.0f, 0.45f, 0.1f});
    switch (pool) {
    case POOL_TYPE::ROCKET:
        return &smoke;
    case POOL_TYPE::STARWARS:
        return &laser;
    case POOL_TYPE::ZEUS:
        return &lightning;
    case POOL_TYPE::DEVIL:
        return &fire;
    default:
        return nullptr;
    }
}

// Builds one pooled shot: the trigger volume, body and bullet script sit on the root, while the
// visible model and the trail are children. The model can therefore be turned without turning the
// trigger box.
GameObject* BuildProjectile(World& w, Transform& parent, POOL_TYPE pool) {
    GameObject* o = w.CreateObject(std::string("Projectile") + ProjectileName(pool), &parent);
    o->layer = layers::PROJECTILE;
    Volume(*o, {0.4f, 0.4f, 0.6f}, {0.0f, 0.0f, 0.1f});
    auto& body = o->AddComponent<engine::Rigidbody>();
    // Kinematic and without gravity, the body is not dropped or pushed by the physics step; the
    // shot moves only when code moves it.
    body.isKinematic = true;
    body.useGravity = false;
    // This cast is unchecked, so a bullet class that does not derive from FlyingBullet would
    // compile in AddBulletKind and then be undefined behaviour here.
    auto& bullet = static_cast<FlyingBullet&>(AddBulletKind(*o, pool));
    GameObject* model = Paint(w, o->transform(), "Model", ProjectileModelRecipe(pool), glm::vec3(0.0f),
                              glm::vec4(1.0f), ProjectileGlows(pool));
    model->GetComponent<engine::MeshRenderer>()->castShadows = false;
    // Set for every kind of bullet, not only the Stone class, whatever the field's name suggests.
    bullet.rotateStone = model;
    if (const engine::ParticleEmitterDef* trail = TrailOf(pool)) {
        GameObject* tail = w.CreateObject("Trail", &o->transform());
        // Shots fly towards +z, so -0.3 puts the emitter at the back end of the projectile.
        tail->transform().SetLocalPosition({0.0f, 0.0f, -0.3f});
        tail->AddComponent<engine::ParticleEmitter>(*trail);
        if (pool == POOL_TYPE::ROCKET) {
            // The rocket also burns at its tail; the smoke lingers behind it.
            engine::ParticleEmitterDef flame = *trail;
            // The flame starts as a copy of the smoke, so what is not set below carries over: the
            // cap of 96, the upward drift, the drag and the random size range. Changing the smoke
            // changes those for the flame too.
            flame.blend = engine::ParticleBlend::ADDITIVE;
            flame.ratePerMeter = 14.0f;
            // A flame particle lives at most 0.12 seconds against at least 0.5 for the smoke, so
            // the fire stays close to the tail while the smoke is left hanging.
            flame.lifetimeMin = 0.06f;
            flame.lifetimeMax = 0.12f;
            flame.acceleration = glm::vec3(0.0f);
            flame.color = {{0.0f, {1.0f, 0.9f, 0.5f, 1.0f}}, {1.0f, {1.0f, 0.35f, 0.05f, 0.0f}}};
            flame.size = {{0.0f, 0.28f}, {1.0f, 0.1f}};
            w.CreateObject("Flame", &tail->transform())->AddComponent<engine::ParticleEmitter>(flame);
        }
    }
    return o;
}

// --- effects ---------------------------------------------------------------------------------------

struct BurstLook {
    // The FxMoney registration fills this struct by position, so reordering the fields, above all
    // the five floats at the end, would silently swap their meanings there.
    const char* name;
    int pieces;
    engine::MeshHandle mesh;
    int colorA, colorB;
    float lifeTime, speed, gravity, swell, spin;
};

// Makes a burst from separate mesh pieces instead of an emitter. The pieces all start at the
// centre, and EffectBurst gets only the numbers of the motion; no list of pieces is handed to it,
// they are simply children of its object. Even pieces take colorB and odd ones colorA, so eight
// pieces split four and four.
GameObject* BuildBurst(World& w, Transform& parent, const BurstLook& look) {
    GameObject* o = w.CreateObject(look.name, &parent);
    auto& burst = o->AddComponent<EffectBurst>();
    burst.lifeTime = look.lifeTime;
    burst.speed = look.speed;
    burst.gravity = look.gravity;
    burst.swell = look.swell;
    burst.spin = look.spin;
    for (int i = 0; i < look.pieces; ++i) {
        GameObject* piece = Paint(w, o->transform(), "Piece", look.mesh, glm::vec3(0.0f),
                                  Rgb(i % 2 ? look.colorA : look.colorB), true);
        piece->GetComponent<engine::MeshRenderer>()->castShadows = false;
    }
    return o;
}

/// Smoke where a stack is lost or a target bursts: a soft grey cloud that swells and thins out.
GameObject* BuildPuff(World& w, Transform& parent) {
    GameObject* o = w.CreateObject("FxPuff", &parent);
    engine::ParticleEmitterDef d;
    d.blend = engine::ParticleBlend::ALPHA;
    d.maxParticles = 24;
    d.burstCount = 16;
    d.lifetimeMin = 0.45f;
    // Keep this below the 0.8 second life that AddCombatPools gives FxPuff; a longer value could
    // let the pool take the effect back while smoke is still visible.
    d.lifetimeMax = 0.75f;
    d.spawnBox = glm::vec3(0.25f);
    d.velocity = {0.0f, 0.9f, 0.0f};
    d.velocityRandom = {1.6f, 0.8f, 1.6f};
    d.drag = 2.5f;
    d.color = {{0.0f, {1.0f, 1.0f, 1.0f, 0.95f}},
               {0.6f, {0.88f, 0.88f, 0.9f, 0.6f}},
               {1.0f, {0.8f, 0.8f, 0.82f, 0.0f}}};
    d.size = {{0.0f, 0.35f}, {1.0f, 0.95f}};
    d.sizeRandomMin = 0.7f;
    d.sizeRandomMax = 1.3f;
    o->AddComponent<engine::ParticleEmitter>(d);
    return o;
}

/// Sparks where a projectile strikes: a white-hot flash and a spray of streaking embers.
GameObject* BuildHitSparks(World& w, Transform& parent) {
    GameObject* o = w.CreateObject("FxHit", &parent);
    engine::ParticleEmitterDef sparks;
    sparks.maxParticles = 32;
    sparks.burstCount = 18;
    sparks.lifetimeMin = 0.18f;
    // The longest spark fits inside the 0.4 seconds that AddCombatPools allows FxHit, so the two
    // values have to be changed together.
    sparks.lifetimeMax = 0.35f;
    sparks.velocity = {0.0f, 1.5f, -1.5f}; // back towards the shooter, as from a face struck
    sparks.velocityRandom = {4.0f, 3.0f, 3.0f};
    // Pulls the embers into an arc: one rising at 1.5 turns downwards after about 1.5 / 9 = 0.17
    // seconds, leaving drag aside, which is within its life.
    sparks.acceleration = {0.0f, -9.0f, 0.0f};
    sparks.drag = 1.0f;
    sparks.stretch = 0.035f;
    sparks.color = {{0.0f, {1.0f, 0.95f, 0.7f, 1.0f}},
                    {0.5f, {1.0f, 0.6f, 0.15f, 0.9f}},
                    {1.0f, {1.0f, 0.3f, 0.05f, 0.0f}}};
    sparks.size = {{0.0f, 0.09f}, {1.0f, 0.04f}};
    o->AddComponent<engine::ParticleEmitter>(sparks);
    engine::ParticleEmitterDef flash;
    flash.maxParticles = 2;
    flash.burstCount = 1;
    // Equal bounds give the flash a fixed life. It is over before the shortest-lived spark, so the
    // embers outlast it.
    flash.lifetimeMin = flash.lifetimeMax = 0.1f;
    flash.velocity = glm::vec3(0.0f);
    flash.color = {{0.0f, {1.0f, 0.95f, 0.8f, 1.0f}}, {1.0f, {1.0f, 0.7f, 0.3f, 0.0f}}};
    flash.size = {{0.0f, 0.5f}, {1.0f, 0.9f}};
    w.CreateObject("Flash", &o->transform())->AddComponent<engine::ParticleEmitter>(flash);
    return o;
}

// --- fire gates ------------------------------------------------------------------------------------

constexpr float kGateScale = 0.065f; // resting scale; a hit punches it to 0.07 and back
// Width and height are in world units at the resting scale, measured between post centres and from
// the ground to the lintel's centre.
constexpr float kGateWidth = 2.0f;
constexpr float kGateHeight = 2.3f;

// Shared by both gates; the Gate type has to offer `hitSound`, `images` and `valueText`, since
// they are filled in here.
template <class Gate>
GameObject* BuildFireGate(World& w, Transform& parent, const char* name, const char* caption) {
    GameObject* o = w.CreateObject(name, &parent);
    o->layer = layers::TRACK;
    o->transform().SetLocalScale(glm::vec3(kGateScale));
    auto& gate = o->AddComponent<Gate>();
    // The collider sits on the scaled root, so its world size is divided by the scale: 2.0 / 0.065
    // is about 30.8 local units, which the root shrinks back to 2.0. When a hit punches the root,
    // volume and frame grow together.
    const float inv = 1.0f / kGateScale;
    Volume(*o, glm::vec3(kGateWidth, kGateHeight, 0.4f) * inv,
           glm::vec3(0.0f, kGateHeight * 0.5f, 0.0f) * inv);
    gate.hitSound = Sound(*o, "gateTick");
    // The frame is built in world units under one holder that undoes the gate's scale.
    GameObject* art = w.CreateObject("Art", &o->transform());
    art->transform().SetLocalScale(glm::vec3(inv));
    const glm::vec4 post = Rgb(0xf2f2f2);
    for (float x : {-kGateWidth * 0.5f, kGateWidth * 0.5f}) {
        Paint(w, art->transform(), "Post", mb::RoundedBox({0.16f, kGateHeight, 0.16f}, 0.05f, 1),
              {x, kGateHeight * 0.5f, 0.0f}, post);
    }
    // The extra 0.16 is one post's thickness, so the lintel ends flush with the outer faces of the
    // posts, at 1.08 on either side.
    Paint(w, art->transform(), "Lintel", mb::RoundedBox({kGateWidth + 0.16f, 0.16f, 0.16f}, 0.05f, 1),
          {0.0f, kGateHeight, 0.0f}, post);
    // The board is 184 by 220 canvas units, or 1.84 by 2.2 world units; 1.84 is exactly the gap
    // between the inner faces of the posts. It hangs under the holder that undoes the gate's
    // scale, so the default parent scale of 1 is right.
    GameObject* board = Board(w, art->transform(), {0.0f, kGateHeight * 0.5f, -0.02f},
                              {kGateWidth * 100.0f - 16.0f, kGateHeight * 100.0f - 10.0f});
    // The order in `images` matters: the panel is entry 0 and the arrow entry 1.
    gate.images.emplace_back(&Picture(w, board->transform(), "Panel", glm::vec4(1.0f)));
    gate.images.emplace_back(
        &Picture(w, board->transform(), "Arrow", glm::vec4(1.0f), {0.3f, 0.06f}, {0.7f, 0.36f}));
    // The board is shared out by height: arrow from 0.06 to 0.36, value from 0.35 to 0.75, caption
    // from 0.74 to 0.96. Move one band and its neighbours need to follow.
    gate.valueText = &Label(w, board->transform(), "Value", "1", 96.0f, {0.0f, 0.35f}, {1.0f, 0.75f});
    // One line, shrunk to the board's width: wrapped, "FIRE RATE" ran down into the value.
    engine::Text& title =
        Label(w, board->transform(), "Caption", caption, 40.0f, {0.0f, 0.74f}, {1.0f, 0.96f});
    title.SetWrap(false);
    title.SetAutoShrink(true);
    return o;
}

// --- targets ---------------------------------------------------------------------------------------

/// A round board of rings on a post, facing the soldier; its value sits above it.
GameObject* TargetBoard(World& w, Transform& parent, int outer, int inner, float radius) {
    GameObject* model = w.CreateObject("Model", &parent);
    // The post's top, at 0.9, meets the lower edge of the board, whose centre is at 0.9 plus its
    // radius.
    Paint(w, model->transform(), "Post", mb::Cylinder(0.06f, 0.9f, 6), {0.0f, 0.45f, 0.08f}, Rgb(0x6b4423));
    const int colors[4] = {outer, 0xf4f4f4, inner, 0xf4f4f4};
    for (int ring = 0; ring < 4; ++ring) {
        // Each ring is smaller by 22 percent of the full radius: for 0.65 the radii are 0.65,
        // 0.507, 0.364 and 0.221. Each also sits 0.02 nearer the soldier, since discs of equal
        // thickness at one depth would share a front face and hide the pattern. The turn of 90
        // degrees about x makes the upright cylinders face along z.
        const float r = radius * (1.0f - 0.22f * static_cast<float>(ring));
        Paint(w, model->transform(), "Ring", mb::Cylinder(r, 0.08f, 16),
              {0.0f, 0.9f + radius, -0.02f * static_cast<float>(ring)}, Rgb(colors[ring]))
            ->transform()
            .SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    }
    // The bull is slightly thicker and nearer still, so its front at -0.14 stands clear of the
    // last ring's front at -0.10.
    Paint(w, model->transform(), "Bull", mb::Cylinder(radius * 0.16f, 0.1f, 12),
          {0.0f, 0.9f + radius, -0.09f}, Rgb(inner))
        ->transform()
        .SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    return model;
}

// The text starts as "0" and is only a placeholder until the target writes its value. The board
// measures 2.2 by 0.9 world units, centred at `height`.
engine::Text& ValueLabel(World& w, Transform& parent, float height) {
    GameObject* board = Board(w, parent, {0.0f, height, -0.1f}, {220.0f, 90.0f});
    return Label(w, board->transform(), "Value", "0", 72.0f);
}

GameObject* BuildStandartTarget(World& w, Transform& parent) {
    GameObject* o = w.CreateObject("StandartTarget", &parent);
    o->layer = layers::TRACK;
    auto& target = o->AddComponent<StandartTarget>();
    // The volume reaches as high as the board: 0.9 of post plus twice the 0.65 radius is 2.2.
    Volume(*o, {1.4f, 2.2f, 0.4f}, {0.0f, 1.1f, 0.0f});
    TargetBoard(w, o->transform(), 0xd7262e, 0xd7262e, 0.65f);
    target.targetValueText = &ValueLabel(w, o->transform(), 2.55f);
    target.hitSound = Sound(*o, "targetKnock");
    return o;
}

GameObject* BuildJumpTarget(World& w, Transform& parent) {
    GameObject* o = w.CreateObject("JumpTarget", &parent);
    o->layer = layers::TRACK;
    auto& target = o->AddComponent<JumpTarget>();
    Volume(*o, {1.2f, 2.4f, 0.4f}, {0.0f, 1.2f, 0.0f});
    // A blue board on a spring that keeps hopping, so it reads apart from the standing red one.
    GameObject* model = TargetBoard(w, o->transform(), 0x2b6fd6, 0xffc928, 0.55f);
    Paint(w, o->transform(), "Spring", mb::Cylinder(0.14f, 0.3f, 8), {0.0f, 0.15f, 0.08f}, Rgb(0x9aa3ab));
    // Only the model moves, up 0.45 in 0.4 seconds and back, without end. The trigger volume, the
    // spring and the value label belong to the root and stay still, so the target can be hit the
    // same way at any point of its hop.
    engine::Tweens::LocalMoveY(model->transform(), 0.45f, 0.4f)
        .SetEase(engine::Ease::OUT_QUAD)
        .SetLoops(-1, engine::LoopType::YOYO);
    target.targetValueText = &ValueLabel(w, o->transform(), 2.7f);
    target.hitSound = Sound(*o, "targetKnock");
    return o;
}

GameObject* BuildGoldTarget(World& w, Transform& parent) {
    GameObject* o = w.CreateObject("GoldTarget", &parent);
    o->layer = layers::TRACK;
    auto& target = o->AddComponent<GoldTarget>();
    Volume(*o, {1.2f, 2.2f, 0.4f}, {0.0f, 1.1f, 0.0f});
    // A stack of gold coins with a big coin on top.
    for (int i = 0; i < 5; ++i) {
        // Coins are 0.12 thick and 0.13 apart, which leaves a thin line between them; odd ones are
        // also slightly narrower and darker, so the stack reads as single coins.
        Paint(w, o->transform(), "Coin", mb::Cylinder(0.42f - 0.02f * static_cast<float>(i % 2), 0.12f, 14),
              {0.0f, 0.06f + 0.13f * static_cast<float>(i), 0.0f}, Rgb(i % 2 ? 0xe8b923 : 0xf7d354));
    }
    GameObject* big =
        Paint(w, o->transform(), "Face", mb::Cylinder(0.55f, 0.14f, 18), {0.0f, 1.35f, 0.0f}, Rgb(0xf7d354));
    big->transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    // The mark is a child of the turned coin, so its local z points up and down: it shows as 0.14
    // wide and 0.5 tall. Its depth of 0.2 lets it stand out 0.03 on both sides of the 0.14 thick
    // coin.
    Paint(w, big->transform(), "Mark", mb::Box({0.14f, 0.2f, 0.5f}), {0.0f, 0.0f, 0.0f}, Rgb(0xc9961a));
    target.hitSound = Sound(*o, "coin");
    return o;
}

// --- walls and the sandbag ---------------------------------------------------------------------------

constexpr float kWallWidth = 4.4f;

// Makes one loose part of a wall and returns its body, which is what the walls keep in their
// `bricks` list. Its collider is solid, unlike the trigger on the wall's root.
engine::Rigidbody& Piece(World& w, Transform& parent, const char* name, const glm::vec3& size,
                         const glm::vec3& at, const glm::vec4& color) {
    GameObject* o = Paint(w, parent, name, mb::Box(size), at, color);
    // Walls stand on the ground already; forty blob shadows under one wall would only smudge it.
    o->GetComponent<engine::MeshRenderer>()->castShadows = false;
    o->layer = layers::DEBRIS;
    auto& solid = o->AddComponent<engine::BoxCollider>();
    solid.size = size;
    auto& body = o->AddComponent<engine::Rigidbody>();
    // The piece holds its place while kinematic. Gravity is already switched on, so clearing this
    // one flag is enough to let it fall.
    body.isKinematic = true;
    body.useGravity = true;
    body.mass = 0.6f;
    return body;
}

GameObject* BuildBricks(World& w, Transform& parent) {
    GameObject* o = w.CreateObject("Bricks", &parent);
    o->layer = layers::TRACK;
    auto& wall = o->AddComponent<Bricks>();
    constexpr int kColumns = 10, kRows = 4;
    constexpr float kBrickH = 0.4f;
    const float brickW = kWallWidth / kColumns;
    // One trigger covers the whole 4.4 by 1.6 wall, and it stays the same size however many bricks
    // are gone unless the wall's own code changes it.
    Volume(*o, {kWallWidth, kRows * kBrickH, 0.5f}, {0.0f, kRows * kBrickH * 0.5f, 0.0f});
    const int shades[3] = {0xb5523b, 0xa4462f, 0xc4634a};
    // From the top row down, so the wall is knocked down from its crown.
    for (int row = kRows - 1; row >= 0; --row) {
        // Rows shift a quarter brick to opposite sides, 0.11 each way, so neighbouring rows are
        // half a brick apart and the upright joints do not line up.
        const float shift = row % 2 ? brickW * 0.25f : -brickW * 0.25f;
        for (int c = 0; c < kColumns; ++c) {
            // Column 0 of row 0 lands at -2.2 + 0.22 - 0.11 = -2.09, with its centre 0.2 above the
            // ground.
            const glm::vec3 at{-kWallWidth * 0.5f + brickW * (static_cast<float>(c) + 0.5f) + shift,
                               kBrickH * (static_cast<float>(row) + 0.5f), 0.0f};
            // Taking 0.03 off both sides leaves visible joints and keeps the solid colliders of
            // neighbours from touching. As 7 leaves 1 when divided by 3, each row starts one shade
            // further on, so equal shades do not stack up in columns.
            wall.bricks.emplace_back(&Piece(w, o->transform(), "Brick",
                                            {brickW - 0.03f, kBrickH - 0.03f, 0.4f}, at,
                                            Rgb(shades[(row * 7 + c) % 3])));
        }
    }
    wall.hitSound = Sound(*o, "brickBreak");
    return o;
}

GameObject* BuildPlanks(World& w, Transform& parent) {
    GameObject* o = w.CreateObject("Planks", &parent);
    o->layer = layers::TRACK;
    auto& wall = o->AddComponent<Planks>();
    Volume(*o, {kWallWidth, 1.8f, 0.5f}, {0.0f, 0.9f, 0.0f});
    // The posts are only painted: they have no body and are not in `wall.bricks`, so they do not
    // fall with the planks.
    for (float x : {-kWallWidth * 0.5f + 0.1f, kWallWidth * 0.5f - 0.1f})
        Paint(w, o->transform(), "Post", mb::Box({0.2f, 2.0f, 0.2f}), {x, 1.0f, 0.12f}, Rgb(0x5e3b1e));
    const int shades[2] = {0xc68e5a, 0xb27a48};
    for (int i = 0; i < 6; ++i) {
        const float y = 1.65f - 0.28f * static_cast<float>(i);
        // Added from the top down, as with the bricks. Centres run from 1.65 to 0.25 in steps of
        // 0.28, and planks 0.24 high leave gaps of 0.04.
        wall.bricks.emplace_back(&Piece(w, o->transform(), "Plank", {kWallWidth - 0.1f, 0.24f, 0.12f},
                                        {0.0f, y, 0.0f}, Rgb(shades[i % 2])));
    }
    wall.hitSound = Sound(*o, "plankCrack");
    return o;
}

/// The sack and its dent: the front (facing -z, the soldier) pushed in, deepest at the middle height.
engine::DeformableMeshRenderer& Sack(World& w, Transform& parent) {
    const engine::MeshHandle base = mb::Capsule(0.55f, 1.6f, 16, Rgb(0xc9a36b));
    engine::ShapeKey dent;
    dent.name = "dent";
    for (const engine::MeshVertex& v : base->vertices) {
        glm::vec3 p = v.position;
        if (p.z < 0.0f) {
            // The push is strongest at the very front and fades to the sides and with height. The
            // point at y 0, z -0.55 moves by 0.38 to -0.17; at y 0.4 the height factor is 0.5,
            // squared 0.25, so it moves only 0.095. The clamp at 0 keeps points beyond 0.8 from
            // being pushed, as squaring a negative factor would.
            const float facing = -p.z / 0.55f;
            const float height = std::max(0.0f, 1.0f - std::abs(p.y) / 0.8f);
            p.z += 0.38f * facing * height * height;
        }
        // Vertices at the back are added unchanged, because the shape key needs one position per
        // base vertex, in the same order.
        dent.positions.push_back(p);
    }
    GameObject* o = w.CreateObject("Sack", &parent);
    o->transform().SetLocalPosition({0.0f, 0.8f, 0.0f});
    auto& look = o->AddComponent<engine::DeformableMeshRenderer>(base, std::vector<engine::ShapeKey>{dent});
    // The ropes are separate rigid meshes just wider than the sack's 0.55 radius; they move with
    // the sack but keep their round shape when it dents.
    Paint(w, o->transform(), "Rope", mb::Cylinder(0.57f, 0.08f, 16), {0.0f, 0.5f, 0.0f}, Rgb(0x7a5a2a));
    Paint(w, o->transform(), "Rope", mb::Cylinder(0.57f, 0.08f, 16), {0.0f, -0.45f, 0.0f}, Rgb(0x7a5a2a));
    return look;
}

GameObject* BuildSandWach(World& w, Transform& parent) {
    GameObject* o = w.CreateObject("SandWach", &parent);
    o->layer = layers::TRACK;
    auto& bag = o->AddComponent<SandWach>();
    Volume(*o, {1.3f, 1.8f, 1.3f}, {0.0f, 0.9f, 0.0f});
    bag.meshRenderer = &Sack(w, o->transform());
    GameObject* board = Board(w, o->transform(), {0.0f, 2.0f, -0.2f}, {160.0f, 26.0f});
    auto& bar = board->AddComponent<HealtBar>();
    Picture(w, board->transform(), "Back", Rgb(0x2a2a2a));
    engine::Image& fill = Picture(w, board->transform(), "Fill", Rgb(0x46d160), {0.0f, 0.0f}, {1.0f, 1.0f});
    // Horizontal filling lets the bar shrink along its width by changing the image's fill amount,
    // uncovering the dark picture behind it, with no change to its rectangle.
    fill.fillMethod = engine::ImageFill::HORIZONTAL;
    bar.fillImage = &fill;
    bag.healtBar = &bar;
    return o;
}

} // namespace

// --- registration ----------------------------------------------------------------------------------

void RegisterCombatTemplates(engine::App& app) {
    auto& res = app.Service<engine::Resources>();
    for (int i = 0; i < kTierCount; ++i) {
        const auto pool = static_cast<POOL_TYPE>(i);
        // The tier is captured by value, so each template keeps its own after the loop moves on.
        // The template is named by number, which AddCombatPools relies on, while the object it
        // builds is named after the projectile.
        res.RegisterTemplate("Projectile" + std::to_string(i), [pool](World& w, Transform& parent) {
            return BuildProjectile(w, parent, pool);
        });
    }
    res.RegisterTemplate("FxPuff", BuildPuff);
    res.RegisterTemplate("FxHit", BuildHitSparks);
    // In order after the two colours: life 0.9, speed 4, gravity -10, swell 1 and spin 540. The
    // life has to stay below the 1.0 second that AddCombatPools sets for FxMoney.
    res.RegisterTemplate("FxMoney", [](World& w, Transform& parent) {
        return BuildBurst(w, parent,
                          {"FxMoney", 8, mb::Cylinder(0.12f, 0.03f, 10), 0xf7d354, 0xe8b923, 0.9f, 4.0f,
                           -10.0f, 1.0f, 540.0f});
    });
    res.RegisterTemplate("FireRateGate", [](World& w, Transform& parent) {
        return BuildFireGate<FireRateGate>(w, parent, "FireRateGate", "FIRE RATE");
    });
    res.RegisterTemplate("FireRangeGate", [](World& w, Transform& parent) {
        return BuildFireGate<FireRangeGate>(w, parent, "FireRangeGate", "RANGE");
    });
    res.RegisterTemplate("StandartTarget", BuildStandartTarget);
    res.RegisterTemplate("JumpTarget", BuildJumpTarget);
    res.RegisterTemplate("GoldTarget", BuildGoldTarget);
    res.RegisterTemplate("Bricks", BuildBricks);
    res.RegisterTemplate("Planks", BuildPlanks);
    res.RegisterTemplate("SandWach", BuildSandWach);
}

// Connects the pools to the templates by name only. The strings must match those given to
// RegisterCombatTemplates exactly, since the compiler cannot notice a difference.
void AddCombatPools(GameObject& holder) {
    auto& pools = holder.AddComponent<PoolManager>();
    for (int i = 0; i < kTierCount; ++i) {
        PoolCell cell;
        // Tier number and POOL_TYPE value are the same thing here, so the enum has to list the
        // projectiles in tier order from 0.
        cell.type = static_cast<POOL_TYPE>(i);
        cell.prefabs = "Projectile" + std::to_string(i);
        pools.poolCellList.push_back(std::move(cell));
    }
    auto& fx = holder.AddComponent<ParticleManager>();
    // The list is indexed by PoolItems, so PUFF, HIT and MONEY must have values from 0 to 2. A
    // further effect needs a larger size here before its entry is written.
    fx.poolPreticelesList.resize(3);
    fx.poolPreticelesList[static_cast<size_t>(PoolItems::PUFF)].fxPrefabs = "FxPuff";
    // Each effect life is slightly longer than the longest piece it shows: 0.8 over 0.75 for the
    // puff, 0.4 over 0.35 for the hit and 1.0 over 0.9 for the money.
    fx.poolPreticelesList[static_cast<size_t>(PoolItems::PUFF)].fxLifeTime = 0.8f;
    fx.poolPreticelesList[static_cast<size_t>(PoolItems::HIT)].fxPrefabs = "FxHit";
    fx.poolPreticelesList[static_cast<size_t>(PoolItems::HIT)].fxLifeTime = 0.4f;
    fx.poolPreticelesList[static_cast<size_t>(PoolItems::MONEY)].fxPrefabs = "FxMoney";
    fx.poolPreticelesList[static_cast<size_t>(PoolItems::MONEY)].fxLifeTime = 1.0f;
}
