/*
 * Assembles a fixed 3D scene from primitive meshes and puts one working button over it.
 * BuildDemoScene runs once: it asks for the services, places the camera and the scenery through
 * Place, then builds the canvas, button and label. DemoSoliderModel supplies each squad with a
 * near and a far mesh. After that, two small components keep things moving: DemoSpinner on every
 * frame update, DemoClickCounter when the button's click event calls it. Gate and button values
 * are read from the same DemoSceneLayout that is returned, so a caller compares the picture with
 * the numbers that made it.
 */
#include "app/DemoScene.h"

#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <glm/gtc/matrix_transform.hpp>
#include <string>

using engine::App;
using engine::Button;
using engine::Camera;
using engine::Canvas;
using engine::Component;
using engine::GameObject;
using engine::Image;
using engine::MeshHandle;
using engine::MeshPart;
using engine::MeshRenderer;
using engine::Ref;
using engine::Renderer;
using engine::Text;
using engine::Transform;
using engine::UiRect;
using engine::UiSystem;
using engine::World;
namespace MeshBuilder = engine::MeshBuilder;

namespace {

/// Turns its object about the vertical axis.
class DemoSpinner : public Component {
public:
    explicit DemoSpinner(float degreesPerSecond) : speed_(degreesPerSecond) {}

protected:
    void Update() override {
        // Scaling by the frame's time makes the speed independent of the frame rate: at 120
        // degrees per second a full turn takes 3 seconds.
        angle_ += speed_ * engine::DeltaTime();
        // The whole rotation is set afresh from the running angle, not added to the last one. The
        // constant 90 degrees about x stands the coin's cylinder on its edge; without it the coin
        // would turn lying flat.
        transform().SetLocalEulerAngles({90.0f, angle_, 0.0f});
    }

private:
    float speed_;
    float angle_ = 0.0f;
};

/// Recolours the button and counts clicks on its label.
class DemoClickCounter : public Component {
public:
    DemoClickCounter(Image& image, Text& label, glm::vec3 idle, glm::vec3 clicked)
        : image_(&image), label_(&label), idle_(idle), clicked_(clicked) {}
    // Must be attached to a button's click event to run at all; BuildDemoScene does that last,
    // once the image and label exist.
    void OnClick() {
        ++clicks_;
        // Odd counts take the clicked colour and even counts the idle one, so the first click
        // recolours the button and the second restores it. The image and the label are checked
        // separately, so if one is gone the other is still updated and the count stays right.
        if (Image* img = image_.Get()) img->color = glm::vec4(clicks_ % 2 ? clicked_ : idle_, 1.0f);
        if (Text* t = label_.Get()) t->SetText("CLICKS: " + std::to_string(clicks_));
    }

private:
    // Held as Refs and asked again on each click, because the label is a separate object whose
    // lifetime this component does not control.
    Ref<Image> image_;
    Ref<Text> label_;
    glm::vec3 idle_, clicked_;
    int clicks_ = 0;
};

// Creates one object with one mesh and an opaque colour. The renderer is returned so that the
// caller can adjust what differs, such as castShadows or farMesh, without looking the object up
// again.
MeshRenderer& Place(World& world, const char* name, const MeshHandle& mesh, const glm::vec3& color,
                    const glm::vec3& position, Transform* parent = nullptr) {
    GameObject* o = world.CreateObject(name, parent);
    o->transform().SetPosition(position);
    return o->AddComponent<MeshRenderer>(mesh, glm::vec4(color, 1.0f));
}

} // namespace

