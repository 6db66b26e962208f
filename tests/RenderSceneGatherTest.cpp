// The scene gather step without a GPU: which renderers reach a pass, which model they are drawn
// with, where their blob shadows lie and in which order the frame is drawn.
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneGather.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Shared fixture: an app with a world, one camera and a single draw list that every Gather() in a
// test refills. Objects stay in the world until the test ends, so tests that loop over cases
// deactivate each one before adding the next.
class SceneGatherTest : public ::testing::Test {
protected:
    SceneGatherTest() {
        // At the origin looking down +z: 60 degrees tall, 540 x 960 screen, so the view is about
        // +-0.32 units wide per unit ahead.
        GameObject* o = app.world().CreateObject("cam");
        cam = &o->AddComponent<Camera>();
        // Shadows start switched off, so a test that counts casters or blobs has to pick its mode
        // before gathering.
        settings.shadowMode = ShadowMode::NONE;
    }
    // The mesh may be null, which one test relies on. Rotation, material and shadow flags are set
    // on the returned renderer afterwards, and must be set before Gather() to count.
    MeshRenderer& Add(MeshHandle mesh, const glm::vec3& position, const glm::vec3& scale = glm::vec3(1.0f)) {
        GameObject* o = app.world().CreateObject("m");
        o->transform().SetPosition(position);
        o->transform().SetLocalScale(scale);
        return o->AddComponent<MeshRenderer>(std::move(mesh));
    }
    void Gather() { GatherScene(cam, settings, list); }
    // Null means the renderer was left out altogether. A found item need not be visible: one kept
    // only for its shadow has inView false. The pointer leads into list.items, so look it up again
    // after another Gather().
    const SceneItem* ItemOf(const MeshRenderer& r) const {
        for (const SceneItem& it : list.items) {
            if (it.renderer == &r) return &it;
        }
        return nullptr;
    }
    /// The blobs as centre and radius, in the order they were placed.
    std::vector<std::pair<glm::vec3, float>> Blobs() const {
        std::vector<std::pair<glm::vec3, float>> out;
        const auto& v = list.blobs.vertices;
        // Four consecutive vertices make one blob quad; the bound stops before an incomplete
        // group.
        for (size_t i = 0; i + 3 < v.size(); i += 4) {
            const glm::vec3 centre =
                (v[i].position + v[i + 1].position + v[i + 2].position + v[i + 3].position) / 4.0f;
            // Vertices 0 and 2 are taken as opposite corners, with 2 on the +x side, so half their
            // distance in x is the radius. This holds only while quads stay aligned to the world
            // axes.
            out.emplace_back(centre, (v[i + 2].position.x - v[i].position.x) / 2.0f);
        }
        return out;
    }

    App app;
    Camera* cam = nullptr;
    RenderSettings settings;
    // Reused between gathers on purpose: anything a gather failed to clear would show up in the
    // next count.
    SceneDrawList list;
};

// The tolerance is absolute and applies per component, so a failure names the axis that is off.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps, const char* what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

} // namespace

TEST_F(SceneGatherTest, OnlyWhatTouchesTheViewIsDrawn) {
    struct Case {
        const char* name;
        glm::vec3 position;
        bool drawn;
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, true},
        {"behind the camera", {0, 0, -10}, false},
        {"far to the side", {8, 0, 10}, false},
        {"its edge just inside the view",
         {3.7f, 0, 10},
         true}, // the view edge is at 3.25, the box reaches 0.87 out
        {"beyond the far plane", {0, 0, 1010}, false},
    };
    for (const Case& c : cases) {
        MeshRenderer& r = Add(MeshBuilder::Box(), c.position);
        Gather();
        EXPECT_EQ(ItemOf(r) != nullptr, c.drawn) << c.name;
        EXPECT_EQ(list.opaque.triangleCount(), c.drawn ? r.mesh->triangleCount() : 0u) << c.name;
        // FindPass is dereferenced even when nothing is drawn, so the opaque pass must be listed
        // with a count of 0 rather than be missing.
        EXPECT_EQ(list.FindPass(ScenePassKind::OPAQUE)->objectCount, c.drawn ? 1 : 0) << c.name;
        // Takes this box out of the counts of the following cases.
        r.gameObject().SetActive(false);
    }
}

