/*
 * Builds the soldier meshes of the tiers from coloured primitives, at two levels of detail. A
 * request clamps the tier and looks in a static cache; on the first miss a ModelKit gathers placed
 * parts and merges them into one mesh, which later requests share. Detailed models add headgear
 * and a weapon to a common body, while the far ones are a few boxes and a sphere. The recipes wrap
 * the same two functions, so building waits until a mesh is wanted. The colour tables are indexed
 * by the tier's number and must keep the order of SOLIDER_TYPE.
 */
#include "content/SoliderModels.h"

#include "platform/Transform.h"

#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

namespace {

using engine::MeshHandle;
using engine::MeshPart;
namespace mb = engine::MeshBuilder;

// Unpacks 0xRRGGBB into channels from 0 to 1 with full alpha: 0xff6a1a becomes about (1.0, 0.42,
// 0.10, 1.0).
glm::vec4 Rgb(int hex) {
    return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, 1.0f};
}

struct Look {
    int body;   ///< tunic or armour
    int accent; ///< belt, trim, chest plate
    int legs;
    int skin;
};

/// Collects parts of one model.
class ModelKit {
public:
    // Only queues the part; nothing is joined before Build. The angles are in degrees and turn the
    // part about its own origin.
    void Add(const MeshHandle& mesh, const glm::vec3& at, const glm::vec4& color,
             const glm::vec3& eulerDeg = glm::vec3(0.0f)) {
        glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
        // Translation times rotation turns the part first and moves it second. The other way round
        // the offset itself would be rotated, and a tilted horn or arm would swing away from the
        // body.
        m = m * glm::mat4_cast(engine::EulerToQuat(eulerDeg));
        parts_.push_back({mesh, m, color});
    }
    MeshHandle Build() const { return mb::Merge(parts_); }

private:
    std::vector<MeshPart> parts_;
};

/// Colours of each tier, by tier: tunic or armour, trim, legs, skin.
const Look kLooks[kTierCount] = {
    {0x9c6b3c, 0x5e3b1e, 0xc68e5a, 0xe8b98f}, {0xb03a2e, 0x6b4423, 0x5b4a3a, 0xf0c8a0},
    {0x2f8f46, 0x6b4423, 0x3d5a2a, 0xf0c8a0}, {0xc9a227, 0x8e1b1b, 0x7a5a2a, 0xe8b98f},
    {0xaeb6bf, 0x2b4c9b, 0x7d858f, 0xf0c8a0}, {0x6b7b3a, 0x4a3b22, 0x55622f, 0xe8b98f},
    {0x243f73, 0xd9b43a, 0x1d2c4d, 0xf0c8a0}, {0x3d4a2f, 0x222222, 0x2e3824, 0xd9a877},
    {0x1c1c22, 0xf4f4f4, 0x15151a, 0xf0c8a0}, {0xc2853a, 0x4a3b22, 0x8a6a3a, 0xe8b98f},
    {0x4a4f57, 0xe0a526, 0x33373d, 0xd9a877}, {0xf2f2f2, 0x2c2c2c, 0xe6e6e6, 0xf2f2f2},
    {0x8c96a3, 0xc0262c, 0x2a2f3a, 0xf0c8a0}, {0xf4f1e8, 0xe2b53a, 0xe9e4d6, 0xf0c8a0},
    {0x7a1010, 0x1c1c1c, 0x3a0a0a, 0xc23a2a},
};

// Shared primitive meshes (unit-ish shapes, white, scaled by construction).
struct Prims {
    MeshHandle leg = mb::Box({0.16f, 0.5f, 0.18f});
    MeshHandle boot = mb::Box({0.18f, 0.1f, 0.24f});
    MeshHandle torso = mb::RoundedBox({0.5f, 0.5f, 0.3f}, 0.08f, 1);
    MeshHandle belt = mb::Box({0.52f, 0.07f, 0.32f});
    MeshHandle plate = mb::Box({0.34f, 0.26f, 0.06f});
    MeshHandle arm = mb::Capsule(0.07f, 0.46f, 6);
    MeshHandle hand = mb::Sphere(0.07f, 6);
    MeshHandle head = mb::Sphere(0.17f, 8);
    MeshHandle eye = mb::Box(glm::vec3(0.045f));
    MeshHandle dome = mb::Sphere(0.19f, 8);
    MeshHandle brim = mb::Cylinder(0.24f, 0.03f, 10);
    MeshHandle horn = mb::Cone(0.04f, 0.16f, 6);
    MeshHandle stick = mb::Cylinder(0.025f, 1.0f, 8);
    MeshHandle thinBox = mb::Box({1.0f, 1.0f, 1.0f});
};