// Each part pairs a mesh with its own transform and colour, and Merge joins them into one mesh, so
// a soldier needs a single renderer. The uniform colour is baked in here, which is why each squad
// needs its own pair of models.
MeshHandle DemoSoliderModel(const glm::vec3& uniform, bool far) {
    const glm::vec4 skin{1.0f, 0.84f, 0.68f, 1.0f};
    if (far) {
        // Far away the helmet and gun are dropped and the segments cut to 5. The capsule keeps the
        // near model's size and place, and the head is only slightly larger and higher, so the
        // outline changes little when the meshes swap.
        const MeshPart parts[] = {
            {MeshBuilder::Capsule(0.28f, 0.9f, 5), glm::translate(glm::mat4(1.0f), {0.0f, 0.45f, 0.0f}),
             glm::vec4(uniform, 1.0f)},
            {MeshBuilder::Sphere(0.21f, 5), glm::translate(glm::mat4(1.0f), {0.0f, 1.1f, 0.0f}), skin},
        };
        return MeshBuilder::Merge(parts);
    }
    // Few segments: smooth normals round off the shading, and only the outline shows the facets.
    const MeshHandle body = MeshBuilder::Capsule(0.28f, 0.9f, 8);
    const MeshHandle head = MeshBuilder::Sphere(0.2f, 6);
    const MeshHandle helmet = MeshBuilder::Sphere(0.23f, 6);
    const MeshHandle gun = MeshBuilder::Box({0.1f, 0.1f, 0.5f});
    // The helmet's scale is applied before its translation, so it is flattened about its own
    // centre, which stays at y 1.16. Its half height is 0.23 * 0.6 = 0.138, which puts its top
    // near 1.30, just above the head's 1.08 + 0.2 = 1.28.
    const MeshPart parts[] = {
        {body, glm::translate(glm::mat4(1.0f), {0.0f, 0.45f, 0.0f}), glm::vec4(uniform, 1.0f)},
        {head, glm::translate(glm::mat4(1.0f), {0.0f, 1.08f, 0.0f}), skin},
        {helmet, glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, 1.16f, 0.0f}), {1.0f, 0.6f, 1.0f}),
         glm::vec4(uniform * 0.7f, 1.0f)},
        {gun, glm::translate(glm::mat4(1.0f), {0.22f, 0.62f, 0.25f}), glm::vec4(0.25f, 0.25f, 0.3f, 1.0f)},
    };
    return MeshBuilder::Merge(parts);
}

