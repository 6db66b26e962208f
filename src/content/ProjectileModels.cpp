/*
 * Builds the projectile meshes in code, one per pool type, from coloured primitives merged into a
 * single mesh. A Kit collects the placed parts, Build chooses them by type, and ProjectileModel
 * keeps each result so that a type is merged once and then shared. The models are laid out with +z
 * as forward, and the recipe, glow and name functions answer for the same types. An out-of-range
 * type is clamped before it indexes the mesh cache or the name table.
 */
#include "content/ProjectileModels.h"

#include "platform/Transform.h"

#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

namespace {

using engine::MeshHandle;
namespace mb = engine::MeshBuilder;

// Reads the colour as 0xRRGGBB and scales each byte to 0..1 with full alpha: 0xd9a43a gives 217,
// 164 and 58, or about 0.85, 0.64 and 0.23.
glm::vec4 Rgb(int hex) {
    return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, 1.0f};
}

class Kit {
public:
    void Add(const MeshHandle& mesh, const glm::vec3& at, int color,
             const glm::vec3& euler = glm::vec3(0.0f)) {
        // The product turns the part about its own centre first and then moves it; the other order
        // would swing it around the model's origin. Angles are in degrees.
        glm::mat4 m = glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(engine::EulerToQuat(euler));
        parts_.push_back({mesh, m, Rgb(color)});
    }
    /// A rod along z from z0 to z1.
    void RodZ(float radius, float z0, float z1, int color, const glm::vec3& offset = glm::vec3(0.0f)) {
        // The cylinder stands along y, so a quarter turn about x lays it along z, centred on the
        // midpoint. The spear's shaft from -0.8 to 0.4 is 1.2 long and centred at -0.2. z1 must be
        // greater than z0, since the difference is the length.
        Add(mb::Cylinder(radius, z1 - z0, 6), offset + glm::vec3(0.0f, 0.0f, 0.5f * (z0 + z1)), color,
            {90.0f, 0.0f, 0.0f});
    }
    /// A cone pointing to +z with its base at z0.
    void TipZ(float radius, float length, float z0, int color, const glm::vec3& offset = glm::vec3(0.0f)) {
        // The sign of the turn matters here, unlike for a rod: +90 about x takes +y to +z, so the
        // point leads. Passing a rod's z1 as z0 sets the cone on its end; the spear's head then
        // runs from 0.4 to 0.64.
        Add(mb::Cone(radius, length, 6), offset + glm::vec3(0.0f, 0.0f, z0 + 0.5f * length), color,
            {90.0f, 0.0f, 0.0f});
    }
    MeshHandle Build() const { return mb::Merge(parts_); }

private:
    std::vector<engine::MeshPart> parts_;
};

