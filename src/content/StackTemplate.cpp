#include "content/StackTemplate.h"

#include "content/Layers.h"
#include "content/SoldierModels.h"
#include "platform/Animator.h"
#include "platform/Resources.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "soldiers/SoldierRunPose.h"
#include "soldiers/Solider.h"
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
    volume.center = {0.0f, 0.1f, 0.0f};
    auto& body = root->AddComponent<engine::Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;

    GameObject* soldierObject = w.CreateObject("Solider", &root->transform());
    soldierObject->transform().SetLocalPosition({0.0f, -kHover, 0.0f});
    soldierObject->AddComponent<engine::Animator>();
    auto& soldier = soldierObject->AddComponent<Solider>();
    soldierObject->AddComponent<SoldierRunPose>();
    for (int tier = 0; tier < kTierCount; ++tier) {
        GameObject* model = w.CreateObject("Tier" + std::to_string(tier), &soldierObject->transform());
        auto& look = model->AddComponent<engine::MeshRenderer>(SoldierModel(static_cast<SOLIDER_TYPE>(tier)));
        look.farMesh = SoldierFarModel(static_cast<SOLIDER_TYPE>(tier));
        look.farMeshDistance = 26.0f; // past the stretch the player steers through
        model->SetActive(tier == 0);
        stack.typeSolider.emplace_back(model);
    }
    auto sound = [&](const char* clip) {
        return &root->AddComponent<engine::AudioSource>(engine::AudioClips::Get(clip));
    };
    stack.stackAddSound = sound("blip");
    stack.fallSound = sound("whoosh");
    result.levelUpSound = sound("mergePop");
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
    res.RegisterTemplate("FreeStack", [](World& w, Transform& parent) {
        GameObject* o = BuildStack(w, parent);
        o->name = "FreeStack";
        return o;
    });
}