DemoSceneLayout BuildDemoScene(App& app) {
    DemoSceneLayout layout;
    World& world = app.world();
    // Called for their effect alone; the returned services are not used here.
    app.Service<Renderer>();
    app.Service<UiSystem>();

    // Behind and above the squad like the game's framing, pitched down less so the sky shows.
    GameObject* camObject = world.CreateObject("Main Camera");
    Camera& cam = camObject->AddComponent<Camera>();
    cam.fieldOfView = 50.0f;
    cam.nearClipPlane = 0.3f;
    // Has to reach past the far end of the track: its centre at z 110 plus half of 240 is z 230,
    // about 237 units in front of the camera.
    cam.farClipPlane = 400.0f;
    camObject->transform().SetPosition({0.0f, 4.4f, -6.5f});
    camObject->transform().SetEulerAngles({19.0f, 0.0f, 0.0f});

    // Lies at y -0.8, level with the underside of the track, whose 0.8 high box is centred at -0.4
    // so that its top is at y 0. Everything that stands on the track is placed relative to that
    // zero.
    MeshRenderer& ground = Place(world, "Ground", MeshBuilder::Plane(600.0f, 600.0f), {0.56f, 0.80f, 0.50f},
                                 {0.0f, -0.8f, 150.0f});
    // This is the lowest surface in the scene, so there is nothing beneath it to receive a shadow.
    ground.castShadows = false;
    Place(world, "Track", MeshBuilder::Box({6.0f, 0.8f, 240.0f}), {0.93f, 0.93f, 0.97f},
          {0.0f, -0.4f, 110.0f});
    // Centred at x 3.1 and 0.35 wide, each rail covers about 2.93 to 3.28 and so straddles the
    // track's edge at 3.0, leaving no gap.
    const MeshHandle rail = MeshBuilder::RoundedBox({0.35f, 0.45f, 240.0f}, 0.12f);
    Place(world, "Rail L", rail, {0.36f, 0.70f, 1.0f}, {-3.1f, 0.1f, 110.0f});
    Place(world, "Rail R", rail, {0.36f, 0.70f, 1.0f}, {3.1f, 0.1f, 110.0f});
    const MeshHandle stripe = MeshBuilder::Box({5.2f, 0.02f, 0.6f});
    for (int i = 0; i < 20; ++i) {
        // The twenty stripes share one mesh and run from z 4 to 4 + 6 * 19 = 118. At y 0.01 with a
        // height of 0.02 each rests on the track, its top just above the surface instead of level
        // with it.
        MeshRenderer& s =
            Place(world, "Stripe", stripe, {0.84f, 0.86f, 0.94f}, {0.0f, 0.01f, 4.0f + 6.0f * i});
        s.castShadows = false;
    }

    // The player's squad and the enemy squad: one merged model each, and a simpler one for far away.
    const glm::vec3 blueUniform{0.20f, 0.48f, 1.0f}, redUniform{0.95f, 0.25f, 0.25f};
    const MeshHandle blue = DemoSoliderModel(blueUniform), blueFar = DemoSoliderModel(blueUniform, true);
    const MeshHandle red = DemoSoliderModel(redUniform), redFar = DemoSoliderModel(redUniform, true);
    // Three by three, 0.8 apart: x is -0.8, 0 and 0.8, and z runs back from 1.4 to -0.2. The
    // renderer colour is white because the model already carries its part colours.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Place(world, "Soldier", blue, glm::vec3(1.0f), {-0.8f + 0.8f * col, 0.0f, 1.4f - 0.8f * row})
                .farMesh = blueFar;
        }
    }
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Four columns centred on x 0, from -1.2 to 1.2, with rows going away from the player
            // from z 22 to 23.6.
            MeshRenderer& e =
                Place(world, "Enemy", red, glm::vec3(1.0f), {-1.2f + 0.8f * col, 0.0f, 22.0f + 0.8f * row});
            // The model faces +z, so half a turn makes the enemies look back at the squad.
            e.transform().SetEulerAngles({0.0f, 180.0f, 0.0f});
            e.farMesh = redFar;
        }
    }

    // Gates: a green and a red panel between white posts.
    const MeshHandle panel = MeshBuilder::RoundedBox({2.6f, 1.7f, 0.2f}, 0.18f, 3);
    const MeshHandle post = MeshBuilder::Cylinder(0.12f, 2.6f, 10);
    // Each panel is 2.6 wide and centred 1.45 from the middle, so it spans 0.15 to 2.75 and fits
    // between the posts at 0 and 2.9, whose radius is 0.12. A change to the layout's gate
    // positions must keep that fit.
    Place(world, "Gate +", panel, layout.greenGateColor, layout.greenGate);
    Place(world, "Gate -", panel, layout.redGateColor, layout.redGate);
    for (float x : {-2.9f, 0.0f, 2.9f})
        Place(world, "Post", post, {1.0f, 1.0f, 1.0f}, {x, 1.3f, layout.greenGate.z});

    const MeshHandle cone = MeshBuilder::Cone(0.28f, 0.7f, 12);
    for (float z : {6.0f, 16.0f, 28.0f}) {
        for (float x : {-2.5f, 2.5f})
            Place(world, "Cone", cone, {1.0f, 0.55f, 0.12f}, {x, 0.35f, z});
    }
    GameObject* coin = world.CreateObject("Coin");
    coin->transform().SetPosition({0.0f, 0.9f, 6.5f});
    // Built without Place because the coin also needs a DemoSpinner, which sets its rotation from
    // the first update on.
    coin->AddComponent<MeshRenderer>(MeshBuilder::Cylinder(0.38f, 0.1f, 16),
                                     glm::vec4(1.0f, 0.80f, 0.15f, 1.0f));
    coin->AddComponent<DemoSpinner>(120.0f);
    Place(world, "Ball", MeshBuilder::Sphere(0.45f, 16), {0.98f, 0.42f, 0.70f}, {-1.9f, 0.45f, 16.0f});
    Place(world, "Crate", MeshBuilder::RoundedBox(glm::vec3(0.9f), 0.1f), {0.62f, 0.45f, 0.95f},
          {1.9f, 0.45f, 16.5f});

    // The button.
    GameObject* canvasObject = world.CreateObject("Demo UI");
    canvasObject->AddComponent<UiRect>().Stretch();
    canvasObject->AddComponent<Canvas>();
    GameObject* buttonObject = world.CreateObject("Button", &canvasObject->transform());
    // Anchored to the middle of the bottom edge: on a canvas 540 wide the 320 wide button covers x
    // 110 to 430.
    buttonObject->AddComponent<UiRect>().Pin({0.5f, 0.0f}, layout.buttonSize, {0.0f, layout.buttonBottom});
    Image& image = buttonObject->AddComponent<Image>();
    image.color = glm::vec4(layout.buttonColor, 1.0f);
    Button& button = buttonObject->AddComponent<Button>();
    GameObject* labelObject = world.CreateObject("Label", &buttonObject->transform());
    labelObject->AddComponent<UiRect>().Stretch();
    Text& label = labelObject->AddComponent<Text>("CLICK ME", 38.0f);
    label.SetBold(true);
    // The label is stretched over the whole button, so it must not be a pointer target itself, or
    // it would lie between the pointer and the button.
    label.raycastTarget = false;
    label.outlineWidth = 2.0f;
    label.outlineColor = glm::vec4(0.35f, 0.18f, 0.05f, 1.0f);
    auto& counter = buttonObject->AddComponent<DemoClickCounter>(image, label, layout.buttonColor,
                                                                 layout.buttonClickedColor);
    // The event is given the counter's address, so the two must live together; both are components
    // of the button object.
    button.onClick.Attach<&DemoClickCounter::OnClick>(&counter);
    return layout;
}