// The shapes are made on the first call rather than at program start, and tiers built later reuse
// the same handles.
const Prims& P() {
    static const Prims prims;
    return prims;
}

/// Body common to every tier; the right hand ends near (0.3, 0.62, -0.12).
void Body(ModelKit& k, const Look& look) {
    const Prims& p = P();
    const glm::vec4 legs = Rgb(look.legs), body = Rgb(look.body), accent = Rgb(look.accent),
                    skin = Rgb(look.skin);
    // Positions are centres, so heights add up from the ground: the boots cover y 0 to 0.1, the
    // legs 0.05 to 0.55 and the torso 0.53 to 1.03. The parts overlap slightly to leave no gaps,
    // so resizing one means moving its neighbours.
    k.Add(p.leg, {-0.11f, 0.3f, 0.0f}, legs);
    k.Add(p.leg, {0.11f, 0.3f, 0.0f}, legs);
    k.Add(p.boot, {-0.11f, 0.05f, -0.03f}, Rgb(0x3a2a1c));
    k.Add(p.boot, {0.11f, 0.05f, -0.03f}, Rgb(0x3a2a1c));
    k.Add(p.torso, {0.0f, 0.78f, 0.0f}, body);
    k.Add(p.belt, {0.0f, 0.56f, 0.0f}, accent);
    // The torso's front is at z = -0.15 and the plate reaches from -0.13 to -0.19, so 0.04 of it
    // stands out and stays visible.
    k.Add(p.plate, {0.0f, 0.82f, -0.16f}, accent);
    k.Add(p.arm, {-0.33f, 0.78f, 0.0f}, body, {0, 0, -8});
    k.Add(p.arm, {0.31f, 0.76f, -0.08f}, body, {-40, 0, 6});
    k.Add(p.hand, {-0.36f, 0.55f, 0.0f}, skin);
    k.Add(p.hand, {0.31f, 0.6f, -0.24f}, skin);
    k.Add(p.head, {0.0f, 1.2f, 0.0f}, skin);
    // The eyes sit on the head's surface: their offset from its centre, (0.06, 0.03, 0.155), is
    // about 0.169 long against a radius of 0.17.
    k.Add(p.eye, {-0.06f, 1.23f, -0.155f}, Rgb(0x1b1b1b));
    k.Add(p.eye, {0.06f, 1.23f, -0.155f}, Rgb(0x1b1b1b));
}

// Centre of the right hand as placed in Body; the two must change together, or held weapons float
// beside the hand. The weapon points in StackTemplate.cpp are plain numbers around the same place
// and do not follow a change here.
constexpr glm::vec3 kHand{0.31f, 0.6f, -0.24f};

// Makes a new mesh per call, unlike the shared Prims. That happens only while a tier is being
// built, which the cache limits to once.
void Box(ModelKit& k, const glm::vec3& size, const glm::vec3& at, int color,
         const glm::vec3& euler = glm::vec3(0.0f)) {
    k.Add(mb::Box(size), at, Rgb(color), euler);
}
// With zero angles the cylinder stands along y, as a spear shaft does; 90 degrees about x lays it
// along z for a barrel.
void Rod(ModelKit& k, float radius, float length, const glm::vec3& at, int color, const glm::vec3& euler) {
    k.Add(mb::Cylinder(radius, length, 6), at, Rgb(color), euler);
}

