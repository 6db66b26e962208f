#include "content/SoliderAnimations.h"

#include "platform/Animator.h"

#include <memory>
#include <string>
#include <vector>

using engine::AnimationClip;
using engine::AnimationKey;
using engine::AnimationTrack;
using engine::AnimatorState;

const char* const kMuzzleFlashPaths[] = {
    "Rig/RiffleObj/Flash", "Rig/Gun2Obj/Flash",    "Rig/Ak47Obj/Flash",    "Rig/AjanObj/Flash",
    "Rig/RocketObj/Flash", "Rig/MiniGunObj/Flash", "Rig/StarwarsObj/Flash"};
const int kMuzzleFlashCount = static_cast<int>(sizeof(kMuzzleFlashPaths) / sizeof(kMuzzleFlashPaths[0]));

namespace {

// The soldier model faces -z: +z in rig space is backwards, a positive x angle leans the body forward.
AnimationKey Pose(float t, glm::vec3 position, glm::vec3 euler) {
    AnimationKey k;
    k.time = t;
    k.position = position;
    k.euler = euler;
    return k;
}

AnimationKey Size(float t, float scale) {
    AnimationKey k;
    k.time = t;
    k.scale = glm::vec3(scale);
    return k;
}

std::shared_ptr<const AnimationClip> Clip(const char* name, float length, bool loop,
                                          std::vector<AnimationTrack> tracks,
                                          std::vector<engine::AnimationEvent> events = {}) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    c->loop = loop;
    c->tracks = std::move(tracks);
    c->events = std::move(events);
    return c;
}

/// A recoil of the whole body by `push` backwards and `tilt` degrees, with the muzzle flashes of the
/// given family and the nocked arrow or bolt vanishing for a moment.
std::shared_ptr<const AnimationClip> Kick(const char* name, float length, float push, float tilt,
                                          std::vector<const char*> flashes, bool reload) {
    std::vector<AnimationTrack> tracks;
    tracks.push_back(
        {"Rig",
         {Pose(0.0f, {0, 0, 0}, {0, 0, 0}), Pose(length * 0.22f, {0, 0.01f, push}, {-tilt, 0, 0}),
          Pose(length, {0, 0, 0}, {0, 0, 0})}});
    for (const char* f : flashes)
        tracks.push_back({f, {Size(0.0f, 0.0f), Size(0.015f, 1.3f), Size(0.07f, 0.8f), Size(0.1f, 0.0f)}});
    if (reload) {
        for (const char* nocked : {"Rig/Arrow", "Rig/CrossBow"})
            tracks.push_back({nocked, {Size(0.0f, 0.0f), Size(length * 0.7f, 0.0f), Size(length, 1.0f)}});
    }
    return Clip(name, length, false, std::move(tracks));
}

void State(engine::Animator& a, const char* name, int layer, std::shared_ptr<const AnimationClip> clip,
           const char* whenBool = "", const char* onTrigger = "", const char* speed = "", bool hold = false) {
    AnimatorState s;
    s.name = name;
    s.layer = layer;
    s.clip = std::move(clip);
    s.whenBool = whenBool;
    s.onTrigger = onTrigger;
    s.speedParam = speed;
    s.hold = hold;
    a.AddState(std::move(s));
}

} // namespace

