/*
 * Builds the objects that stand on the track, plus the physics runner, from code. The function at
 * the end registers one builder per template name; each builder creates a root under the given
 * parent, adds the behaviour component, colliders and child meshes, and returns the root. Labels,
 * sounds and bodies are made on the same object tree, and the builder stores plain pointers to
 * them in the behaviour, so they belong to the tree and not to the pointer. Meshes are held in
 * function-local statics, so all instances of a kind share one mesh and differ just in their
 * objects.
 */
#include "content/TrackTemplates.h"

#include "content/Layers.h"
#include "core/MainGameManager.h"
#include "platform/Resources.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "player/RunnerController.h"
#include "track/AddBooster.h"
#include "track/AddedStackGate.h"
#include "track/DecBooster.h"
#include "track/DecStackGate.h"
#include "track/JumpPlatfom.h"
#include "track/Obstacle.h"
#include "track/StackGate.h"

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

using engine::GameObject;
using engine::MeshHandle;
using engine::MeshPart;
using engine::Transform;
using engine::World;
namespace mb = engine::MeshBuilder;

namespace {

// Two gates side by side fill the track, so each is a little under half its width.
constexpr float kGateWidth = 2.0f;
// Posts are centred at half this height, so they stand on y = 0. The top bar is centred on it and
// reaches 2.58.
constexpr float kGateHeight = 2.5f;
// The counting gate pulses to an absolute scale of 0.07, so its natural scale sits just under it and
// its parts are drawn 1/0.06 larger.
constexpr float kCountingGateScale = 0.06f;

const glm::vec4 kGreen{0.2f, 0.8f, 0.35f, 1.0f};
const glm::vec4 kRed{0.92f, 0.25f, 0.25f, 1.0f};
const glm::vec4 kWhite{1.0f};

// Translation times rotation: a part is turned about its own origin first and then moved, so `p`
// is the final place whatever the angles are.
glm::mat4 At(const glm::vec3& p, const glm::vec3& eulerDegrees = glm::vec3(0.0f)) {
    return glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(engine::EulerToQuat(eulerDegrees));
}

/// `mesh` is a MeshHandle, or a MeshRecipe for a model made only if drawn.
template <class MeshOrRecipe>
GameObject* Look(World& w, Transform& parent, MeshOrRecipe mesh, bool shadows = true) {
    // The mesh goes on a child, not on the object itself, so a caller can shift the returned child
    // without moving the collider or behaviour on the parent.
    GameObject* o = w.CreateObject("Look", &parent);
    // `mesh` is this function's own copy, so moving from it leaves a caller's static handle filled
    // for the next instance.
    auto& r = o->AddComponent<engine::MeshRenderer>(std::move(mesh));
    r.castShadows = shadows;
    return o;
}

// Adds a trigger, which reports overlap without blocking. Size and centre are in the object's
// local units, so a scaled root has to pass them divided by its scale, as BuildAddedStackGate
// does.
engine::BoxCollider& Volume(GameObject& o, const glm::vec3& size, const glm::vec3& center) {
    auto& v = o.AddComponent<engine::BoxCollider>();
    v.isTrigger = true;
    v.size = size;
    v.center = center;
    return v;
}

engine::AudioSource* Sound(GameObject& o, const char* clip) {
    return &o.AddComponent<engine::AudioSource>(engine::AudioClips::Get(clip));
}

/// Two posts, a top bar and a tinted pad on the ground: reads as a gate from behind and above.
MeshHandle GateFrame(const glm::vec4& color) {
    // Posts stand at x = -1 and x = 1. The bar is one post thickness (0.16) wider than the gate so
    // that it ends flush with their outer faces, 2.16 across.
    const float half = kGateWidth * 0.5f;
    // The pad is the gate colour moved 35% towards white: green 0.2, 0.8, 0.35 becomes about 0.48,
    // 0.87, 0.58. It spans y 0.002 to 0.022, just clear of a ground at 0.
    const glm::vec4 pad = glm::mix(color, kWhite, 0.35f);
    const std::vector<MeshPart> parts = {
        {mb::RoundedBox({0.16f, kGateHeight, 0.16f}, 0.05f), At({-half, kGateHeight * 0.5f, 0}), color},
        {mb::RoundedBox({0.16f, kGateHeight, 0.16f}, 0.05f), At({half, kGateHeight * 0.5f, 0}), color},
        {mb::RoundedBox({kGateWidth + 0.16f, 0.16f, 0.16f}, 0.05f), At({0, kGateHeight, 0}), color},
        {mb::Box({kGateWidth, 0.02f, 0.7f}), At({0, 0.012f, 0}), pad},
    };
    return mb::Merge(parts);
}

/// The frames of the three kinds of gate, made once each and only if drawn.
enum GateKind { RAISING_GATE, LOWERING_GATE, COUNTING_GATE, GATE_KINDS };
// The recipe pairs a captureless function with the kind as its argument, so nothing is built until
// the function is called.
engine::MeshRecipe GateFrameRecipe(GateKind kind) {
    return {[](int k) {
                static MeshHandle made[GATE_KINDS];
                // Indexed by GateKind: the order must follow the enum, and a new kind placed
                // before GATE_KINDS needs its colour here.
                const glm::vec4 colors[GATE_KINDS] = {kGreen, kRed, glm::vec4(0.2f, 0.75f, 0.9f, 1.0f)};
                MeshHandle& m = made[k];
                // An empty handle marks a frame not made yet; after the first call every gate of
                // that kind gets the same mesh.
                if (!m) m = GateFrame(colors[k]);
                return m;
            },
            kind};
}

/// The sign hung in the gate: a glassy panel in the gate's colour with a big bold value on it.
/// Returns the value's label.
engine::Text& GateSign(World& w, Transform& parent, bool positive, float y, float height) {
    GameObject* signObject = w.CreateObject("Sign", &parent);
    signObject->transform().SetLocalPosition({0.0f, y, 0.0f});
    // At this scale 100 canvas units make one world unit. The sign is 2 * 100 - 24 = 176 units
    // wide, or 1.76 across, which leaves it inside the two posts. The parent must have a net scale
    // of 1 for this to hold.
    signObject->transform().SetLocalScale(glm::vec3(0.01f));
    auto& canvas = signObject->AddComponent<engine::Canvas>();
    canvas.mode = engine::CanvasMode::WORLD;
    // A choice ahead outranks other labels on the track; the formation's power outranks it.
    canvas.declutter = true;
    canvas.declutterPriority = 1;
    signObject->AddComponent<engine::UiRect>().sizeDelta = {kGateWidth * 100.0f - 24.0f, height};
    GameObject* panelObject = w.CreateObject("Panel", &signObject->transform());
    panelObject->AddComponent<engine::UiRect>().Stretch();
    auto& panel = panelObject->AddComponent<engine::Image>();
    panel.raycastTarget = false;
    // Plain colour for when there is no game manager or its list of art is empty. Otherwise the
    // first image of the list is used, and its tint replaces this colour instead of multiplying
    // it.
    panel.color = positive ? kGreen : kRed;
    if (MainGameManager* gm = MainGameManager::Find()) {
        const std::vector<GateImage>& art = positive ? gm->greenSprite : gm->redSprite;
        if (!art.empty()) {
            panel.texture = art[0].texture;
            panel.uvRect = art[0].uvRect;
            panel.color = art[0].tint;
        }
    }
    GameObject* valueObject = w.CreateObject("Value", &signObject->transform());
    valueObject->AddComponent<engine::UiRect>().Stretch({0.0f, 0.0f}, {1.0f, 1.0f});
    auto& value = valueObject->AddComponent<engine::Text>(positive ? "+1" : "-1", 78.0f);
    value.SetBold(true);
    value.raycastTarget = false;
    value.outlineWidth = 4.0f;
    value.outlineColor = positive ? glm::vec4(0.05f, 0.3f, 0.1f, 1.0f) : glm::vec4(0.4f, 0.05f, 0.05f, 1.0f);
    return value;
}

// Common root of everything here except the runner: strips, obstacles and jump pads use it as well
// as gates, so all of them land on the TRACK layer.
GameObject* GateRoot(World& w, Transform& parent, const char* name) {
    GameObject* o = w.CreateObject(name, &parent);
    o->layer = layers::TRACK;
    return o;
}

GameObject* BuildStackGate(World& w, Transform& parent) {
    GameObject* o = GateRoot(w, parent, "StackGate");
    auto& gate = o->AddComponent<StackGate>();
    // With height 2 and centre y 1 the trigger rises from the ground; it is 0.4 deep along the
    // track.
    Volume(*o, {kGateWidth, 2.0f, 0.4f}, {0.0f, 1.0f, 0.0f});
    Look(w, o->transform(), GateFrameRecipe(RAISING_GATE), false);
    // The label sits on a descendant of this gate, so the pointer stays good as long as the gate's
    // tree is kept whole.
    gate.addLevelText = &GateSign(w, o->transform(), true, 1.85f, 90.0f);
    return o;
}

GameObject* BuildDecStackGate(World& w, Transform& parent) {
    GameObject* o = GateRoot(w, parent, "DecStackGate");
    auto& gate = o->AddComponent<DecStackGate>();
    Volume(*o, {kGateWidth, 2.0f, 0.4f}, {0.0f, 1.0f, 0.0f});
    Look(w, o->transform(), GateFrameRecipe(LOWERING_GATE), false);
    gate.valueText = &GateSign(w, o->transform(), false, 1.85f, 90.0f);
    gate.decSound = Sound(*o, "slump");
    return o;
}

GameObject* BuildAddedStackGate(World& w, Transform& parent) {
    GameObject* o = GateRoot(w, parent, "AddedStackGate");
    o->transform().SetLocalScale(glm::vec3(kCountingGateScale));
    auto& gate = o->AddComponent<AddedStackGate>();
    // Undoes the root's scale: 1 / 0.06 is about 16.67, so a trigger 2.0 wide is written as 33.3
    // local units and comes out as 2.0 in the world. At the pulse scale of 0.07 it and the model
    // grow together, by about 1.17, to 2.33.
    const float inv = 1.0f / kCountingGateScale;
    Volume(*o, glm::vec3(kGateWidth, 2.0f, 0.4f) * inv, glm::vec3(0.0f, 1.0f, 0.0f) * inv);
    GameObject* model = w.CreateObject("Model", &o->transform());
    // Cancels the root scale for everything below, so the frame, sign and bar are laid out in the
    // same units as the other gates while still following the root's pulse.
    model->transform().SetLocalScale(glm::vec3(inv));
    Look(w, model->transform(), GateFrameRecipe(COUNTING_GATE), false);
    gate.addLevelText = &GateSign(w, model->transform(), true, 2.0f, 70.0f);

    // The count of stacks still needed: a bar that fills under the bonus.
    GameObject* barObject = w.CreateObject("Bar", &model->transform());
    barObject->transform().SetLocalPosition({0.0f, 1.45f, 0.0f});
    barObject->transform().SetLocalScale(glm::vec3(0.01f));
    auto& barCanvas = barObject->AddComponent<engine::Canvas>();
    barCanvas.mode = engine::CanvasMode::WORLD;
    barCanvas.declutter = true;
    barCanvas.declutterPriority = 1;
    // 160 by 34 canvas units at 0.01 scale: 1.6 by 0.34 in the world, a little narrower than the
    // sign above it.
    barObject->AddComponent<engine::UiRect>().sizeDelta = {kGateWidth * 100.0f - 40.0f, 34.0f};
    GameObject* back = w.CreateObject("Back", &barObject->transform());
    back->AddComponent<engine::UiRect>().Stretch();
    auto& backImage = back->AddComponent<engine::Image>();
    backImage.color = {0.08f, 0.12f, 0.2f, 0.8f};
    backImage.raycastTarget = false;
    GameObject* fillObject = w.CreateObject("Fill", &barObject->transform());
    fillObject->AddComponent<engine::UiRect>().Stretch({0, 0}, {1, 1}, {3, 3}, {3, 3});
    auto& fill = fillObject->AddComponent<engine::Image>();
    fill.color = {1.0f, 0.82f, 0.2f, 1.0f};
    fill.fillMethod = engine::ImageFill::HORIZONTAL;
    fill.raycastTarget = false;
    GameObject* countObject = w.CreateObject("Count", &barObject->transform());
    countObject->AddComponent<engine::UiRect>().Stretch();
    auto& count = countObject->AddComponent<engine::Text>("0/5", 28.0f);
    count.SetBold(true);
    count.raycastTarget = false;
    count.outlineWidth = 2.0f;
    count.outlineColor = {0.1f, 0.1f, 0.1f, 1.0f};
    // The gate gets the fill image and the count text, the two parts of the bar that show
    // progress; the backing stays fixed and needs no pointer.
    gate.fillImage = &fill;
    gate.fillText = &count;
    return o;
}

constexpr float kStripWidth = 2.0f;
// A strip starts at its object's position and runs to z = 3: meshes and trigger are all centred at
// half this length. Place a strip by its near edge, not by its middle.
constexpr float kStripLength = 3.0f;

/// A bright strip with chevrons pointing down the track.
MeshHandle BoosterLook() {
    std::vector<MeshPart> parts = {
        {mb::Box({kStripWidth, 0.03f, kStripLength}),
         At({0, 0.015f, kStripLength * 0.5f}),
         {0.15f, 0.55f, 0.95f, 1.0f}},
    };
    for (int i = 0; i < 3; ++i) {
        // Chevrons lie at z = 0.6, 1.5 and 2.4.
        const float z = 0.6f + static_cast<float>(i) * 0.9f;
        // Each chevron is two bars mirrored about the middle, turned 35 degrees in opposite
        // directions. They span y 0.03 to 0.05, resting on the strip's top face at 0.03.
        for (float side : {-1.0f, 1.0f}) {
            parts.push_back({mb::Box({0.75f, 0.02f, 0.18f}),
                             At({side * 0.27f, 0.04f, z}, {0, side * 35.0f, 0}),
                             {1.0f, 0.9f, 0.2f, 1.0f}});
        }
    }
    return mb::Merge(parts);
}

/// A dark, lumpy puddle of tar.
MeshHandle TarLook() {
    const glm::vec4 tar{0.2f, 0.13f, 0.08f, 1.0f};
    const glm::vec4 wet{0.3f, 0.2f, 0.12f, 1.0f};
    std::vector<MeshPart> parts = {
        {mb::RoundedBox({kStripWidth, 0.05f, kStripLength}, 0.02f), At({0, 0.025f, kStripLength * 0.5f}),
         tar},
    };
    const glm::vec3 lumps[] = {
        {-0.5f, 0, 0.6f}, {0.45f, 0, 1.2f}, {-0.2f, 0, 2.1f}, {0.6f, 0, 2.6f}, {-0.7f, 0, 1.7f}};
    for (const glm::vec3& l : lumps) {
        MeshPart lump{mb::Sphere(0.22f, 8), At(l + glm::vec3(0, 0.05f, 0)), wet};
        // glm::scale multiplies on the right, so the sphere is flattened about its own centre and
        // its position is unchanged. A radius of 0.22 becomes 0.066 high, so a lump centred at y
        // 0.05 tops out near 0.116, above the pool's 0.05.
        lump.transform = glm::scale(lump.transform, {1.0f, 0.3f, 1.0f});
        parts.push_back(lump);
    }
    return mb::Merge(parts);
}

GameObject* BuildStrip(World& w, Transform& parent, const char* name, bool faster) {
    GameObject* o = GateRoot(w, parent, name);
    Volume(*o, {kStripWidth, 1.2f, kStripLength}, {0.0f, 0.6f, kStripLength * 0.5f});
    // Both looks are made when the first strip of either kind is built, and shared from then on.
    static const MeshHandle boost = BoosterLook();
    static const MeshHandle tar = TarLook();
    Look(w, o->transform(), faster ? boost : tar, false);
    // The two kinds differ in behaviour component, mesh and clip; the trigger is the same. Both
    // components name their sound field boostSound, the slowing one too.
    if (faster) {
        o->AddComponent<AddBooster>().boostSound = Sound(*o, "whoosh");
    } else {
        o->AddComponent<DecBooster>().boostSound = Sound(*o, "slump");
    }
    return o;
}

/// A striped barrier with steel spikes facing the runners.
MeshHandle ObstacleLook() {
    const glm::vec4 steel{0.75f, 0.78f, 0.82f, 1.0f};
    std::vector<MeshPart> parts = {
        {mb::RoundedBox({1.3f, 0.9f, 0.4f}, 0.06f), At({0, 0.45f, 0}), kRed},
    };
    for (int i = 0; i < 3; ++i) {
        const float x = -0.42f + static_cast<float>(i) * 0.42f;
        // Stripes are 0.42 deep against the barrier's 0.4, so they stand out 0.01 on both faces
        // instead of sharing a plane with them and flickering.
        parts.push_back({mb::Box({0.16f, 0.92f, 0.42f}), At({x, 0.45f, 0}, {0, 0, 30}), kWhite});
        // Tipping the cone by -90 degrees about x points it to -z, the side runners come from, as
        // they run towards +z. The next cone stays upright on the top edge.
        parts.push_back({mb::Cone(0.11f, 0.45f, 8), At({x, 0.55f, -0.4f}, {-90, 0, 0}), steel});
        parts.push_back({mb::Cone(0.09f, 0.35f, 8), At({x, 1.05f, 0}), steel});
    }
    return mb::Merge(parts);
}

GameObject* BuildObstacle(World& w, Transform& parent) {
    GameObject* o = GateRoot(w, parent, "Obstacle");
    auto& obstacle = o->AddComponent<Obstacle>();
    // Taller than the 0.9 barrier so that it covers the upright spikes too. The front spikes,
    // placed at z = -0.4, reach out past the trigger, whose near face is at -0.25.
    Volume(*o, {1.3f, 1.6f, 0.5f}, {0.0f, 0.8f, 0.0f});
    static const MeshHandle look = ObstacleLook();
    // Shadows stay on by default here and for the jump pad and runner; gates and strips switch
    // them off.
    Look(w, o->transform(), look);
    obstacle.hitSound = Sound(*o, "thud");
    return o;
}

/// A spring pad: a yellow plate on a coil, with an up-arrow on it.
MeshHandle JumpPadLook() {
    const glm::vec4 coil{0.55f, 0.58f, 0.62f, 1.0f};
    const glm::vec4 plate{1.0f, 0.72f, 0.15f, 1.0f};
    // The cone with three sides and a height of 0.02 is really a flat triangle, which serves as
    // the arrow on top of the plate.
    std::vector<MeshPart> parts = {
        {mb::Cylinder(0.7f, 0.06f, 16), At({0, 0.03f, 0}), coil},
        {mb::Cylinder(0.72f, 0.1f, 16), At({0, 0.33f, 0}), plate},
        {mb::Cone(0.28f, 0.02f, 3), At({0, 0.39f, 0.05f}, {0, 180, 0}), kWhite},
    };
    // Three rings at y 0.1, 0.18 and 0.26 with radii 0.5, 0.45 and 0.5 fill the gap between base
    // and plate; the alternating radius makes them read as a coil.
    for (int i = 0; i < 3; ++i)
        parts.push_back({mb::Cylinder(0.5f - 0.05f * static_cast<float>(i % 2), 0.05f, 12),
                         At({0, 0.1f + 0.08f * static_cast<float>(i), 0}), coil});
    return mb::Merge(parts);
}

GameObject* BuildJumpPad(World& w, Transform& parent) {
    GameObject* o = GateRoot(w, parent, "JumpPlatfom");
    auto& pad = o->AddComponent<JumpPlatfom>();
    // Reaches up to y 1, well above the plate's top at 0.38, so a runner need not touch the plate
    // itself to overlap it.
    Volume(*o, {1.4f, 1.0f, 1.4f}, {0.0f, 0.5f, 0.0f});
    static const MeshHandle look = JumpPadLook();
    Look(w, o->transform(), look);
    pad.jumpSound = Sound(*o, "spring");
    return o;
}

/// The physics runner: a body that runs forward carrying a hand body that slides sideways; the
/// controller sits on the hand, so it steers towards the finger's x.
GameObject* BuildRunner(World& w, Transform& parent) {
    GameObject* o = w.CreateObject("RunnerController", &parent);
    o->layer = layers::PLAYER;
    auto& body = o->AddComponent<engine::Rigidbody>();
    body.useGravity = false;
    // Added directly and not through Volume, which would turn it into a trigger. It spans y 0 to
    // 0.6, standing on the root's origin.
    auto& solid = o->AddComponent<engine::BoxCollider>();
    solid.size = {0.6f, 0.6f, 0.6f};
    solid.center = {0.0f, 0.3f, 0.0f};
    static const MeshHandle puck = mb::Cylinder(0.3f, 0.2f, 12);
    // Half the puck's height, so it rests on y = 0; just the mesh child is moved.
    Look(w, o->transform(), puck)->transform().SetLocalPosition({0.0f, 0.1f, 0.0f});
    GameObject* hand = w.CreateObject("Hand", &o->transform());
    hand->layer = layers::PLAYER;
    auto& handBody = hand->AddComponent<engine::Rigidbody>();
    // Kinematic: the hand is placed by code and not pushed by forces or contacts, while it is
    // still carried as a child of the running body.
    handBody.isKinematic = true;
    handBody.useGravity = false;
    auto& runner = hand->AddComponent<RunnerController>();
    static const MeshHandle mitt = mb::Sphere(0.25f, 10);
    Look(w, hand->transform(), mitt)->transform().SetLocalPosition({0.0f, 0.25f, 0.0f});
    // The controller needs both bodies. It lives on the hand, while the returned root is the outer
    // body, so code that wants the RunnerController component has to look in the child.
    runner._rigidbody = &body;
    runner._rigidbodyHand = &handBody;
    return o;
}

} // namespace

void RegisterTrackTemplates(engine::App& app) {
    auto& res = app.Service<engine::Resources>();
    // These strings are the lookup keys, so a renamed one must change wherever it is asked for;
    // "JumpPlatfom" is spelled as its class is.
    res.RegisterTemplate("StackGate", BuildStackGate);
    res.RegisterTemplate("DecStackGate", BuildDecStackGate);
    res.RegisterTemplate("AddedStackGate", BuildAddedStackGate);
    // BuildStrip takes two more arguments than a template builder, so small lambdas fix the name
    // and the direction.
    res.RegisterTemplate("AddBooster",
                         [](World& w, Transform& p) { return BuildStrip(w, p, "AddBooster", true); });
    res.RegisterTemplate("DecBooster",
                         [](World& w, Transform& p) { return BuildStrip(w, p, "DecBooster", false); });
    res.RegisterTemplate("Obstacle", BuildObstacle);
    res.RegisterTemplate("JumpPlatfom", BuildJumpPad);
    res.RegisterTemplate("RunnerController", BuildRunner);
}