TEST_F(SceneGatherTest, SwitchedOffEmptyAndCameralessDrawNothing) {
    MeshRenderer& off = Add(MeshBuilder::Box(), {0, 0, 10});
    off.SetEnabled(false);
    MeshRenderer& inactive = Add(MeshBuilder::Box(), {0, 0, 10});
    inactive.gameObject().SetActive(false);
    // A mesh without geometry and a missing mesh must both be skipped without producing an item.
    Add(std::make_shared<Mesh>(), {0, 0, 10});
    Add(nullptr, {0, 0, 10});
    Gather();
    EXPECT_TRUE(list.items.empty());
    EXPECT_TRUE(list.opaque.vertices.empty());
    // Shows that the empty list came from the renderers and not from a missing camera.
    ASSERT_TRUE(list.hasCamera);

    // A drawable box, so that the emptiness checked next can only be due to the null camera.
    Add(MeshBuilder::Box(), {0, 0, 10});
    GatherScene(nullptr, settings, list);
    EXPECT_FALSE(list.hasCamera);
    EXPECT_TRUE(list.passes.empty()) << "without a camera only the clear colour shows";
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(list.shadowMapSize, 1024) << "the shadow map keeps its size for the next camera";
}

TEST_F(SceneGatherTest, MapShadowsGatherCastersOutOfViewWithoutDrawingThem) {
    settings.shadowMode = ShadowMode::MAP;
    // The game's camera: above and behind, looking down the track.
    cam->transform().SetPosition({0.0f, 5.2f, -6.5f});
    cam->transform().SetEulerAngles({26.0f, 0.0f, 0.0f});
    MeshRenderer& seen = Add(MeshBuilder::Box(), {0, 0, 4});
    // Up towards the sun (it shines from above, behind and the right) and behind the camera: its
    // shadow falls on the track ahead.
    MeshRenderer& upSun = Add(MeshBuilder::Box(), {1.5f, 6.0f, -8.0f});
    // Behind the camera like the box before it, but so far back that it must get no item at all,
    // not even as a caster.
    MeshRenderer& farBehind = Add(MeshBuilder::Box(), {0, 0, -150});
    MeshRenderer& ground = Add(MeshBuilder::Plane(20, 20), {0, 0, 5});
    ground.castShadows = false;
    MeshRenderer& glow = Add(MeshBuilder::Box(), {-1, 0, 5});
    glow.material.unlit = true;
    Gather();

    // Asserted because the next lines dereference the item. The box lies 1.7 units behind the
    // camera along its view direction, more than its 0.87 radius, so no part of it is in view.
    ASSERT_NE(ItemOf(upSun), nullptr);
    EXPECT_FALSE(ItemOf(upSun)->inView);
    EXPECT_TRUE(ItemOf(upSun)->castsShadow);
    EXPECT_EQ(ItemOf(farBehind), nullptr);
    EXPECT_TRUE(ItemOf(seen)->inView && ItemOf(seen)->castsShadow);
    EXPECT_FALSE(ItemOf(ground)->castsShadow) << "a renderer that casts no shadow stays out of the map";
    EXPECT_FALSE(ItemOf(glow)->castsShadow) << "unlit meshes cast no shadow";
    // The two casters are seen and upSun.
    EXPECT_EQ(list.FindPass(ScenePassKind::SHADOW_DEPTH)->objectCount, 2);
    // The three drawn are seen, ground and glow; upSun is in the list but must not be counted
    // here.
    EXPECT_EQ(list.FindPass(ScenePassKind::OPAQUE)->objectCount, 3);
    EXPECT_EQ(list.shadowCasters.triangleCount(), 2 * seen.mesh->triangleCount());
    // The two shadow kinds exclude each other: map mode leaves no blob quads behind.
    EXPECT_TRUE(list.blobs.vertices.empty());
    EXPECT_TRUE(list.mapShadows);
    // Camera-facing quads span these: level to the side, and up leaning forward as the camera looks down.
    ExpectNear(list.cameraRight, {1, 0, 0}, 1e-5f, "right");
    // Pitching the camera down by 26 degrees tilts its up vector towards +z, giving about (0,
    // 0.90, 0.44).
    ExpectNear(list.cameraUp, {0, std::cos(glm::radians(26.0f)), std::sin(glm::radians(26.0f))}, 1e-5f, "up");
}

