/*
 * Registers two small decoration templates that attach components and no meshes, so whatever is
 * seen has to come from Flame and Smoke themselves.
 */
#include "content/DecorTemplates.h"

#include "content/Layers.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "track/Flame.h"
#include "track/Smoke.h"

using engine::GameObject;
using engine::Transform;
using engine::World;

void RegisterDecorTemplates(engine::App& app) {
    auto& res = app.Service<engine::Resources>();
    res.RegisterTemplate("Flame", [](World& w, Transform& parent) {
        GameObject* o = w.CreateObject("Flame", &parent);
        o->AddComponent<Flame>();
        return o;
    });
    res.RegisterTemplate("Smoke", [](World& w, Transform& parent) {
        GameObject* o = w.CreateObject("Smoke", &parent);
        o->layer = layers::TRACK;
        // No size is set here, so the volume starts out with the collider's default.
        o->AddComponent<engine::BoxCollider>().isTrigger = true;
        o->AddComponent<Smoke>();
        return o;
    });
}