// Has no default case, so a value outside the listed types would merge an empty part list;
// ProjectileModel clamps before calling. A new type needs a case here as well as a name and a
// choice in ProjectileGlows.
MeshHandle Build(POOL_TYPE pool) {
    Kit k;
    switch (pool) {
    case POOL_TYPE::STONE: // a lumpy grey rock
        k.Add(mb::Sphere(0.15f, 6), {0, 0, 0}, 0x8a8a8a);
        k.Add(mb::Sphere(0.09f, 5), {0.08f, 0.06f, 0.03f}, 0x6f6f6f);
        k.Add(mb::Sphere(0.08f, 5), {-0.07f, -0.05f, -0.05f}, 0x9d9d9d);
        break;
    case POOL_TYPE::AXE: // a throwing axe, handle up, blade forward
        k.Add(mb::Cylinder(0.03f, 0.5f, 6), {0, 0, 0}, 0x6b4423);
        k.Add(mb::Box({0.05f, 0.22f, 0.2f}), {0, 0.17f, 0.1f}, 0xc9ced3);
        // The pale edge spans z 0.19 to 0.23 and overlaps the blade, which ends at 0.2, so no gap
        // shows between them.
        k.Add(mb::Box({0.04f, 0.26f, 0.04f}), {0, 0.17f, 0.21f}, 0xeef2f5);
        break;
    case POOL_TYPE::SPEAR: // a long wooden spear with a bronze head
        k.RodZ(0.03f, -0.8f, 0.4f, 0x7a4f26);
        k.TipZ(0.06f, 0.24f, 0.4f, 0xd4a829);
        k.Add(mb::Box({0.1f, 0.04f, 0.04f}), {0, 0, 0.38f}, 0xb3221f);
        break;
    case POOL_TYPE::ARROW: // a slim arrow with red fletching
        k.RodZ(0.025f, -0.45f, 0.3f, 0xd9b77a);
        k.TipZ(0.055f, 0.14f, 0.3f, 0xcfd6dd);
        // Two thin boxes crossed at right angles make four vanes. Their rear ends at -0.36 - 0.09
        // = -0.45, flush with the tail of the shaft.
        k.Add(mb::Box({0.012f, 0.14f, 0.18f}), {0, 0, -0.36f}, 0xe8402f);
        k.Add(mb::Box({0.14f, 0.012f, 0.18f}), {0, 0, -0.36f}, 0xe8402f);
        break;
    case POOL_TYPE::CROSSBOW: // a short heavy bolt with blue vanes
        k.RodZ(0.028f, -0.22f, 0.18f, 0x5a3d22);
        k.TipZ(0.05f, 0.12f, 0.18f, 0x444a52);
        k.Add(mb::Box({0.006f, 0.1f, 0.1f}), {0, 0, -0.18f}, 0x2b6fd6);
        k.Add(mb::Box({0.1f, 0.006f, 0.1f}), {0, 0, -0.18f}, 0x2b6fd6);
        break;
    case POOL_TYPE::RIFFLE: // a brass round with a yellow tracer
        k.Add(mb::Capsule(0.045f, 0.16f, 6), {0, 0, 0.1f}, 0xd9a43a, {90, 0, 0});
        // The tracer runs forward to 0.03, where the back of the round begins, so the two read as
        // one piece.
        k.RodZ(0.025f, -0.45f, 0.03f, 0xffe27a);
        break;
    case POOL_TYPE::GUN2: // two rounds side by side, orange tracers
        for (float x : {-0.09f, 0.09f}) {
            k.Add(mb::Capsule(0.035f, 0.12f, 6), {x, 0, 0.08f}, 0xc8c8c8, {90, 0, 0});
            k.RodZ(0.02f, -0.35f, 0.02f, 0xffa23a, {x, 0, 0});
        }
        break;
    case POOL_TYPE::AK47: // a long red-orange tracer
        k.Add(mb::Capsule(0.04f, 0.14f, 6), {0, 0, 0.14f}, 0xffd070, {90, 0, 0});
        k.RodZ(0.03f, -0.7f, 0.08f, 0xff6a2a);
        break;
    case POOL_TYPE::AJAN: // a silver round with an ice-white streak
        k.Add(mb::Capsule(0.04f, 0.13f, 6), {0, 0, 0.1f}, 0xe8f2ff, {90, 0, 0});
        k.RodZ(0.018f, -0.55f, 0.04f, 0x9fe8ff);
        break;
    case POOL_TYPE::ROCKET: // olive body, red nose, four fins
        k.RodZ(0.07f, -0.3f, 0.2f, 0x5d6b34);
        k.TipZ(0.07f, 0.16f, 0.2f, 0xd23b2a);
        // Each flat box passes through the body, 0.26 wide against a diameter of 0.14, so it shows
        // 0.06 on both sides and two boxes give the four fins.
        k.Add(mb::Box({0.26f, 0.02f, 0.12f}), {0, 0, -0.26f}, 0x3f4a2a);
        k.Add(mb::Box({0.02f, 0.26f, 0.12f}), {0, 0, -0.26f}, 0x3f4a2a);
        k.Add(mb::Cylinder(0.06f, 0.05f, 6), {0, 0, -0.33f}, 0xffb347, {90, 0, 0});
        break;
    case POOL_TYPE::MINIGUN: // a stubby bright burst
        k.Add(mb::Capsule(0.05f, 0.14f, 6), {0, 0, 0.05f}, 0xfff09a, {90, 0, 0});
        k.RodZ(0.035f, -0.3f, 0.0f, 0xffc23a);
        break;
    case POOL_TYPE::STARWARS: // a red laser bolt
        k.Add(mb::Capsule(0.05f, 0.8f, 6), {0, 0, 0}, 0xff3b3b, {90, 0, 0});
        k.Add(mb::Capsule(0.025f, 0.7f, 6), {0, 0.0f, 0.02f}, 0xffd6d6, {90, 0, 0});
        break;
    case POOL_TYPE::THOR: // a hammer: a stone-grey head on a wrapped handle
        k.Add(mb::Cylinder(0.035f, 0.42f, 6), {0, -0.12f, 0}, 0x6b4423);
        k.Add(mb::RoundedBox({0.24f, 0.17f, 0.32f}, 0.03f, 1), {0, 0.12f, 0}, 0x9aa3ab);
        // The band is 0.25 wide against the head's 0.24, so it stands 0.005 proud on each side
        // instead of sharing a face with it, which would flicker.
        k.Add(mb::Box({0.25f, 0.04f, 0.06f}), {0, 0.12f, 0}, 0x6d757d);
        break;
    case POOL_TYPE::ZEUS: // a zig-zag bolt of lightning
        // The pieces lean 25 degrees in turn to either side. Each covers about 0.29 along z while
        // their centres are 0.26 apart, so neighbours overlap slightly in length.
        k.Add(mb::Box({0.07f, 0.07f, 0.32f}), {0.06f, 0, 0.28f}, 0xfff36b, {0, 25, 0});
        k.Add(mb::Box({0.07f, 0.07f, 0.32f}), {-0.04f, 0, 0.02f}, 0xffe34d, {0, -25, 0});
        k.Add(mb::Box({0.07f, 0.07f, 0.32f}), {0.05f, 0, -0.24f}, 0xfff36b, {0, 25, 0});
        k.TipZ(0.06f, 0.16f, 0.42f, 0xffffff);
        break;
    case POOL_TYPE::DEVIL: // a black trident with burning tips
        k.RodZ(0.025f, -0.7f, 0.25f, 0x2b2b2b);
        k.Add(mb::Box({0.3f, 0.04f, 0.04f}), {0, 0, 0.25f}, 0x2b2b2b);
        // The outer prongs at 0.14 stay within the crossbar's half width of 0.15; move them and
        // the bar together.
        for (float x : {-0.14f, 0.0f, 0.14f}) {
            k.RodZ(0.018f, 0.25f, 0.38f, 0x2b2b2b, {x, 0, 0});
            k.TipZ(0.04f, 0.14f, 0.38f, 0xff6a1a, {x, 0, 0});
        }
        break;
    }
    return k.Build();
}

} // namespace