namespace {

/// Every clip of the soldier: immutable, so the rigs of all stacks share one set, made once.
struct SoliderClips {
    std::shared_ptr<const AnimationClip> still, fall, happy, fireShot, rpgShot, minigunShot, pistolShot,
        rpgAim, minigunAim, throwing;
    SoliderClips() {
        still = Clip("still", 1.0f, true, {});
        fall = Clip("fall", 0.55f, false,
                    {{"Rig",
                      {Pose(0.0f, {0, 0, 0}, {0, 0, 0}), Pose(0.15f, {0, 0.12f, 0.1f}, {-20, 0, 6}),
                       Pose(0.55f, {0, 0.15f, 0.55f}, {-86, 0, 10})}}});
        happy = Clip("happy", 0.6f, true,
                     {{"Rig",
                       {Pose(0.0f, {0, 0, 0}, {0, 0, -8}), Pose(0.3f, {0, 0.4f, 0}, {-6, 0, 8}),
                        Pose(0.6f, {0, 0, 0}, {0, 0, -8})}}});
        const std::vector<const char*> rifles = {kMuzzleFlashPaths[0], kMuzzleFlashPaths[1],
                                                 kMuzzleFlashPaths[2], kMuzzleFlashPaths[3]};
        fireShot = Kick("fireShot", 0.2f, 0.06f, 6.0f, rifles, true);
        rpgShot = Kick("rpgShot", 0.5f, 0.2f, 14.0f, {kMuzzleFlashPaths[4]}, false);
        minigunShot = Kick("minigunShot", 0.1f, 0.03f, 2.0f, {kMuzzleFlashPaths[5]}, false);
        pistolShot = Kick("pistolShot", 0.16f, 0.03f, 4.0f, {kMuzzleFlashPaths[6]}, false);
        rpgAim = Clip("rpgAim", 1.0f, true, {{"Rig", {Pose(0.0f, {0, -0.03f, 0}, {-3, 0, 0})}}});
        // The heavy gun shudders while it spins.
        minigunAim =
            Clip("minigunAim", 0.12f, true,
                 {{"Rig",
                   {Pose(0.0f, {0.012f, 0, 0.01f}, {0, 0, 0}), Pose(0.06f, {-0.012f, 0.008f, 0}, {1, 0, 0}),
                    Pose(0.12f, {0.012f, 0, 0.01f}, {0, 0, 0})}}});
        // One release per clip second, played at "throwSpeed".
        throwing = Clip("throw", 1.0f, true,
                        {{"Rig",
                          {Pose(0.0f, {0, 0, 0}, {0, 0, 0}), Pose(0.32f, {0, 0.02f, 0.08f}, {-20, -24, 0}),
                           Pose(0.52f, {0, 0, -0.1f}, {24, 14, 0}), Pose(0.7f, {0, 0, -0.05f}, {12, 6, 0}),
                           Pose(1.0f, {0, 0, 0}, {0, 0, 0})}}},
                        {{0.52f, "Shoot"}});
    }
};

} // namespace

void SetUpSoliderAnimator(engine::Animator& a) {
    static const SoliderClips clips;
    const SoliderClips& c = clips;
    // Layer 0: the body. Unconditional idle first, so it is the fallback.
    State(a, "idle", 0, c.still);
    State(a, "fall", 0, c.fall, "", "fall", "", true);
    State(a, "happy", 0, c.happy, "", "happy", "", true);
    State(a, "fireShot", 0, c.fireShot, "fire", "shot");
    State(a, "rpgShot", 0, c.rpgShot, "rpg", "shot");
    State(a, "minigunShot", 0, c.minigunShot, "minigun", "shot");
    State(a, "pistolShot", 0, c.pistolShot, "pistol", "shot");
    State(a, "fireAim", 0, c.still, "fire");
    State(a, "rpgAim", 0, c.rpgAim, "rpg");
    State(a, "minigunAim", 0, c.minigunAim, "minigun");
    State(a, "pistolAim", 0, c.still, "pistol");

    // Layer 1: the throw.
    State(a, "throw", 1, c.throwing, "throw", "", "throwSpeed");

    // Every parameter the soldier sets, at the value it reads as before it is set: the animator's
    // lists then already hold them when a stack made ahead for the merge table first arms.
    for (const char* arm : {"throw", "fire", "rpg", "minigun", "pistol"})
        a.SetBool(arm, false);
    for (const char* trigger : {"shot", "fall", "happy"})
        a.ResetTrigger(trigger);
    a.SetFloat("throwSpeed", 0.0f);
    a.SetLayerWeight(1, 0.0f);
}