TEST_F(SceneGatherTest, FarModelsTakeOverBeyondTheirDistance) {
    const MeshHandle nearModel = MeshBuilder::Sphere(0.5f, 12);
    const MeshHandle farModel = MeshBuilder::Box();
    // The triangle counts checked below could not tell the models apart if they were equal.
    ASSERT_NE(nearModel->triangleCount(), farModel->triangleCount());
    struct Case {
        const char* name;
        float z;
        MeshHandle far;
        bool expectFar;
    };
    const Case cases[] = {
        {"inside the distance", 17.0f, farModel, false},
        {"beyond it", 19.0f, farModel, true},
        {"beyond it, no far model", 19.0f, nullptr, false},
        {"beyond it, far model empty", 19.0f, std::make_shared<Mesh>(), false},
    };
    for (const Case& c : cases) {
        MeshRenderer& r = Add(nearModel, {0, 0, c.z});
        r.farMesh = c.far;
        // The camera sits at the origin, so z is the distance: 17 stays under the limit and 19
        // passes it.
        r.farMeshDistance = 18.0f;
        Gather();
        ASSERT_NE(ItemOf(r), nullptr) << c.name;
        EXPECT_EQ(ItemOf(r)->mesh, c.expectFar ? farModel.get() : nearModel.get()) << c.name;
        EXPECT_EQ(list.opaque.triangleCount(), (c.expectFar ? farModel : nearModel)->triangleCount())
            << c.name;
        r.gameObject().SetActive(false);
    }
}

namespace {
// A global, because a recipe holds a plain function and a number and so has nowhere to carry a
// counter. It counts recipe calls, not new meshes, since MeshBuilder may hand back a shared one.
int gRecipeCalls = 0;
MeshHandle CountedModel(int which) {
    ++gRecipeCalls;
    // 0 gives the near model, any other number the far one.
    return which == 0 ? MeshBuilder::Sphere(0.5f, 12) : MeshBuilder::Box();
}
} // namespace

// A run that draws nothing leaves recipe models unmade; the first frame drawn after that makes them,
// near and far, so nothing is missing from it. A drawn run makes them at once, never in a frame.
TEST_F(SceneGatherTest, RecipeModelsAreMadeWhenFirstDrawn) {
    struct Case {
        const char* name;
        bool drawnWhenBuilt;
        int callsAtBuild;
    };
    const Case cases[] = {{"drawn run", true, 2}, {"undrawn run, then drawn", false, 0}};
    for (const Case& c : cases) {
        gRecipeCalls = 0;
        // Has to come before the component is added, because that is when a drawn run makes its
        // models.
        app.SetDrawn(c.drawnWhenBuilt);
        GameObject* o = app.world().CreateObject("recipe");
        o->transform().SetPosition({0, 0, 30});
        auto& r = o->AddComponent<MeshRenderer>(MeshRecipe{&CountedModel, 0}, MeshRecipe{&CountedModel, 1});
        r.farMeshDistance = 18.0f;
        EXPECT_EQ(gRecipeCalls, c.callsAtBuild) << c.name;
        EXPECT_EQ(r.mesh != nullptr, c.drawnWhenBuilt) << c.name;
        app.SetDrawn(true);
        Gather();
        // The second gather would raise the count if recipes ran again.
        Gather();
        EXPECT_EQ(gRecipeCalls, 2) << c.name << ": each recipe is made once";
        ASSERT_NE(r.mesh, nullptr) << c.name;
        ASSERT_NE(ItemOf(r), nullptr) << c.name;
        EXPECT_EQ(ItemOf(r)->mesh, r.farMesh.get()) << c.name << ": 30 units off, the far model";
        // Comparing handles works because equal requests share one mesh while somebody holds it,
        // here the renderer. The near model is made even though only the far one is drawn.
        EXPECT_EQ(r.mesh, MeshBuilder::Sphere(0.5f, 12)) << c.name;
        o->SetActive(false);
    }
}

