// What the renderer puts on screen for small scenes seen from straight above, read back from the
// frame: what is switched off vanishes, mirrored models keep their faces, far meshes take over with
// distance, both kinds of shadow darken the ground where they should, and particles blend over it.
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/fx/Particles.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/window/SdlBackend.h"
#include "support/OffscreenWindow.h"

#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

using namespace engine;

namespace {

class RenderScene : public OffscreenWindow {
protected:
    void SetUp() override {
        OpenWindow();
        if (HasFatalFailure()) return;
        renderer = &app->Service<Renderer>();
        // No fog, plain grey light: colours on screen are easy to reason about.
        renderer->settings().fogStart = 1000.0f;
        renderer->settings().fogEnd = 2000.0f;
        GameObject* camObject = app->world().CreateObject("cam");
        cam = &camObject->AddComponent<Camera>();
        cam->fieldOfView = 40.0f;
        camObject->transform().SetPosition({0.0f, 12.0f, 0.0f});
        camObject->transform().SetEulerAngles({90.0f, 0.0f, 0.0f}); // looking straight down, +z up the screen
        ground = &Add("ground", MeshBuilder::Plane(60.0f, 60.0f), {0.9f, 0.9f, 0.9f}, {0.0f, 0.0f, 0.0f});
        ground->castShadows = false;
    }
    MeshRenderer& Add(const char* name, MeshHandle mesh, const glm::vec3& color, const glm::vec3& position) {
        GameObject* o = app->world().CreateObject(name);
        o->transform().SetPosition(position);
        return o->AddComponent<MeshRenderer>(std::move(mesh), glm::vec4(color, 1.0f));
    }
    void Draw() {
        RunMainLoop(*app, *backend, 1);
        ReadBack();
    }
    /// The colour drawn where a world point lands, 0..255 per channel.
    glm::ivec3 At(const glm::vec3& world) const { return PixelAt(glm::vec2(cam->WorldToScreenPoint(world))); }
    static bool IsRed(const glm::ivec3& c) { return c.r > 100 && c.g < 60 && c.b < 60; }
    static int Brightness(const glm::ivec3& c) { return c.r + c.g + c.b; }

    Renderer* renderer = nullptr;
    Camera* cam = nullptr;
    MeshRenderer* ground = nullptr;
};

} // namespace

