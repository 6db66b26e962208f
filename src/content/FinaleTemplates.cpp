/*
 * Builds the merge table from primitive meshes, a trigger box and empty marker objects, and
 * registers that builder under "MergeTable" for levels to place. The table's origin is its entry
 * edge, so the trigger, the top and the end marker are laid out in local space from z = 0 to z =
 * kTableLength.
 */
#include "content/FinaleTemplates.h"

#include "content/Layers.h"
#include "finale/MergeTable.h"
#include "platform/Resources.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

using engine::GameObject;
using engine::Transform;
using engine::World;
namespace mb = engine::MeshBuilder;

namespace {

constexpr float kTableLength = 6.0f;
constexpr float kTableWidth = 4.4f;

// Returns the renderer so that the caller can still change a flag on it, as the table does with
// castShadows.
engine::MeshRenderer& Paint(World& w, Transform& parent, const char* name, engine::MeshHandle mesh,
                            const glm::vec3& at, const glm::vec4& color) {
    GameObject* o = w.CreateObject(name, &parent);
    o->transform().SetLocalPosition(at);
    return o->AddComponent<engine::MeshRenderer>(std::move(mesh), color);
}

GameObject* BuildMergeTable(World& w, Transform& parent) {
    GameObject* o = w.CreateObject("MergeTable", &parent);
    o->layer = layers::TRACK;
    o->AddComponent<MergeTable>();
    o->AddComponent<engine::AudioSource>(engine::AudioClips::Get("mergePop"));
    // The entry edge is a thin trigger across the track: the formation's first touch counts.
    auto& volume = o->AddComponent<engine::BoxCollider>();
    volume.isTrigger = true;
    // Reaches 0.5 past the table on both sides (4.4 + 1.0 = 5.4). With the centre below, it spans
    // y 0 to 2 and z 0 to 0.6.
    volume.size = {kTableWidth + 1.0f, 2.0f, 0.6f};
    volume.center = {0.0f, 1.0f, 0.3f};
    // A blob under a table this wide would darken the track around it rather than read as a shadow.
    Paint(w, o->transform(), "Top", mb::RoundedBox({kTableWidth, 0.25f, kTableLength}, 0.1f),
          {0.0f, 0.12f, kTableLength * 0.5f}, {0.36f, 0.56f, 0.95f, 1.0f})
        .castShadows = false;
    // Centred at 0.26, the stripe clears the top's surface at 0.12 + 0.125 = 0.245; at equal
    // height the two would flicker.
    Paint(w, o->transform(), "Stripe", mb::Box({kTableWidth - 0.6f, 0.02f, 0.25f}), {0.0f, 0.26f, 0.5f},
          {1.0f, 1.0f, 1.0f, 1.0f})
        .castShadows = false;
    GameObject* land = w.CreateObject("AddPos", &o->transform());
    land->transform().SetLocalPosition({1.4f, 0.95f, kTableLength * 0.5f});
    w.CreateObject("TableEnd", &o->transform())->transform().SetLocalPosition({0.0f, 0.0f, kTableLength});
    GameObject* cam = w.CreateObject("CamPos", &o->transform());
    cam->transform().SetLocalPosition({0.0f, 6.5f, -6.0f});
    cam->transform().SetLocalEulerAngles({42.0f, 0.0f, 0.0f});
    return o;
}

} // namespace

void RegisterFinaleTemplates(engine::App& app) {
    auto& res = app.Service<engine::Resources>();
    res.RegisterTemplate("MergeTable", BuildMergeTable);
}