// The expected radius is the larger half extent of the world footprint times BLOB_RADIUS_FACTOR,
// and the centre sits BLOB_LIFT above the caster's lowest point. For the tipped box, size {1, 2,
// 3}, the half height becomes 1.5, so its bottom is at 2 - 1.5 = 0.5, and the footprint of 1 by 2
// gives radius 1.
TEST_F(SceneGatherTest, BlobsLieUnderTheBottomOfTheirCasters) {
    settings.shadowMode = ShadowMode::BLOB;
    struct Case {
        const char* name;
        glm::vec3 size, position, scale, euler;
        glm::vec3 centre;
        float radius;
    };
    const float k = BLOB_RADIUS_FACTOR, lift = BLOB_LIFT;
    const Case cases[] = {
        {"upright box", {1, 2, 1}, {1, 1, 10}, {1, 1, 1}, {0, 0, 0}, {1, lift, 10}, 0.5f * k},
        {"wider than deep",
         {1.6f, 1, 0.4f},
         {0, 3, 12},
         {1, 1, 1},
         {0, 0, 0},
         {0, 2.5f + lift, 12},
         0.8f * k},
        {"scaled up", {1, 1, 1}, {0, 0, 10}, {2, 2, 2}, {0, 0, 0}, {0, -1 + lift, 10}, 1.0f * k},
        {"mirrored", {1, 2, 1}, {0, 1, 10}, {-1, 1, 1}, {0, 0, 0}, {0, lift, 10}, 0.5f * k},
        // Tipped forward: its depth stands up (the bottom is half of it down) and its height lies along
        // the track; the blob fits the footprint it has now.
        {"tipped over", {1, 2, 3}, {0, 2, 10}, {1, 1, 1}, {90, 0, 0}, {0, 0.5f + lift, 10}, 1.0f * k},
        {"turned about y", {1, 2, 0.5f}, {0, 1, 10}, {1, 1, 1}, {0, 90, 0}, {0, lift, 10}, 0.5f * k},
    };
    for (const Case& c : cases) {
        MeshRenderer& r = Add(MeshBuilder::Box(c.size), c.position, c.scale);
        r.transform().SetEulerAngles(c.euler);
        Gather();
        const auto blobs = Blobs();
        // Guards the blobs[0] reads below.
        ASSERT_EQ(blobs.size(), 1u) << c.name;
        ExpectNear(blobs[0].first, c.centre, 1e-4f, c.name);
        EXPECT_NEAR(blobs[0].second, c.radius, 1e-4f) << c.name;
        EXPECT_EQ(list.FindPass(ScenePassKind::BLOB_SHADOWS)->objectCount, 1) << c.name;
        r.gameObject().SetActive(false);
    }
}

TEST_F(SceneGatherTest, BlobsOnlyForSmallLitCastersInView) {
    settings.shadowMode = ShadowMode::BLOB;
    Add(MeshBuilder::Box(), {0, 0, 10});             // the one that gets a blob
    Add(MeshBuilder::Box({6, 0.5f, 6}), {0, 0, 10}); // wider than blobMaxRadius
    Add(MeshBuilder::Box(), {0, 0, -10});            // out of view
    Add(MeshBuilder::Box(), {1, 0, 10}).castShadows = false;
    Add(MeshBuilder::Box(), {-1, 0, 10}).material.unlit = true;
    Gather();
    EXPECT_EQ(Blobs().size(), 1u);
    // Four of the five boxes are in view, and a box has the same number of triangles whatever its
    // size.
    EXPECT_EQ(list.opaque.triangleCount(), 4 * MeshBuilder::Box()->triangleCount())
        << "the blob rules decide shadows only, not drawing";

    settings.shadowStrength = 0.0f;
    Gather();
    EXPECT_TRUE(Blobs().empty());
    // Without strength the blob pass is dropped entirely, unlike the opaque pass, which stays
    // listed when empty.
    EXPECT_EQ(list.FindPass(ScenePassKind::BLOB_SHADOWS), nullptr);
}