// Each case adds the common body and then the tier's own headgear and weapon, with held parts
// mostly placed relative to the hand h.
MeshHandle BuildTier(SOLIDER_TYPE tier) {
    ModelKit k;
    const Prims& p = P();
    const glm::vec3 h = kHand;
    // There is no default branch, so a value outside the listed tiers would leave the kit without
    // parts. SoliderModel passes the tier through ClampTier first.
    switch (tier) {
    case SOLIDER_TYPE::STONE: // caveman with a rock
        Body(k, kLooks[static_cast<int>(tier)]);
        k.Add(mb::Sphere(0.2f, 8), {0.0f, 1.3f, 0.03f}, Rgb(0x3b2414)); // shaggy hair
        k.Add(mb::Sphere(0.13f, 8), h + glm::vec3(0, 0.1f, -0.05f), Rgb(0x8d8d8d));
        break;
    case SOLIDER_TYPE::AXE: // viking
        Body(k, kLooks[static_cast<int>(tier)]);
        k.Add(p.dome, {0.0f, 1.27f, 0.0f}, Rgb(0x9aa3ab));
        k.Add(p.horn, {-0.2f, 1.36f, 0.0f}, Rgb(0xf3ecd8), {0, 0, 40});
        k.Add(p.horn, {0.2f, 1.36f, 0.0f}, Rgb(0xf3ecd8), {0, 0, -40});
        // The handle spans from 0.2 below the hand to 0.4 above it, and the blade, from 0.24 to
        // 0.46, covers its top end.
        Rod(k, 0.025f, 0.6f, h + glm::vec3(0, 0.1f, 0), 0x6b4423, {0, 0, 0});
        Box(k, {0.05f, 0.22f, 0.18f}, h + glm::vec3(0, 0.35f, -0.1f), 0xc9ced3);
        break;
    case SOLIDER_TYPE::ARROW: // archer with a bow
        Body(k, kLooks[static_cast<int>(tier)]);
        k.Add(mb::Cone(0.22f, 0.32f, 8), {0.0f, 1.36f, 0.02f}, Rgb(0x1f6b33));
        // Five pieces follow a parabola: the middle one is 0.12 in front of the hand, the next
        // pair 0.09, and the outer pair level with it, 0.36 above and below. The tilt grows with i
        // to follow the curve.
        for (int i = -2; i <= 2; ++i) // the bow's arc
            Box(k, {0.04f, 0.2f, 0.04f}, h + glm::vec3(0.0f, 0.18f * i, -0.12f + 0.03f * i * i), 0x8b5a2b,
                {-12.0f * i, 0, 0});
        Rod(k, 0.004f, 0.8f, h + glm::vec3(0, 0, -0.06f), 0xeeeeee, {0, 0, 0});
        break;
    case SOLIDER_TYPE::SPEAR: // spartan
        Body(k, kLooks[static_cast<int>(tier)]);
        k.Add(p.dome, {0.0f, 1.27f, 0.0f}, Rgb(0xd4a829));
        Box(k, {0.06f, 0.14f, 0.36f}, {0.0f, 1.47f, 0.02f}, 0xb3221f); // crest
        Rod(k, 0.025f, 1.6f, h + glm::vec3(0, 0.3f, 0), 0x6b4423, {0, 0, 0});
        // The shaft ends 0.3 + 0.8 = 1.1 above the hand and the tip begins at 1.18 - 0.09 = 1.09,
        // so they meet without a gap.
        k.Add(mb::Cone(0.05f, 0.18f, 8), h + glm::vec3(0, 1.18f, 0), Rgb(0xcfd4d8));
        break;
    case SOLIDER_TYPE::CROSSBOW: // knight
        Body(k, kLooks[static_cast<int>(tier)]);
        k.Add(mb::Cylinder(0.19f, 0.3f, 10), {0.0f, 1.26f, 0.0f}, Rgb(0xaeb6bf));
        // The helmet's radius is 0.19 and the slit reaches z = -0.2, so only 0.01 shows in front
        // of it. Set further back, it would vanish inside.
        Box(k, {0.26f, 0.04f, 0.02f}, {0.0f, 1.24f, -0.19f}, 0x222222); // visor slit
        Box(k, {0.08f, 0.08f, 0.5f}, h + glm::vec3(0, 0.06f, -0.2f), 0x6b4423);
        Box(k, {0.5f, 0.04f, 0.05f}, h + glm::vec3(0, 0.08f, -0.42f), 0x444a52);
        break;
    case SOLIDER_TYPE::GUN: // rifleman
        Body(k, kLooks[static_cast<int>(tier)]);
        k.Add(p.dome, {0.0f, 1.27f, 0.0f}, Rgb(0x4f5d2a));
        Box(k, {0.07f, 0.1f, 0.7f}, h + glm::vec3(0, 0.05f, -0.2f), 0x5a3d22);
        // The barrel ends at z = -0.24 - 0.65 - 0.175 = -1.065, which matches the "Riffle" muzzle
        // point at -1.06 in StackTemplate.cpp. Lengthening it means moving that point too.
        Rod(k, 0.02f, 0.35f, h + glm::vec3(0, 0.08f, -0.65f), 0x2b2b2b, {90, 0, 0});
        break;
    case SOLIDER_TYPE::GUN2: // two guns
        Body(k, kLooks[static_cast<int>(tier)]);
        k.Add(p.brim, {0.0f, 1.33f, -0.05f}, Rgb(0x1d2c4d));
        k.Add(mb::Cylinder(0.16f, 0.12f, 10), {0.0f, 1.39f, 0.0f}, Rgb(0x243f73));
        Box(k, {0.06f, 0.1f, 0.28f}, h + glm::vec3(0, 0.05f, -0.1f), 0x2b2b2b);
        // The left hand has no constant like kHand, so this place is written out: 0.07 above the
        // left hand of Body and 0.12 in front of it.
        Box(k, {0.06f, 0.1f, 0.28f}, {-0.36f, 0.62f, -0.12f}, 0x2b2b2b);
        break;
    case SOLIDER_TYPE::GUNAK: // assault rifle, beret
        Body(k, kLooks[static_cast<int>(tier)]);
        k.Add(mb::Cylinder(0.19f, 0.08f, 10), {0.03f, 1.35f, 0.0f}, Rgb(0x7a1f2b), {0, 0, 10});
        Box(k, {0.07f, 0.1f, 0.62f}, h + glm::vec3(0, 0.05f, -0.2f), 0x2b2b2b);
        Box(k, {0.05f, 0.18f, 0.08f}, h + glm::vec3(0, -0.07f, -0.3f), 0x6b4423, {-20, 0, 0});
        break;
    case SOLIDER_TYPE::AGENT: // secret agent
        Body(k, kLooks[static_cast<int>(tier)]);
        // The eyes reach out to about z = -0.178 and the glasses to -0.185, just enough to cover
        // them.
        Box(k, {0.3f, 0.06f, 0.03f}, {0.0f, 1.24f, -0.17f}, 0x050505); // sunglasses
        Box(k, {0.05f, 0.22f, 0.02f}, {0.0f, 0.84f, -0.2f}, 0x111111); // tie
        k.Add(mb::Cylinder(0.17f, 0.06f, 10), {0.0f, 1.32f, 0.0f}, Rgb(0x15151a));
        Box(k, {0.06f, 0.1f, 0.26f}, h + glm::vec3(0, 0.05f, -0.1f), 0x9aa0a6);
        break;
    case SOLIDER_TYPE::ROCKET: // rocket launcher on the shoulder
        Body(k, kLooks[static_cast<int>(tier)]);
        k.Add(p.dome, {0.0f, 1.27f, 0.0f}, Rgb(0x6b5a35));
        // Placed by the shoulder, not the hand. The tube runs from z = 0.4 to -0.5, where the
        // warhead's base takes over and reaches -0.7.
        Rod(k, 0.07f, 0.9f, {0.3f, 1.05f, -0.05f}, 0x3f4a2a, {90, 0, 0});
        k.Add(mb::Cone(0.08f, 0.2f, 8), {0.3f, 1.05f, -0.6f}, Rgb(0xd23b2a), {-90, 0, 0});
        break;
    case SOLIDER_TYPE::MINIGUN: // heavy gunner
        Body(k, kLooks[static_cast<int>(tier)]);
        k.Add(p.dome, {0.0f, 1.27f, 0.0f}, Rgb(0x33373d));
        // Six barrels in a ring, 60 degrees apart: the first at (0.05, 0), the second at (0.025,
        // 0.043). Neighbours are 0.05 apart and 0.04 thick, so a gap remains between them.
        for (int i = 0; i < 6; ++i) {
            const float a = glm::radians(60.0f * i);
            Rod(k, 0.02f, 0.6f, h + glm::vec3(0.05f * std::cos(a), 0.05f * std::sin(a), -0.35f), 0x2b2b2b,
                {90, 0, 0});
        }
        Box(k, {0.16f, 0.16f, 0.22f}, h + glm::vec3(0, 0, -0.02f), 0x5a5f66);
        break;
    case SOLIDER_TYPE::STARWARS: // space trooper
        Body(k, kLooks[static_cast<int>(tier)]);
        k.Add(p.dome, {0.0f, 1.25f, 0.0f}, Rgb(0xf7f7f7));
        Box(k, {0.28f, 0.07f, 0.03f}, {0.0f, 1.24f, -0.18f}, 0x111111);
        Box(k, {0.07f, 0.1f, 0.4f}, h + glm::vec3(0, 0.05f, -0.15f), 0x222222);
        Rod(k, 0.02f, 0.2f, h + glm::vec3(0, 0.05f, -0.45f), 0x39e0ff, {90, 0, 0});
        break;
    case SOLIDER_TYPE::THOR: // hammer and cape
        Body(k, kLooks[static_cast<int>(tier)]);
        Box(k, {0.52f, 0.7f, 0.04f}, {0.0f, 0.72f, 0.18f}, 0xc0262c, {-8, 0, 0}); // cape
        k.Add(p.dome, {0.0f, 1.27f, 0.0f}, Rgb(0xc9ced3));
        Box(k, {0.03f, 0.12f, 0.14f}, {-0.19f, 1.33f, 0.0f}, 0xf2f2f2, {0, 0, 30});
        Box(k, {0.03f, 0.12f, 0.14f}, {0.19f, 1.33f, 0.0f}, 0xf2f2f2, {0, 0, -30});
        Rod(k, 0.03f, 0.45f, h + glm::vec3(0, 0.1f, 0), 0x6b4423, {0, 0, 0});
        Box(k, {0.22f, 0.16f, 0.3f}, h + glm::vec3(0, 0.36f, 0), 0x9aa3ab);
        break;
    case SOLIDER_TYPE::ZEUS: // lightning bolt
        Body(k, kLooks[static_cast<int>(tier)]);
        k.Add(mb::Sphere(0.2f, 8), {0.0f, 1.16f, -0.06f}, Rgb(0xf4f4f4));         // beard
        k.Add(mb::Cylinder(0.2f, 0.05f, 10), {0.0f, 1.35f, 0.0f}, Rgb(0xe2b53a)); // crown ring
        // Three bars, each 0.24 higher than the last, lean 25 degrees in alternating directions to
        // form the zigzag. A leaning bar is still about 0.27 tall, so they overlap slightly.
        Box(k, {0.06f, 0.3f, 0.06f}, h + glm::vec3(0.04f, 0.18f, 0), 0xffe34d, {0, 0, 25});
        Box(k, {0.06f, 0.3f, 0.06f}, h + glm::vec3(-0.02f, 0.42f, 0), 0xffe34d, {0, 0, -25});
        Box(k, {0.06f, 0.3f, 0.06f}, h + glm::vec3(0.04f, 0.66f, 0), 0xffe34d, {0, 0, 25});
        break;
    case SOLIDER_TYPE::DEVIL: // trident
        Body(k, kLooks[static_cast<int>(tier)]);
        k.Add(p.horn, {-0.1f, 1.38f, 0.0f}, Rgb(0x1c1c1c), {0, 0, 20});
        k.Add(p.horn, {0.1f, 1.38f, 0.0f}, Rgb(0x1c1c1c), {0, 0, -20});
        Rod(k, 0.025f, 1.5f, h + glm::vec3(0, 0.3f, 0), 0x2b2b2b, {0, 0, 0});
        Box(k, {0.3f, 0.04f, 0.04f}, h + glm::vec3(0, 1.05f, 0), 0x2b2b2b);
        // The prongs start at 1.17 - 0.1 = 1.07 above the hand, exactly the top of the crossbar,
        // and the outer two sit just inside its ends at 0.15.
        for (float x : {-0.14f, 0.0f, 0.14f})
            k.Add(mb::Cone(0.035f, 0.2f, 8), h + glm::vec3(x, 1.17f, 0), Rgb(0xff6a1a));
        break;
    }
    return k.Build();
}

