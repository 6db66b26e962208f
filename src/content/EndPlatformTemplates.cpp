#include "content/EndPlatformTemplates.h"

#include "content/Layers.h"
#include "finale/Chest.h"
#include "finale/ChestStand.h"
#include "finale/EndPlatformManager.h"
#include "finale/EndTarget.h"
#include "platform/Resources.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "track/TrackFloor.h"

#include <glm/gtc/matrix_transform.hpp>
#include <iterator>
#include <string>
#include <vector>

using engine::GameObject;
using engine::Transform;
using engine::World;
namespace mb = engine::MeshBuilder;

namespace {

constexpr float kPlatformWidth = 4.4f;
/// How far the platform's tiles are drawn above the ground they make (see TrackFloor::drawnLift).
constexpr float kPlatformLift = 0.012f;
// The block's mesh, collider, label position, coin height and fragments are all derived from this
// size, so changing it keeps them in step.
const glm::vec3 kBlockSize{1.2f, 1.8f, 1.0f};
// Two across and three high cut the block into six fragments of 0.6 by 0.6 by 1.0.
constexpr int kPiecesAcross = 2;
constexpr int kPiecesHigh = 3;

// Places one part inside a merged mesh, where parts have no transform of their own.
glm::mat4 At(const glm::vec3& p) {
    return glm::translate(glm::mat4(1.0f), p);
}

// Returns the renderer, not the object, so that callers can switch off the shadow of flat trim in
// the same statement.
engine::MeshRenderer& Paint(World& w, Transform& parent, const char* name, engine::MeshHandle mesh,
                            const glm::vec3& at, const glm::vec4& color) {
    GameObject* o = w.CreateObject(name, &parent);
    o->transform().SetLocalPosition(at);
    return o->AddComponent<engine::MeshRenderer>(std::move(mesh), color);
}

/// A label on a world canvas: `size` canvas units, 100 to a world unit.
engine::Text& WorldLabel(World& w, Transform& parent, const char* name, const glm::vec3& at,
                         const glm::vec2& size, const char* text, float fontSize) {
    GameObject* holder = w.CreateObject(name, &parent);
    holder->transform().SetLocalPosition(at);
    holder->transform().SetLocalScale(glm::vec3(0.01f));
    auto& canvas = holder->AddComponent<engine::Canvas>();
    canvas.mode = engine::CanvasMode::WORLD;
    // Rows of blocks stand one behind the other: the far rows' values give way to the near ones.
    canvas.declutter = true;
    holder->AddComponent<engine::UiRect>().sizeDelta = size;
    GameObject* label = w.CreateObject("Text", &holder->transform());
    label->AddComponent<engine::UiRect>().Stretch();
    auto& t = label->AddComponent<engine::Text>(text, fontSize);
    t.SetBold(true);
    t.SetAutoShrink(true);
    t.raycastTarget = false;
    t.outlineWidth = 4.0f;
    t.outlineColor = {0.12f, 0.1f, 0.25f, 1.0f};
    return t;
}

GameObject* BuildEndPlatform(World& w, Transform& parent) {
    GameObject* o = w.CreateObject("EndPlatform", &parent);
    o->layer = layers::TRACK;
    auto& manager = o->AddComponent<EndPlatformManager>();
    // Entering the platform tells a throwing attacker to aim from its general spawn point.
    auto& volume = o->AddComponent<engine::BoxCollider>();
    volume.isTrigger = true;
    // The trigger is as long as all the floor pieces laid end to end. Its centre is half that
    // length ahead, so it starts at the platform's origin and reaches forward from there.
    const float length = EndPlatformManager::kFloorPieces * EndPlatformManager::kFloorPieceLength;
    volume.size = {kPlatformWidth, 2.0f, length};
    volume.center = {0.0f, 1.0f, length * 0.5f};
    // A gold threshold marks where the value blocks begin.
    Paint(w, o->transform(), "Threshold", mb::Box({kPlatformWidth, 0.06f, 0.5f}), {0.0f, 0.04f, -1.2f},
          {0.98f, 0.8f, 0.25f, 1.0f})
        .castShadows = false;

    // The flag is 0.9 wide and centred at x = 0.45, so its edge meets the pole at x = 0. The label
    // has the same 0.9 by 0.5 area and sits 0.02 in front of the flag's face.
    GameObject* marker = w.CreateObject("HingScore", &o->transform());
    Paint(w, marker->transform(), "Pole", mb::Cylinder(0.05f, 2.2f, 8), {0.0f, 0.35f, 0.0f},
          {0.92f, 0.92f, 0.95f, 1.0f});
    Paint(w, marker->transform(), "Flag", mb::RoundedBox({0.9f, 0.5f, 0.06f}, 0.05f), {0.45f, 1.15f, 0.0f},
          {0.95f, 0.3f, 0.35f, 1.0f});
    WorldLabel(w, marker->transform(), "Label", {0.45f, 1.15f, -0.05f}, {90.0f, 50.0f}, "BEST", 30.0f);
    // The marker starts hidden, and the manager's pointer is the way to reach it and switch it on.
    marker->SetActive(false);
    manager.hingScoreTable = marker;
    return o;
}

GameObject* BuildFloorPiece(World& w, Transform& parent) {
    GameObject* o = w.CreateObject("EndPlatformPiece", &parent);
    o->layer = layers::GROUND;
    auto& floor = o->AddComponent<TrackFloor>();
    floor.length = EndPlatformManager::kFloorPieceLength;
    floor.width = kPlatformWidth;
    floor.color = {0.78f, 0.86f, 0.98f};
    floor.kerbColor = {0.98f, 0.8f, 0.25f};
    // Levels run their last stretch of track under the platform; its tiles draw just above it.
    floor.drawnLift = kPlatformLift;
    // A seam across every piece, so the platform reads as tiles sliding under the attacker.
    Paint(w, o->transform(), "Seam", mb::Box({kPlatformWidth - 0.3f, 0.02f, 0.08f}),
          {0.0f, kPlatformLift + 0.01f, 0.0f}, {0.62f, 0.72f, 0.9f, 1.0f})
        .castShadows = false;
    return o;
}

// The block's models, made only if drawn (see engine::MeshRecipe).
glm::vec3 PieceSize() {
    return {kBlockSize.x / kPiecesAcross, kBlockSize.y / kPiecesHigh, kBlockSize.z};
}
engine::MeshHandle BlockModel(int) {
    return mb::RoundedBox(kBlockSize, 0.12f);
}
engine::MeshHandle PieceModel(int) {
    return mb::RoundedBox(PieceSize() * 0.94f, 0.06f);
}
engine::MeshHandle CoinsModel(int) {
    const glm::vec4 gold{1.0f, 0.82f, 0.2f, 1.0f};
    const engine::MeshPart coinParts[] = {
        {mb::Cylinder(0.2f, 0.07f, 12), At({-0.18f, 0.035f, 0.05f}), gold},
        {mb::Cylinder(0.2f, 0.07f, 12), At({-0.16f, 0.105f, 0.02f}), gold},
        {mb::Cylinder(0.2f, 0.07f, 12), At({0.2f, 0.035f, -0.08f}), gold},
    };
    return mb::Merge(coinParts);
}

GameObject* BuildEndTarget(World& w, Transform& parent) {
    GameObject* o = w.CreateObject("EndTarget", &parent);
    o->layer = layers::TRACK;
    auto& target = o->AddComponent<EndTarget>();
    auto& shape = o->AddComponent<engine::BoxCollider>();
    shape.size = kBlockSize;
    o->AddComponent<engine::MeshRenderer>(engine::MeshRecipe{&BlockModel},
                                          glm::vec4(0.4f, 0.62f, 1.0f, 1.0f));

    target.targetValueText = &WorldLabel(
        w, o->transform(), "Canvas", {0.0f, 0.1f, -kBlockSize.z * 0.5f - 0.02f}, {110.0f, 70.0f}, "0", 52.0f);
    target.canvas = &target.targetValueText->gameObject().transform().parent()->gameObject();

    GameObject* coinPile = w.CreateObject("Money", &o->transform());
    coinPile->transform().SetLocalPosition({0.0f, kBlockSize.y * 0.5f, 0.0f});
    coinPile->AddComponent<engine::MeshRenderer>(engine::MeshRecipe{&CoinsModel});
    target.money = coinPile;

    // The fragments fill the block's volume; they stay hidden and still until it breaks.
    const glm::vec3 pieceSize = PieceSize();
    for (int yi = 0; yi < kPiecesHigh; ++yi) {
        for (int xi = 0; xi < kPiecesAcross; ++xi) {
            GameObject* piece = w.CreateObject("Piece", &o->transform());
            piece->layer = layers::DEBRIS;
            piece->transform().SetLocalPosition({(xi + 0.5f) * pieceSize.x - kBlockSize.x * 0.5f,
                                                 (yi + 0.5f) * pieceSize.y - kBlockSize.y * 0.5f, 0.0f});
            piece->AddComponent<engine::MeshRenderer>(engine::MeshRecipe{&PieceModel},
                                                      glm::vec4(0.4f, 0.62f, 1.0f, 1.0f));
            piece->AddComponent<engine::BoxCollider>().size = pieceSize * 0.94f;
            auto& body = piece->AddComponent<engine::Rigidbody>();
            body.isKinematic = true;
            body.mass = 0.5f;
            piece->SetActive(false);
            target.pieces.emplace_back(&body);
        }
    }
    target.hitSound = &o->AddComponent<engine::AudioSource>(engine::AudioClips::Get("blockHit"));
    return o;
}

GameObject* BuildChestPlatform(World& w, Transform& parent) {
    GameObject* o = w.CreateObject("ChestPlatform", &parent);
    o->layer = layers::TRACK;
    o->AddComponent<ChestStand>();
    auto& volume = o->AddComponent<engine::BoxCollider>();
    volume.isTrigger = true;
    // Centred on the stand's top, the volume reaches from one unit below it, at the floor, to one
    // unit above.
    volume.size = {kPlatformWidth, 2.0f, 2.6f};
    volume.center = {0.0f, 0.0f, 0.0f};
    // The stand's top is its own origin; the pedestal reaches down to the floor one unit below.
    Paint(w, o->transform(), "Pedestal", mb::RoundedBox({kPlatformWidth - 0.2f, 1.0f, 3.0f}, 0.12f),
          {0.0f, -0.5f, 0.6f}, {0.55f, 0.4f, 0.85f, 1.0f});
    Paint(w, o->transform(), "Carpet", mb::Box({1.6f, 0.03f, 3.0f}), {0.0f, 0.0f, 0.6f},
          {0.9f, 0.2f, 0.3f, 1.0f})
        .castShadows = false;
    // The trim runs along the pedestal's front edge at z = -0.9, and its upper side is level with
    // the top at y = 0.
    Paint(w, o->transform(), "Trim", mb::Box({kPlatformWidth - 0.1f, 0.12f, 0.14f}), {0.0f, -0.06f, -0.9f},
          {0.98f, 0.8f, 0.25f, 1.0f});
    return o;
}

struct ChestLook {
    // The entries of kChestLooks are filled by position. The four colours share a type, so a wrong
    // order compiles and simply paints the wrong parts.
    glm::vec4 body, band, lid, gem;
    float scale;
};

engine::MeshHandle ChestBodyModel(int index);
engine::MeshHandle ChestLidModel(int index);

GameObject* BuildChest(World& w, Transform& parent, int index, const ChestLook& look) {
    GameObject* o = w.CreateObject("Chest" + std::to_string(index), &parent);
    auto& chest = o->AddComponent<Chest>();
    // Turned about: the hinge is on the far side, so the lid swings up and away from the camera.
    o->transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    o->transform().SetLocalScale(glm::vec3(look.scale));
    o->AddComponent<engine::MeshRenderer>(engine::MeshRecipe{&ChestBodyModel, index});
    // The lid's pivot is its hinge on the back top edge.
    GameObject* lid = w.CreateObject("Cover", &o->transform());
    lid->transform().SetLocalPosition({0.0f, -0.2f, -0.5f});
    lid->AddComponent<engine::MeshRenderer>(engine::MeshRecipe{&ChestLidModel, index});
    chest.chestCover = lid;
    chest.openChestSound = &o->AddComponent<engine::AudioSource>(engine::AudioClips::Get("chestOpen"));
    return o;
}

// Five chests, each richer than the last: wood, iron, silver, gold and a jewelled royal chest.
const ChestLook kChestLooks[5] = {
    {{0.62f, 0.4f, 0.22f, 1},
     {0.35f, 0.24f, 0.15f, 1},
     {0.68f, 0.45f, 0.25f, 1},
     {0.9f, 0.8f, 0.3f, 1},
     0.9f},
    {{0.55f, 0.38f, 0.24f, 1},
     {0.55f, 0.58f, 0.62f, 1},
     {0.6f, 0.42f, 0.26f, 1},
     {0.4f, 0.8f, 1.0f, 1},
     0.95f},
    {{0.35f, 0.45f, 0.75f, 1}, {0.85f, 0.88f, 0.92f, 1}, {0.4f, 0.5f, 0.8f, 1}, {0.4f, 1.0f, 0.6f, 1}, 1.0f},
    {{0.85f, 0.2f, 0.25f, 1}, {1.0f, 0.8f, 0.25f, 1}, {0.9f, 0.25f, 0.3f, 1}, {0.3f, 0.9f, 1.0f, 1}, 1.05f},
    {{0.45f, 0.2f, 0.7f, 1}, {1.0f, 0.85f, 0.3f, 1}, {0.5f, 0.25f, 0.78f, 1}, {1.0f, 0.3f, 0.5f, 1}, 1.12f},
};

// The chests' models, made only if drawn (see engine::MeshRecipe). The model's origin is 1 unit above
// its base, where the stand places it; the lid's is its hinge on the back top edge.
engine::MeshHandle ChestBodyModel(int index) {
    const ChestLook& look = kChestLooks[index];
    const engine::MeshPart bodyParts[] = {
        {mb::RoundedBox({1.4f, 0.8f, 1.0f}, 0.08f), At({0.0f, -0.6f, 0.0f}), look.body},
        {mb::Box({1.44f, 0.12f, 1.04f}), At({0.0f, -0.92f, 0.0f}), look.band},
        {mb::Box({0.16f, 0.82f, 1.04f}), At({-0.45f, -0.6f, 0.0f}), look.band},
        {mb::Box({0.16f, 0.82f, 1.04f}), At({0.45f, -0.6f, 0.0f}), look.band},
    };
    // The treasure: a heap of gold rising over the rim, coins on it and the chest's own gems.
    const glm::vec4 gold{1.0f, 0.84f, 0.28f, 1.0f}, deepGold{0.92f, 0.68f, 0.16f, 1.0f};
    std::vector<engine::MeshPart> parts(std::begin(bodyParts), std::end(bodyParts));
    parts.push_back({mb::RoundedBox({1.3f, 0.16f, 0.9f}, 0.07f), At({0.0f, -0.24f, 0.0f}), deepGold});
    parts.push_back(
        {mb::Sphere(0.42f, 12), glm::scale(At({0.0f, -0.2f, 0.0f}), {1.35f, 0.42f, 0.95f}), gold});
    const glm::vec3 coinSpots[] = {{-0.42f, -0.1f, 0.18f}, {-0.15f, -0.02f, -0.2f}, {0.12f, 0.0f, 0.14f},
                                   {0.4f, -0.09f, -0.12f}, {0.0f, 0.02f, -0.02f},   {-0.3f, -0.06f, -0.28f},
                                   {0.3f, -0.05f, 0.3f}};
    for (size_t i = 0; i < std::size(coinSpots); ++i) {
        // Each coin tipped its own way, so the heap glints rather than lies flat.
        glm::mat4 m =
            glm::rotate(At(coinSpots[i]), 0.35f + 0.3f * static_cast<float>(i % 3),
                        glm::normalize(glm::vec3(1.0f, 0.0f, 0.4f * static_cast<float>(i % 4) - 0.6f)));
        parts.push_back({mb::Cylinder(0.13f, 0.035f, 12), m, i % 2 ? gold : deepGold});
    }
    parts.push_back({mb::Sphere(0.09f, 8), At({-0.2f, 0.02f, 0.1f}), look.gem});
    parts.push_back({mb::Sphere(0.08f, 8), At({0.26f, -0.02f, -0.18f}), look.gem});
    return mb::Merge(parts);
}

engine::MeshHandle ChestLidModel(int index) {
    const ChestLook& look = kChestLooks[index];
    const engine::MeshPart lidParts[] = {
        {mb::RoundedBox({1.44f, 0.34f, 1.04f}, 0.1f), At({0.0f, 0.17f, 0.5f}), look.lid},
        {mb::Box({0.16f, 0.36f, 1.06f}), At({-0.45f, 0.17f, 0.5f}), look.band},
        {mb::Box({0.16f, 0.36f, 1.06f}), At({0.45f, 0.17f, 0.5f}), look.band},
        {mb::RoundedBox({0.26f, 0.3f, 0.08f}, 0.04f), At({0.0f, 0.04f, 1.04f}), look.band}, // the lock
        {mb::Sphere(0.08f, 8), At({0.0f, 0.06f, 1.1f}), look.gem},
    };
    return mb::Merge(lidParts);
}

} // namespace

void RegisterEndPlatformTemplates(engine::App& app) {
    auto& res = app.Service<engine::Resources>();
    res.RegisterTemplate("EndPlatform", BuildEndPlatform);
    res.RegisterTemplate("EndPlatformPiece", BuildFloorPiece);
    res.RegisterTemplate("EndTarget", BuildEndTarget);
    res.RegisterTemplate("ChestPlatform", BuildChestPlatform);
    // The count has to match the size of kChestLooks, which is indexed without a check.
    for (int i = 0; i < 5; ++i) {
        // `i` is captured by value, because the builder is called after the loop variable is gone.
        res.RegisterTemplate("Chest" + std::to_string(i), [i](World& w, Transform& parent) {
            return BuildChest(w, parent, i, kChestLooks[i]);
        });
    }
}
