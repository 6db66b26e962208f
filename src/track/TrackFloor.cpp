#include "track/TrackFloor.h"

#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace {
constexpr float kThickness = 0.4f;
}

void TrackFloor::Awake() {
    // The floor's look and its ground volume follow the authored size, so a level file only says how
    // long and wide each stretch is.
    auto& volume = gameObject().AddComponent<engine::BoxCollider>();
    volume.size = {width, kThickness, length};
    volume.center = {0.0f, -kThickness * 0.5f, length * 0.5f};
    engine::GameObject* look = gameObject().world().CreateObject("Surface", &transform());
    look->transform().SetLocalPosition({0.0f, drawnLift - kThickness * 0.5f, length * 0.5f});
    auto& mesh = look->AddComponent<engine::MeshRenderer>(
        engine::MeshBuilder::RoundedBox({width, kThickness, length}, 0.08f), glm::vec4(color, 1.0f));
    mesh.castShadows = false;
    for (float side : {-1.0f, 1.0f}) { // kerbs along both edges
        engine::GameObject* kerb = gameObject().world().CreateObject("Kerb", &transform());
        kerb->transform().SetLocalPosition({side * (width * 0.5f - 0.06f), drawnLift + 0.01f, length * 0.5f});
        auto& k = kerb->AddComponent<engine::MeshRenderer>(engine::MeshBuilder::Box({0.12f, 0.04f, length}),
                                                           glm::vec4(kerbColor, 1.0f));
        k.castShadows = false;
    }
}