/// Far away a soldier is a few pixels tall: legs, body, head and the colours of its tier are enough.
MeshHandle BuildFarTier(SOLIDER_TYPE tier) {
    const Look& look = kLooks[static_cast<int>(tier)];
    ModelKit k;
    // Torso, plate and head keep the positions they have in Body, so the soldier does not seem to
    // jump when the models are swapped. One box stands for both legs and the boots.
    k.Add(mb::Box({0.36f, 0.55f, 0.2f}), {0.0f, 0.28f, 0.0f}, Rgb(look.legs));
    k.Add(mb::Box({0.5f, 0.5f, 0.3f}), {0.0f, 0.78f, 0.0f}, Rgb(look.body));
    k.Add(mb::Box({0.34f, 0.24f, 0.06f}), {0.0f, 0.82f, -0.16f}, Rgb(look.accent));
    k.Add(mb::Sphere(0.17f, 8), {0.0f, 1.2f, 0.0f}, Rgb(look.skin));
    k.Add(mb::Box({0.3f, 0.1f, 0.3f}), {0.0f, 1.34f, 0.0f}, Rgb(look.accent)); // hair or helmet
    return k.Build();
}

} // namespace

engine::MeshHandle SoliderFarModel(SOLIDER_TYPE tier) {
    // An empty handle means the tier has not been asked for yet. The detailed models have their
    // own array, so a far mesh can exist without its detailed one.
    static std::array<engine::MeshHandle, kTierCount> cache;
    // Clamped before use, because this array and kLooks both have kTierCount entries and are
    // indexed directly.
    const int i = static_cast<int>(ClampTier(static_cast<int>(tier)));
    if (!cache[static_cast<size_t>(i)])
        cache[static_cast<size_t>(i)] = BuildFarTier(static_cast<SOLIDER_TYPE>(i));
    return cache[static_cast<size_t>(i)];
}

