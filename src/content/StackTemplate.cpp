/*
 * Assembles the object tree of a soldier stack and registers it as a template under two names. The
 * root carries the stack logic, trigger volume, body and sounds; below it come the soldier with
 * its animator, then the rig with one model per tier and the weapon points. BuildStack creates the
 * tree from the top down, lets BuildWeapons fill the rig, and finally links the components by
 * pointer. Object names under the soldier matter, since the animation clips find their targets by
 * path.
 */
#include "content/StackTemplate.h"

#include "content/Layers.h"
#include "content/ProjectileModels.h"
#include "content/SoliderAnimations.h"
#include "content/SoliderModels.h"
#include "platform/Animator.h"
#include "platform/Resources.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "soldiers/Solider.h"
#include "soldiers/SoliderRunPose.h"
#include "soldiers/SoliderStack.h"
#include "soldiers/SoliderStackResult.h"
#include "soldiers/SoliderTrigable.h"
#include "soldiers/StackMover.h"

#include <string>

using engine::GameObject;
using engine::Transform;
using engine::World;

namespace {

constexpr float kHover = 0.7f; // the stack floats this high; its soldier stands on the ground

// Makes an empty child at a position local to the parent; callers add a renderer or children where
// something must be seen.
GameObject* Point(World& w, Transform& parent, const char* name, const glm::vec3& at) {
    GameObject* o = w.CreateObject(name, &parent);
    o->transform().SetLocalPosition(at);
    return o;
}

/// A four-pointed star of light at a muzzle, kept at size 0 until a shot flashes it.
void MuzzleFlash(World& w, Transform& weapon) {
    // The shot clips look for this name under each weapon, as in "Rig/RiffleObj/Flash", so
    // renaming it here would stop the flash.
    GameObject* flash = w.CreateObject("Flash", &weapon);
    flash->transform().SetLocalScale(glm::vec3(0.0f));
    // Built on the first call and shared by the flashes of all weapons and stacks.
    static const engine::MeshHandle star = [] {
        const engine::MeshHandle ray = engine::MeshBuilder::Box({0.06f, 0.3f, 0.06f});
        const engine::MeshHandle core = engine::MeshBuilder::Sphere(0.09f, 6);
        std::vector<engine::MeshPart> parts;
        // Each bar passes through the centre, so four steps of 45 degrees fill the circle; 180
        // would repeat the first.
        for (float a : {0.0f, 45.0f, 90.0f, 135.0f})
            parts.push_back(
                {ray, glm::mat4_cast(engine::EulerToQuat({0, 0, a})), glm::vec4(1.0f, 0.85f, 0.3f, 1)});
        // One more bar along z gives the otherwise flat star some depth when seen from the side.
        parts.push_back(
            {ray, glm::mat4_cast(engine::EulerToQuat({90, 0, 0})), glm::vec4(1.0f, 0.7f, 0.2f, 1)});
        parts.push_back({core, glm::mat4(1.0f), glm::vec4(1.0f, 1.0f, 0.85f, 1)});
        return engine::MeshBuilder::Merge(parts);
    }();
    auto& look = flash->AddComponent<engine::MeshRenderer>(star);
    look.material.unlit = true;
    look.castShadows = false;
}

/// Spawn points and the pieces each weapon shows when armed, in the soldier model's space (it faces -z;
/// the right hand is near (0.31, 0.6, -0.24)).
void BuildWeapons(World& w, GameObject& rig, Solider& s) {
    Transform& r = rig.transform();
    // These points hang on the rig, so they move with the body during the throw animation. Some
    // weapons below start 0.1 or 0.15 higher.
    const glm::vec3 release{0.3f, 1.35f, -0.45f}; // above the throwing hand, forward
    s.stoneSpawnPos = Point(w, r, "StoneSpawn", release);
    s.axeSpawnPos = Point(w, r, "AxeSpawn", release);
    s.spearSpawnPos = Point(w, r, "SpearSpawn", release + glm::vec3(0, 0.1f, 0));
    s.thorSpawnPos = Point(w, r, "ThorSpawn", release);
    s.zeusSpawnPos = Point(w, r, "ZeusSpawn", release + glm::vec3(0, 0.15f, 0));
    s.devilSpawnPos = Point(w, r, "DevilSpawn", release + glm::vec3(0, 0.1f, 0));

    // The nocked arrow and the loaded bolt: shown while armed, gone for a moment after each shot.
    GameObject* arrow = Point(w, r, "Arrow", {0.31f, 0.6f, -0.34f});
    arrow->AddComponent<engine::MeshRenderer>(ProjectileModelRecipe(POOL_TYPE::ARROW)).castShadows = false;
    arrow->transform().SetLocalEulerAngles({0, 180, 0}); // tip forward: the model faces -z
    s.arrow = arrow;
    // The kick clip finds this object as "Rig/CrossBow" and the arrow as "Rig/Arrow". In the 0.2
    // second shot it holds them at size 0 until 0.14, then grows them back.
    GameObject* bolt = Point(w, r, "CrossBow", {0.31f, 0.68f, -0.5f});
    bolt->AddComponent<engine::MeshRenderer>(ProjectileModelRecipe(POOL_TYPE::CROSSBOW)).castShadows = false;
    bolt->transform().SetLocalEulerAngles({0, 180, 0});
    s.crossBow = bolt;

    // The member pointers say which two fields of Solider a row fills, so one loop can serve all
    // the guns.
    struct Gun {
        const char* spawn;
        const char* model;
        glm::vec3 muzzle;
        Solider::ObjectRef Solider::*spawnField;
        Solider::ObjectRef Solider::*modelField;
    };
    // The model names must match the paths in kMuzzleFlashPaths, and the muzzles must follow the
    // weapon shapes built in SoliderModels.cpp.
    const Gun guns[] = {
        {"Riffle", "RiffleObj", {0.31f, 0.68f, -1.06f}, &Solider::riffle, &Solider::riffleObj},
        {"Gun2", "Gun2Obj", {0.31f, 0.65f, -0.4f}, &Solider::gun2, &Solider::gun2Obj},
        {"Ak47", "Ak47Obj", {0.31f, 0.65f, -0.78f}, &Solider::ak47, &Solider::ak47Obj},
        {"Ajan", "AjanObj", {0.31f, 0.65f, -0.38f}, &Solider::ajan, &Solider::ajanObj},
        {"Rocket", "RocketObj", {0.3f, 1.05f, -0.72f}, &Solider::rocket, &Solider::rocketObj},
        {"Minigun", "MiniGunObj", {0.31f, 0.6f, -0.92f}, &Solider::minigun, &Solider::miniGunObj},
        {"Starwars", "StarwarsObj", {0.31f, 0.65f, -0.78f}, &Solider::starwars, &Solider::starwarsObj},
    };
    for (const Gun& g : guns) {
        s.*g.spawnField = Point(w, r, g.spawn, g.muzzle);
        // This object holds just the flash; the visible gun is already merged into the tier's
        // mesh.
        GameObject* model = Point(w, r, g.model, g.muzzle);
        MuzzleFlash(w, model->transform());
        // Switching it off hides the flash with it, while the spawn point, being a sibling and not
        // a child, stays active.
        model->SetActive(false);
        s.*g.modelField = model;
    }
}

GameObject* BuildStack(World& w, Transform& parent) {
    GameObject* root = w.CreateObject("SoliderStack", &parent);
    root->layer = layers::STACK;
    auto& stack = root->AddComponent<SoliderStack>();
    auto& mover = root->AddComponent<StackMover>();
    auto& result = root->AddComponent<SoliderStackResult>();
    auto& relay = root->AddComponent<SoliderTrigable>();
    auto& volume = root->AddComponent<engine::BoxCollider>();
    volume.isTrigger = true;
    volume.size = {0.8f, 1.6f, 0.8f};
    // With a height of 1.6 the volume spans -0.7 to 0.9 around the root, so at hover height its
    // bottom touches the ground.
    volume.center = {0.0f, 0.1f, 0.0f};
    auto& body = root->AddComponent<engine::Rigidbody>();
    // Kinematic and without gravity: code sets the position, and the stack does not fall from its
    // hover height.
    body.isKinematic = true;
    body.useGravity = false;

    GameObject* soldierObject = w.CreateObject("Solider", &root->transform());
    // Cancels the hover: with the root at y = 0.7 the soldier's feet are at 0.
    soldierObject->transform().SetLocalPosition({0.0f, -kHover, 0.0f});
    auto& soldier = soldierObject->AddComponent<Solider>();
    soldierObject->AddComponent<SoliderRunPose>();
    // The animator poses the rig after the run pose has moved the models inside it.
    SetUpSoliderAnimator(soldierObject->AddComponent<engine::Animator>());
    GameObject* rig = w.CreateObject("Rig", &soldierObject->transform());
    // Models are appended in tier order, so an index into typeSolider is the tier's number. They
    // get recipes, so hidden tiers cost no mesh until drawn.
    for (int tier = 0; tier < kTierCount; ++tier) {
        GameObject* model = w.CreateObject("Tier" + std::to_string(tier), &rig->transform());
        const auto type = static_cast<SOLIDER_TYPE>(tier);
        auto& look =
            model->AddComponent<engine::MeshRenderer>(SoliderModelRecipe(type), SoliderFarModelRecipe(type));
        look.farMeshDistance = 26.0f; // past the stretch the player steers through
        model->SetActive(tier == 0);
        stack.typeSolider.emplace_back(model);
    }
    BuildWeapons(w, *rig, soldier);
    // A child of the soldier and not of the rig, so recoil and throw poses do not shift it.
    GameObject* general = w.CreateObject("GeneralSpawn", &soldierObject->transform());
    general->transform().SetLocalPosition({0.0f, 1.0f, -0.6f});
    soldier.generalSpawn = general;
    // Each call adds a separate source to the root, so every sound has one of its own.
    auto sound = [&](const char* clip) {
        return &root->AddComponent<engine::AudioSource>(engine::AudioClips::Get(clip));
    };
    soldier.throwSound = sound("throw");
    soldier.gunSound = sound("gunShot");
    soldier.rocketSound = sound("rocketLaunch");
    soldier.laserSound = sound("laser");
    soldier.magicSound = sound("zap");
    stack.stackAddSound = sound("blip");
    stack.fallSound = sound("whoosh");
    result.levelUpSound = sound("mergePop");
    // The links are raw pointers within one tree, set last because both ends must exist by then.
    stack.stackMover = &mover;
    stack.solider = &soldier;
    stack.layerMask = layers::GROUND_MASK;
    result.soliderStack = &stack;
    result.solider = &soldier;
    relay.soliderStack = &stack;
    relay.result = &result;
    return root;
}

} // namespace

void RegisterStackTemplates(engine::App& app) {
    auto& res = app.Service<engine::Resources>();
    res.RegisterTemplate("SoliderStack", BuildStack);
    // The same tree under another name, which lets other code tell the two kinds apart.
    res.RegisterTemplate("FreeStack", [](World& w, Transform& parent) {
        GameObject* o = BuildStack(w, parent);
        o->name = "FreeStack";
        return o;
    });
}
