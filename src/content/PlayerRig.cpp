/*
 * Assembles the object trees for the player, the game camera and the ground below the track. The
 * player's root carries the steering and the slots, while a hand beneath it carries the roster,
 * the contact volume and the power label. Objects are made from the root down and most pointers
 * between their components are filled in at the end, so the player is fully wired only once
 * BuildPlayer returns. The camera rig and the meadow hold no pointer to the player.
 */
#include "content/PlayerRig.h"

#include "content/Layers.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "player/CameraController.h"
#include "player/FrontStackPositionManager.h"
#include "player/MainPlayer.h"
#include "player/PowerLabel.h"
#include "player/SwaypeController.h"
#include "player/TrigerHandle.h"
#include "player/TriggerResult.h"
#include "player/WipeOutWatch.h"

#include <string>

using engine::GameObject;
using engine::Transform;

namespace {
// Twelve slots put the last one 11 * 0.85 = 9.35 behind the first, just short of the 9.5 in
// kRigStart, so a longer row or a wider spacing also calls for a look at the camera's start.
constexpr int kSlotCount = 12;
constexpr float kSlotSpacing = 0.85f; // along -z, behind the leader
// Far enough behind the start that the whole formation trailing its leader stays in view.
const glm::vec3 kRigStart{0.0f, 5.2f, -9.5f};
} // namespace

// Keeps the references AddComponent returns while it goes on adding components, and stores their
// addresses in other components, so it relies on components staying where they are in memory.
MainPlayer& BuildPlayer(engine::World& w, Transform& parent) {
    GameObject* root = w.CreateObject("Player", &parent);
    auto& player = root->AddComponent<MainPlayer>();
    auto& steering = root->AddComponent<SwaypeController>();
    steering.speed = SwaypeController::kNormalSpeed;
    // Works together with dirMultiplier: 0.1 * 18 gives the 1.8 units of a full-width swipe, so
    // changing one alone changes the reach of the finger.
    steering.sensivite = 0.1f;
    // A full-width swipe moves the formation 1.8 units, so crossing the track takes a comfortable
    // two-thirds of the screen.
    steering.dirMultiplier = 18.0f;

    GameObject* hand = w.CreateObject("Hand", &root->transform());
    auto& roster = hand->AddComponent<TriggerResult>();
    GameObject* managerObject = w.CreateObject("Slots", &hand->transform());
    auto& slots = managerObject->AddComponent<FrontStackPositionManager>();
    slots.layerMask = layers::GROUND_MASK;
    // The slots hang from the player root rather than the hand, so that each trails the one before it
    // when the hand swings sideways: the formation snakes behind its leader.
    for (int i = 0; i < kSlotCount; ++i) {
        // Slot 0 sits on the root's origin, slot 1 at z -0.85, slot 2 at -1.7; stackList therefore
        // runs from front to back.
        GameObject* slot = w.CreateObject("Slot" + std::to_string(i), &root->transform());
        slot->transform().SetLocalPosition({0.0f, 0.0f, -kSlotSpacing * static_cast<float>(i)});
        slots.stackList.emplace_back(slot);
    }

    GameObject* contact = w.CreateObject("Trigger", &hand->transform());
    contact->layer = layers::PLAYER;
    auto& relay = contact->AddComponent<TrigerHandle>();
    auto& volume = contact->AddComponent<engine::BoxCollider>();
    volume.isTrigger = true;
    // With this centre the box spans y 0 to 1.6 and z -0.3 to 0.7, reaching further ahead of the
    // hand than behind it.
    volume.size = {1.0f, 1.6f, 1.0f};
    volume.center = {0.0f, 0.8f, 0.2f};
    auto& body = contact->AddComponent<engine::Rigidbody>();
    // The hand's movement carries this body; forces and gravity must not pull it away from its
    // parent.
    body.isKinematic = true;
    body.useGravity = false;
    relay.triggerResult = &roster;

    // The formation's power floats above the leader.
    GameObject* labelCanvas = w.CreateObject("PowerLabel", &hand->transform());
    labelCanvas->transform().SetLocalPosition({0.0f, 2.3f, 0.0f});
    // Canvas units become hundredths of a world unit: the 160 by 70 rect measures 1.6 by 0.7 and
    // the 56 high text about 0.56.
    labelCanvas->transform().SetLocalScale(glm::vec3(0.01f));
    auto& canvas = labelCanvas->AddComponent<engine::Canvas>();
    canvas.mode = engine::CanvasMode::WORLD;
    labelCanvas->AddComponent<engine::UiRect>().sizeDelta = {160.0f, 70.0f};
    auto& powerLabel = labelCanvas->AddComponent<PowerLabel>();
    GameObject* labelText = w.CreateObject("Power", &labelCanvas->transform());
    labelText->AddComponent<engine::UiRect>().Stretch();
    auto& text = labelText->AddComponent<engine::Text>("0", 56.0f);
    text.SetBold(true);
    text.raycastTarget = false;
    text.outlineWidth = 3.0f;
    text.outlineColor = {0.1f, 0.15f, 0.3f, 1.0f};

    // A child of the root rather than the hand, so the hand's sideways swing does not carry it
    // along.
    GameObject* seat = w.CreateObject("Atacker", &root->transform());

    player.hitWallSound = &root->AddComponent<engine::AudioSource>(engine::AudioClips::Get("wallThud"));
    roster.positionManager = &slots;
    roster.stackCountPower = &text;
    player.triggerResult = &roster;
    player.swaypeController = &steering;
    // The watch reads the same roster as the player, and gets the label component rather than the
    // text that the roster holds.
    auto& watch = root->AddComponent<WipeOutWatch>();
    watch.triggerResult = &roster;
    watch.powerLabel = &powerLabel;
    steering.hand = hand;
    steering.atacker = seat;
    return player;
}

// The controller and the start position belong to the rig, and the camera is a child with no
// offset of its own, so moving the rig moves the view.
engine::Camera& BuildCameraRig(engine::World& w, Transform& parent) {
    GameObject* rig = w.CreateObject("CameraRig", &parent);
    rig->transform().SetPosition(kRigStart);
    auto& controller = rig->AddComponent<CameraController>();
    GameObject* camObject = w.CreateObject("Main Camera", &rig->transform());
    auto& cam = camObject->AddComponent<engine::Camera>();
    cam.fieldOfView = 50.0f;
    cam.farClipPlane = 300.0f;
    controller.mainCam = &cam;
    return cam;
}

void BuildScenery(engine::World& w, Transform& parent) {
    GameObject* meadow = w.CreateObject("Meadow", &parent);
    // Well below the track, so a fall off the edge reads as a drop.
    meadow->transform().SetPosition({0.0f, -6.0f, 120.0f});
    // Centred on z 120, 700 units reach from about z -230 to 470, which leaves ground in view well
    // beyond both ends of the camera's 300 unit range at the start.
    auto& look = meadow->AddComponent<engine::MeshRenderer>(engine::MeshBuilder::Plane(700.0f, 700.0f),
                                                            glm::vec4(0.56f, 0.8f, 0.5f, 1.0f));
    look.castShadows = false;
}