engine::MeshHandle SoliderModel(SOLIDER_TYPE tier) {
    static std::array<engine::MeshHandle, kTierCount> cache;
    const int i = static_cast<int>(ClampTier(static_cast<int>(tier)));
    if (!cache[static_cast<size_t>(i)])
        cache[static_cast<size_t>(i)] = BuildTier(static_cast<SOLIDER_TYPE>(i));
    return cache[static_cast<size_t>(i)];
}

// Pairs a function without captures with the tier's number. Running it goes through SoliderModel,
// so equal recipes yield the one cached mesh, and the number is clamped only then.
engine::MeshRecipe SoliderModelRecipe(SOLIDER_TYPE tier) {
    return {[](int t) { return SoliderModel(static_cast<SOLIDER_TYPE>(t)); }, static_cast<int>(tier)};
}

engine::MeshRecipe SoliderFarModelRecipe(SOLIDER_TYPE tier) {
    return {[](int t) { return SoliderFarModel(static_cast<SOLIDER_TYPE>(t)); }, static_cast<int>(tier)};
}

glm::vec4 TierColor(SOLIDER_TYPE tier) {
    // These repeat the body colours of kLooks except for tier 13, which uses its gold trim instead
    // of its near-white tunic. A new body colour has to be entered here as well.
    static const int colors[kTierCount] = {0x9c6b3c, 0xb03a2e, 0x2f8f46, 0xc9a227, 0xaeb6bf,
                                           0x6b7b3a, 0x243f73, 0x3d4a2f, 0x1c1c22, 0xc2853a,
                                           0x4a4f57, 0xf2f2f2, 0x8c96a3, 0xe2b53a, 0x7a1010};
    return Rgb(colors[static_cast<int>(ClampTier(static_cast<int>(tier)))]);
}