// Builds on first request and returns the kept handle afterwards, so callers share one mesh per
// type and must not alter it for a single projectile. The clamped index must stay below
// kTierCount, the size of the cache.
engine::MeshHandle ProjectileModel(POOL_TYPE pool) {
    static std::array<MeshHandle, kTierCount> cache;
    const int i = static_cast<int>(ClampTier(static_cast<int>(pool)));
    if (!cache[static_cast<size_t>(i)]) cache[static_cast<size_t>(i)] = Build(static_cast<POOL_TYPE>(i));
    return cache[static_cast<size_t>(i)];
}

// Builds nothing itself: the lambda captures nothing and the type travels beside it as an int, so
// the mesh is made or fetched from the cache when the recipe is run.
engine::MeshRecipe ProjectileModelRecipe(POOL_TYPE pool) {
    return {[](int p) { return ProjectileModel(static_cast<POOL_TYPE>(p)); }, static_cast<int>(pool)};
}

// Not clamped, unlike the model and the name: a type that is not listed, in range or not, does not
// glow.
bool ProjectileGlows(POOL_TYPE pool) {
    switch (pool) {
    case POOL_TYPE::RIFFLE:
    case POOL_TYPE::GUN2:
    case POOL_TYPE::AK47:
    case POOL_TYPE::AJAN:
    case POOL_TYPE::MINIGUN:
    case POOL_TYPE::STARWARS:
    case POOL_TYPE::ZEUS:
        return true;
    default:
        return false;
    }
}

const char* ProjectileName(POOL_TYPE pool) {
    // Indexed by the type's number, so the order must follow POOL_TYPE. Too few entries would
    // still compile and leave null pointers at the end.
    static const char* names[kTierCount] = {"Stone",   "Axe",   "Spear",  "Arrow",     "Bolt",
                                            "Rifle",   "Gun2",  "Ak47",   "Agent",     "Rocket",
                                            "Minigun", "Laser", "Hammer", "Lightning", "Trident"};
    return names[static_cast<int>(ClampTier(static_cast<int>(pool)))];
}