TEST_F(RenderScene, SwitchedOffRenderersAndInactiveObjectsVanish) {
    MeshRenderer& box = Add("box", MeshBuilder::Box(glm::vec3(2.0f)), {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    Draw();
    EXPECT_TRUE(IsRed(At({0.0f, 2.0f, 0.0f})));
    box.SetEnabled(false);
    Draw();
    EXPECT_FALSE(IsRed(At({0.0f, 2.0f, 0.0f})));
    box.SetEnabled(true);
    box.gameObject().SetActive(false);
    Draw();
    EXPECT_FALSE(IsRed(At({0.0f, 2.0f, 0.0f})));
    box.gameObject().SetActive(true);
    Draw();
    EXPECT_TRUE(IsRed(At({0.0f, 2.0f, 0.0f})));
}

TEST_F(RenderScene, MirroredAndStretchedModelsKeepTheirFacesTowardsUs) {
    // Back faces are culled, so a model whose winding came out inside out would show the ground.
    struct Case {
        const char* name;
        glm::vec3 scale;
    };
    const Case cases[] = {{"plain", {1, 1, 1}},
                          {"mirrored in x", {-1, 1, 1}},
                          {"mirrored in y", {1, -1, 1}},
                          {"stretched", {3, 0.5f, 1}}};
    MeshRenderer& box = Add("box", MeshBuilder::Box(glm::vec3(2.0f)), {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    int plainBrightness = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.transform().SetLocalScale(c.scale);
        Draw();
        const glm::ivec3 top = At({0.0f, 1.0f + std::abs(c.scale.y), 0.0f});
        EXPECT_TRUE(IsRed(top));
        // The top face points up in every case, so it is lit the same.
        if (plainBrightness < 0) plainBrightness = Brightness(top);
        EXPECT_NEAR(Brightness(top), plainBrightness, 6);
    }
}

TEST_F(RenderScene, FarMeshTakesOverBeyondItsDistance) {
    MeshRenderer& r = Add("thing", MeshBuilder::Sphere(1.0f, 16), {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    r.farMesh = MeshBuilder::Box(glm::vec3(2.0f));
    r.farMeshDistance = 11.5f;
    Draw();
    const int groundTriangles = 2, near = renderer->lastFrameStats().triangles - groundTriangles;
    EXPECT_EQ(near, static_cast<int>(r.mesh->triangleCount())) << "11 units away: the detailed mesh";
    r.farMeshDistance = 10.5f;
    Draw();
    EXPECT_EQ(renderer->lastFrameStats().triangles - groundTriangles, 12) << "beyond the distance: the box";
}

TEST_F(RenderScene, BlobDarkensTheGroundUnderACasterAndOnlyThere) {
    // A square frame: its blob's centre lies on open ground that we can see through the middle.
    const MeshHandle bar = MeshBuilder::Box({3.0f, 0.2f, 0.3f});
    const MeshHandle side = MeshBuilder::Box({0.3f, 0.2f, 3.0f});
    const MeshPart parts[] = {
        {bar, glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, 1.35f}), glm::vec4(1.0f)},
        {bar, glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, -1.35f}), glm::vec4(1.0f)},
        {side, glm::translate(glm::mat4(1.0f), {1.35f, 0.0f, 0.0f}), glm::vec4(1.0f)},
        {side, glm::translate(glm::mat4(1.0f), {-1.35f, 0.0f, 0.0f}), glm::vec4(1.0f)},
    };
    MeshRenderer& frame = Add("frame", MeshBuilder::Merge(parts), {0.2f, 0.3f, 1.0f}, {0.0f, 0.1f, 0.0f});
    renderer->settings().shadowMode = ShadowMode::NONE;
    Draw();
    const int open = Brightness(At({0.0f, 0.0f, 0.0f}));
    const int farAway = Brightness(At({5.0f, 0.0f, 3.0f}));
    renderer->settings().shadowMode = ShadowMode::BLOB;
    Draw();
    EXPECT_LT(Brightness(At({0.0f, 0.0f, 0.0f})), open - 120) << "the blob's centre is well darker";
    EXPECT_EQ(Brightness(At({5.0f, 0.0f, 3.0f})), farAway) << "ground away from casters is untouched";
    frame.castShadows = false;
    Draw();
    EXPECT_EQ(Brightness(At({0.0f, 0.0f, 0.0f})), open);
}

TEST_F(RenderScene, ShadowMapFallsAwayFromTheSun) {
    // A slab two units up, the sun travelling along +x and down: its shadow lands one unit along +x.
    Add("slab", MeshBuilder::Box({1.0f, 0.2f, 1.0f}), {0.2f, 0.3f, 1.0f}, {0.0f, 2.0f, 0.0f});
    renderer->settings().lightDirection = glm::normalize(glm::vec3(0.5f, -1.0f, 0.0f));
    renderer->settings().shadowMode = ShadowMode::NONE;
    Draw();
    const glm::vec3 shadowed{1.0f, 0.0f, 0.0f}, sunny{-1.0f, 0.0f, 0.0f};
    const int litShadowed = Brightness(At(shadowed)), litSunny = Brightness(At(sunny));
    EXPECT_NEAR(litShadowed, litSunny, 3);
    renderer->settings().shadowMode = ShadowMode::MAP;
    Draw();
    EXPECT_LT(Brightness(At(shadowed)), litShadowed - 100);
    EXPECT_NEAR(Brightness(At(sunny)), litSunny, 3) << "the sunny side stays lit";
}

TEST_F(RenderScene, ParticlesBlendOverTheSceneAndHideBehindWalls) {
    ground->material.color = glm::vec4(0.3f, 0.3f, 0.3f, 1.0f);
    ground->material.unlit = true;
    Particles& fx = app->Service<Particles>();
    auto place = [&](ParticleBlend blend, const glm::vec4& color, const glm::vec3& at) {
        ParticleEmitterDef d;
        d.blend = blend;
        d.velocity = glm::vec3(0.0f);
        d.lifetimeMin = d.lifetimeMax = 10.0f;
        d.color = LifeCurve<glm::vec4>::Constant(color);
        d.size = LifeCurve<float>::Constant(1.0f);
        const ParticleEmitterId id = fx.CreateEmitter(d);
        fx.SetEmitterTransform(id, glm::translate(glm::mat4(1.0f), at));
        fx.Burst(id, 1);
    };
    place(ParticleBlend::ADDITIVE, {1.0f, 0.5f, 0.0f, 1.0f}, {-1.5f, 1.0f, 0.0f});
    place(ParticleBlend::ALPHA, {0.0f, 0.0f, 1.0f, 1.0f}, {1.5f, 1.0f, 0.0f});
    // Under a roof: the roof is nearer the camera, so the particle must not show through it.
    place(ParticleBlend::ADDITIVE, {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 2.0f});
    Add("roof", MeshBuilder::Box({3.0f, 0.2f, 3.0f}), {0.0f, 0.6f, 0.0f}, {0.0f, 3.0f, 2.0f}).material.unlit =
        true;
    app->Frame(0.0f);
    Draw();
    const glm::ivec3 grey = At({-1.5f, 0.0f, -3.0f});
    const glm::ivec3 fire = At({-1.5f, 1.0f, 0.0f});
    EXPECT_GT(fire.r, grey.r + 150) << "additive light should brighten the ground";
    EXPECT_GT(fire.g, grey.g + 50);
    EXPECT_NEAR(fire.b, grey.b, 8) << "additive blue 0 adds nothing";
    const glm::ivec3 smoke = At({1.5f, 1.0f, 0.0f});
    EXPECT_GT(smoke.b, 200);
    EXPECT_LT(smoke.r, grey.r - 40) << "an opaque alpha particle covers the ground";
    const glm::ivec3 roof = At({0.0f, 3.1f, 2.0f});
    EXPECT_LT(roof.r, 30) << "a particle under the roof showed through it";
    EXPECT_EQ(renderer->lastFrameStats().particles, 3);
}