TEST_F(SceneGatherTest, PassesRunInOrderAndMeshesNearFirst) {
    settings.shadowMode = ShadowMode::MAP;
    const MeshHandle box = MeshBuilder::Box();
    // Added in the order 30, 4, 12, so neither insertion order nor its reverse would pass for near
    // first.
    MeshRenderer& far = Add(box, {0, 0, 30});
    MeshRenderer& nearest = Add(box, {0, 0, 4});
    MeshRenderer& middle = Add(box, {0.5f, 0, 12});
    Gather();
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.items[0].renderer, &nearest);
    EXPECT_EQ(list.items[1].renderer, &middle);
    EXPECT_EQ(list.items[2].renderer, &far);
    // The geometry follows the same order: the first box's vertices are the nearest one's.
    const size_t perBox = box->vertices.size();
    ASSERT_EQ(list.opaque.vertices.size(), 3 * perBox);
    // The nearest box spans z 3.5 to 4.5 and the farthest 29.5 to 30.5, so these limits hold
    // whichever vertex comes first.
    EXPECT_LT(list.opaque.vertices[0].position.z, 5.0f);
    EXPECT_GT(list.opaque.vertices[2 * perBox].position.z, 29.0f);

    std::vector<ScenePassKind> kinds;
    for (const ScenePass& p : list.passes)
        kinds.push_back(p.kind);
    EXPECT_EQ(kinds, (std::vector<ScenePassKind>{ScenePassKind::SHADOW_DEPTH, ScenePassKind::OPAQUE,
                                                 ScenePassKind::SKY}));
    // Gathering again into the same list must rebuild the passes: the depth pass goes and the
    // blobs come after the opaque meshes.
    settings.shadowMode = ShadowMode::BLOB;
    Gather();
    kinds.clear();
    for (const ScenePass& p : list.passes)
        kinds.push_back(p.kind);
    EXPECT_EQ(kinds, (std::vector<ScenePassKind>{ScenePassKind::OPAQUE, ScenePassKind::BLOB_SHADOWS,
                                                 ScenePassKind::SKY}));
}

// Mirroring on one axis turns triangles inside out unless their winding is swapped, while
// mirroring on two cancels out: -2 × 1 × -0.5 is positive. Both cases are here, so swapping on any
// negative scale would fail as surely as never swapping.
TEST_F(SceneGatherTest, GeometryIsInWorldSpaceWithItsLightingAndFacesOutward) {
    settings.shadowMode = ShadowMode::MAP;
    struct Case {
        const char* name;
        glm::vec3 scale;
        bool unlit, receiveShadows;
        uint8_t lighting;
    };
    const Case cases[] = {
        {"lit and shadowed", {1, 1, 1}, false, true, SCENE_LIT_SHADOWED},
        {"lit, not shadowed", {1, 1, 1}, false, false, SCENE_LIT},
        {"unlit", {1, 1, 1}, true, true, SCENE_UNLIT},
        {"mirrored", {-1, 1, 1}, false, true, SCENE_LIT_SHADOWED},
        {"stretched and mirrored twice", {-2, 1, -0.5f}, false, true, SCENE_LIT_SHADOWED},
    };
    const glm::vec3 at{0.5f, 0.25f, 8.0f};
    for (const Case& c : cases) {
        MeshRenderer& r = Add(MeshBuilder::Box(), at, c.scale);
        r.material.color = {0.5f, 1.0f, 0.25f, 1.0f};
        r.material.unlit = c.unlit;
        r.receiveShadows = c.receiveShadows;
        Gather();
        ASSERT_EQ(list.opaque.vertices.size(), r.mesh->vertices.size()) << c.name;
        const auto& v = list.opaque.vertices;
        // The fourth byte carries the lighting kind, not alpha. The unlit case also receives
        // shadows, so unlit has to win.
        EXPECT_EQ(v[0].rgba[3], c.lighting) << c.name;
        EXPECT_EQ(v[0].rgba[1], r.mesh->vertices[0].rgba >> 16 & 0xFF) << c.name;
        // Mesh colours are packed with red in the top byte. Material red 0.5 turns 255 into 127.5,
        // so the tolerance of 1 accepts either rounding; green is multiplied by 1 and is compared
        // exactly.
        EXPECT_NEAR(v[0].rgba[0], (r.mesh->vertices[0].rgba >> 24 & 0xFF) * 0.5f, 1.0f) << c.name;
        for (size_t i = 0; i < v.size(); ++i)
            ExpectNear(v[i].position, at + c.scale * r.mesh->vertices[i].position, 1e-5f, c.name);
        // Every triangle's winding and normal point away from the box centre.
        const auto& idx = list.opaque.indices;
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            const glm::vec3 a = v[idx[i]].position, b = v[idx[i + 1]].position, d = v[idx[i + 2]].position;
            // Measuring from the box centre works because a box is convex: its faces and normals
            // all point away from it.
            const glm::vec3 outward = (a + b + d) / 3.0f - at;
            ASSERT_GT(glm::dot(glm::cross(b - a, d - a), outward), 0.0f) << c.name << ", triangle " << i / 3;
            ASSERT_GT(glm::dot(v[idx[i]].normal, outward), 0.0f) << c.name << ", triangle " << i / 3;
        }
        r.gameObject().SetActive(false);
    }
}
