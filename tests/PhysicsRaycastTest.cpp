/*
 * Casts rays through a small physics scene and checks what comes back: whether anything was hit,
 * which collider, and where. The fixture lays a floor, a solid crate and a trigger zone. A test
 * moves or adds volumes, lets a step or a sync take the change in, and then casts into the
 * fixture's shared hit record. A second group of tests checks turned and thin boxes, the order of
 * creation, and vertical rays repeated on one mask while its volumes change.
 */
#include "support/PhysicsTestScene.h"

using namespace physics_test;

namespace {
// Turns a layer number into its bit in a ray's mask, so layer 3 gives 8 and layer 4 gives 16. The
// number must lie in 0 to 31, because a wider shift of a 32-bit value is undefined.
constexpr uint32_t Bit(int layer) {
    return 1u << layer;
}
} // namespace

class PhysicsRays : public PhysicsScene {
protected:
    // The floor's surface is at y = 0. The crate fills y 0 to 2 and z 4 to 6, the zone the same
    // heights at z 9 to 11. Both sit on layer 4, so a mask cannot tell them apart, only the
    // trigger flag can.
    void SetUp() override {
        ground = MeshFloor("ground", 0, 50);
        ground->layer = 3;
        crate = Box("crate", {0, 1, 5}, {2, 2, 2}, false);
        crate->layer = 4;
        zone = Box("zone", {0, 1, 10}, {2, 2, 2}, true);
        zone->layer = 4;
        Step(); // shapes and layers set after AddComponent are taken in by a step
    }
    // Overwritten by one cast after another, so its fields are read only after a cast that
    // returned true.
    RaycastHit hit;
    GameObject* ground = nullptr;
    GameObject* crate = nullptr;
    GameObject* zone = nullptr;
};

TEST_F(PhysicsRays, TheClosestHitGivesPointNormalDistanceAndCollider) {
    // The direction has length 2 on purpose: the distance must still come back in world units, 10
    // - 2 = 8, and not as 4 multiples of the direction.
    ASSERT_TRUE(physics.Raycast({0, 10, 5}, {0, -2, 0}, 100, PhysicsWorld::ALL_LAYERS, hit));
    EXPECT_EQ(hit.collider, crate->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);

    // At x = 3 the ray passes beside the crate, whose side ends at x = 1, and goes on to the
    // floor.
    ASSERT_TRUE(physics.Raycast({3, 10, 5}, {0, -1, 0}, 100, PhysicsWorld::ALL_LAYERS, hit));
    EXPECT_EQ(hit.collider, ground->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);

    // Sideways into the crate's face.
    ASSERT_TRUE(physics.Raycast({-5, 1, 5}, {1, 0, 0}, 100, PhysicsWorld::ALL_LAYERS, hit));
    EXPECT_NEAR(hit.point.x, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
}

TEST_F(PhysicsRays, MaximumDistanceAndLayerMaskLimitTheHit) {
    // The crate's top is 8 units below the origin, so a reach of 7.9 falls just short and 8.1 just
    // gets there.
    EXPECT_FALSE(physics.Raycast({0, 10, 5}, {0, -1, 0}, 7.9f, PhysicsWorld::ALL_LAYERS, hit));
    EXPECT_TRUE(physics.Raycast({0, 10, 5}, {0, -1, 0}, 8.1f, PhysicsWorld::ALL_LAYERS, hit));
    // With only the floor's layer in the mask the ray goes through the crate as if it were not
    // there.
    ASSERT_TRUE(physics.Raycast({0, 10, 5}, {0, -1, 0}, 100, Bit(3), hit));
    EXPECT_EQ(hit.collider, ground->GetComponent<Collider>());
    EXPECT_FALSE(physics.Raycast({0, 10, 5}, {0, -1, 0}, 100, Bit(5) | Bit(0), hit));
    // A direction of zero length and a reach of zero both count as a miss, although the same
    // origin has the crate right below it.
    EXPECT_FALSE(physics.Raycast({0, 10, 5}, {0, 0, 0}, 100, PhysicsWorld::ALL_LAYERS, hit));
    EXPECT_FALSE(physics.Raycast({0, 10, 5}, {0, -1, 0}, 0, PhysicsWorld::ALL_LAYERS, hit));
}

TEST_F(PhysicsRays, TriggersAreHitUnlessToldNot) {
    ASSERT_TRUE(physics.Raycast({0, 10, 10}, {0, -1, 0}, 100, PhysicsWorld::ALL_LAYERS, hit));
    EXPECT_EQ(hit.collider, zone->GetComponent<Collider>());
    // The last argument, when false, leaves triggers out, so the ray passes through the zone to
    // the floor under it. The cast above shows that the default includes them.
    ASSERT_TRUE(physics.Raycast({0, 10, 10}, {0, -1, 0}, 100, PhysicsWorld::ALL_LAYERS, hit, false));
    EXPECT_EQ(hit.collider, ground->GetComponent<Collider>());
}

TEST_F(PhysicsRays, AVolumeAroundTheOriginIsNotHit) {
    // From inside the crate and inside the zone: the floor below is the first hit.
    for (const glm::vec3 origin : {glm::vec3(0, 1, 5), glm::vec3(0.9f, 1.9f, 10)}) {
        // The second origin is close to the zone's corner, 0.1 inside its side and its top, so the
        // rule is tried near the rim as well as at the centre, on a solid volume and on a trigger.
        ASSERT_TRUE(physics.Raycast(origin, {0, -1, 0}, 100, PhysicsWorld::ALL_LAYERS, hit));
        EXPECT_EQ(hit.collider, ground->GetComponent<Collider>());
    }
    // Sideways out of the crate: nothing else on that line.
    EXPECT_FALSE(physics.Raycast({0, 1, 5}, {1, 0, 0}, 100, PhysicsWorld::ALL_LAYERS, hit));
    // Inside a sphere too.
    Sphere("ball", {20, 1, 0}, 0.8f, false);
    Step();
    // The ball spans y 0.2 to 1.8, so an origin at 1.2 is inside it.
    ASSERT_TRUE(physics.Raycast({20, 1.2f, 0}, {0, -1, 0}, 100, PhysicsWorld::ALL_LAYERS, hit));
    EXPECT_EQ(hit.collider, ground->GetComponent<Collider>());
    // From outside, the ball is hit.
    ASSERT_TRUE(physics.Raycast({20, 5, 0}, {0, -1, 0}, 100, PhysicsWorld::ALL_LAYERS, hit));
    EXPECT_NEAR(hit.point.y, 1.8f, 1e-3f);
}

TEST_F(PhysicsRays, MovedVolumesAreSeenAfterTheNextStepOrASync) {
    crate->transform().SetPosition({0, 1, 30});
    Step();
    EXPECT_TRUE(physics.Raycast({0, 10, 30}, {0, -1, 0}, 100, Bit(4), hit));
    crate->transform().SetPosition({0, 1, 40});
    // The crate's transform is at z = 40 already, but the ray still meets the volumes as last
    // taken in, with the crate at z = 30.
    EXPECT_FALSE(physics.Raycast({0, 10, 40}, {0, -1, 0}, 100, Bit(4), hit));
    physics.SyncTransforms();
    EXPECT_TRUE(physics.Raycast({0, 10, 40}, {0, -1, 0}, 100, Bit(4), hit));
    // Switched off: gone at once.
    crate->GetComponent<Collider>()->SetEnabled(false);
    // No step or sync comes before this cast: switching a collider off must not wait for one.
    EXPECT_FALSE(physics.Raycast({0, 10, 40}, {0, -1, 0}, 100, Bit(4), hit));
}

TEST_F(PhysicsRays, BadMeshIndicesAreDroppedAndTheRestStays) {
    GameObject* ramp = Object("ramp", {100, 0, 0}, Body::NONE, false);
    auto& mesh = ramp->AddComponent<MeshCollider>();
    // There are four corners, so the triple 0, 9, 2 names one that does not exist and goes as a
    // whole. The lone 7 at the end makes no triple and goes too.
    mesh.SetMesh({{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}, {0, 2, 1, 0, 9, 2, 0, 3, 2, 7});
    EXPECT_EQ(mesh.indices(), (std::vector<int>{0, 2, 1, 0, 3, 2}));
    Step();
    // The quad is split along its diagonal. This ray lands on the triangle 0, 2, 1 and the next
    // one on 0, 3, 2, so both survivors are proved to be there.
    EXPECT_TRUE(physics.Raycast({100.5f, 5, -0.5f}, {0, -1, 0}, 100, PhysicsWorld::ALL_LAYERS, hit));
    EXPECT_TRUE(physics.Raycast({99.5f, 5, 0.5f}, {0, -1, 0}, 100, PhysicsWorld::ALL_LAYERS, hit));
    EXPECT_EQ(hit.collider, &mesh);
    // An empty mesh is allowed and must take the old triangles out of the world. The miss below
    // also relies on the fixture's floor ending before x = 100.
    mesh.SetMesh({}, {});
    Step();
    EXPECT_FALSE(physics.Raycast({100, 5, 0}, {0, -1, 0}, 100, PhysicsWorld::ALL_LAYERS, hit));
}

TEST_F(PhysicsRays, BoxesTurnedAnyWayAreHitOnTheirFacesAndRims) {
    // A tilted plank (30 degrees about z, then 40 about y) and a thin slab, well away from the
    // fixture's volumes: rays from every side, on faces, near rims and just past them.
    GameObject* plank = Box("plank", {50, 5, 0}, {4, 1, 2}, false);
    plank->transform().SetEulerAngles({0, 40, 30});
    GameObject* slab = Box("slab", {50, 20, 30}, {2, 0.1f, 2}, false);
    Step();
    // Read back from the transform, so the expected points are built from the very rotation the
    // plank has, with no second reading of the Euler order.
    const glm::quat turn = plank->transform().rotation();
    const glm::vec3 centre(50, 5, 0);
    struct Case {
        const char* what;
        glm::vec3 origin;
        glm::vec3 direction;
        GameObject* expect; // nullptr: a miss
        glm::vec3 point;    // where it must land (checked when `exact`)
        bool exact;
    };
    // The plank's own axes in world space. Its half sizes along them are 2 for side, 0.5 for up
    // and 1 for depth, which is where the rows below get their landing points.
    const glm::vec3 up = turn * glm::vec3(0, 1, 0), side = turn * glm::vec3(1, 0, 0);
    const glm::vec3 depth = turn * glm::vec3(0, 0, 1);
    // In the slanted row the ray starts 3 out along depth and the face is at 1, so it covers 2 of
    // its 3 units, two thirds of the direction. Sideways that adds 0.2 x 2/3 = 0.133 to the
    // starting 1. The rim rows stand at 1.99 and 2.03 around the half length of 2.
    const std::vector<Case> cases = {
        {"onto the top face", centre + 5.0f * up, -up, plank, centre + 0.5f * up, true},
        {"onto the bottom face, off centre", centre - 5.0f * up + 0.8f * side, up, plank,
         centre - 0.5f * up + 0.8f * side, true},
        {"onto the end face", centre + 9.0f * side, -side, plank, centre + 2.0f * side, true},
        {"onto the front face at a slant", centre - 3.0f * depth + 1.0f * side, 3.0f * depth + 0.2f * side,
         plank, centre - 1.0f * depth + (1.0f + 0.2f * 2.0f / 3.0f) * side, true},
        {"straight down on the turned plank", centre + glm::vec3(0, 10, 0), {0, -1, 0}, plank, {}, false},
        {"just inside a rim", centre + 5.0f * up + 1.99f * side, -up, plank, {}, false},
        {"past a rim", centre + 5.0f * up + 2.03f * side, -up, nullptr, {}, false},
        {"alongside a face", centre + 5.0f * up + 1.05f * depth, -up, nullptr, {}, false},
        {"onto the thin slab", {50.3f, 30, 30.2f}, {0, -1, 0}, slab, {50.3f, 20.05f, 30.2f}, true},
        {"from below the slab", {50.3f, 10, 30.2f}, {0, 1, 0}, slab, {50.3f, 19.95f, 30.2f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool got = physics.Raycast(c.origin, c.direction, 100, PhysicsWorld::ALL_LAYERS, hit);
        // Must stop the test on a mismatch, since the lines below use the expected object and it
        // is null for a miss.
        ASSERT_EQ(got, c.expect != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.collider, c.expect->GetComponent<Collider>());
        // Also holds for the slanted row, whose direction is about 3 long: the distance is
        // measured along the ray in world units.
        EXPECT_NEAR(hit.distance, glm::length(hit.point - c.origin), 1e-3f);
        // The normal must face back towards the origin, whichever side the ray came from.
        EXPECT_LT(glm::dot(hit.normal, glm::normalize(c.direction)), 0.0f);
        if (c.exact) {
            EXPECT_NEAR(glm::length(hit.point - c.point), 0.0f, 2e-4f);
        }
    }
}

TEST_F(PhysicsRays, TheNearerOfTwoBoxesWinsWhicheverCameFirst) {
    for (const bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near one made first" : "far one made first");
        // The boxes of the first round stay in the scene, so the second round works 10 units
        // further along.
        const float z = nearFirst ? 60.0f : 70.0f;
        // Always the first one made; only the heights swap. The near box has its top at 4.5 and
        // the far one at 2.5.
        GameObject* a = Box(nearFirst ? "near" : "far", {0, nearFirst ? 4.0f : 2.0f, z}, {1, 1, 1}, false);
        GameObject* b = Box(nearFirst ? "far" : "near", {0, nearFirst ? 2.0f : 4.0f, z}, {1, 1, 1}, false);
        Step();
        GameObject* nearer = nearFirst ? a : b;
        ASSERT_TRUE(physics.Raycast({0, 10, z}, {0, -1, 0}, 100, PhysicsWorld::ALL_LAYERS, hit));
        EXPECT_EQ(hit.collider, nearer->GetComponent<Collider>());
        EXPECT_NEAR(hit.point.y, 4.5f, 1e-4f);
    }
}

// Rays straight down on one mask, as the stacks cast them every frame, walk a list of that mask's
// volumes kept between casts. Every change on those layers must reach the next cast: a move, a
// layer or trigger change, a volume switched off, added or destroyed, and a dynamic body falling.
TEST_F(PhysicsRays, GroundRaysOfOneMaskSeeEveryChangeOnItsLayers) {
    // Gives the height of the hit, or exactly -1 for a miss, a height at which none of these
    // volumes has its top. The floor is on layer 3, outside the masks used here, so an empty spot
    // really is a miss.
    auto top = [this](float z, uint32_t mask, bool triggers = true) {
        return physics.Raycast({0, 20, z}, {0, -1, 0}, 50, mask, hit, triggers) ? hit.point.y : -1.0f;
    };
    const uint32_t mask = Bit(4);
    EXPECT_NEAR(top(5, mask), 2.0f, 1e-3f);
    EXPECT_NEAR(top(10, mask), 2.0f, 1e-3f) << "the zone";

    crate->transform().SetPosition({0, 1, 20});
    Step();
    EXPECT_EQ(top(5, mask), -1.0f) << "the crate left";
    EXPECT_NEAR(top(20, mask), 2.0f, 1e-3f);
    crate->transform().SetPosition({0, 4, 20});
    // The only pose change here followed by a sync alone, so the kept list must be renewed by that
    // path as well as by a step.
    physics.SyncTransforms();
    EXPECT_NEAR(top(20, mask), 5.0f, 1e-3f) << "moved and synced without a step";

    crate->layer = 5;
    Step();
    EXPECT_EQ(top(20, mask), -1.0f) << "off the mask's layers";
    EXPECT_NEAR(top(20, Bit(5)), 5.0f, 1e-3f);
    crate->layer = 4;
    Step();
    EXPECT_NEAR(top(20, mask), 5.0f, 1e-3f) << "back on them";

    auto* volume = crate->GetComponent<Collider>();
    // Neither switch is followed by a step, so both off and on must reach the very next cast.
    volume->SetEnabled(false);
    EXPECT_EQ(top(20, mask), -1.0f) << "switched off";
    volume->SetEnabled(true);
    EXPECT_NEAR(top(20, mask), 5.0f, 1e-3f) << "switched on again";

    GameObject* shelf = Box("shelf", {0, 6.5f, 20}, {1, 1, 1}, false);
    shelf->layer = 4;
    Step();
    EXPECT_NEAR(top(20, mask), 7.0f, 1e-3f) << "a nearer volume added";
    app.world().Destroy(shelf);
    Step();
    EXPECT_NEAR(top(20, mask), 5.0f, 1e-3f) << "and destroyed";

    // The zone is still a trigger here and is skipped. Once it is solid, the same call must find
    // it.
    EXPECT_EQ(top(10, mask, false), -1.0f);
    zone->GetComponent<Collider>()->isTrigger = false;
    Step();
    EXPECT_NEAR(top(10, mask, false), 2.0f, 1e-3f) << "the zone turned solid";

    GameObject* ball = Sphere("ball", {0, 12, 30}, 0.5f, false, Body::DYNAMIC);
    ball->layer = 4;
    ball->GetComponent<Rigidbody>()->useGravity = true;
    for (int i = 0; i < 20; ++i) {
        Step();
        // Taken from the transform after the step, so the ray is compared with where the ball is
        // now and not with a formula for its fall.
        const float expected = ball->transform().position().y + 0.5f;
        // Keeps the case honest: above 1.0 the centre is higher than the radius of 0.5, so the
        // ball is still in the air over the floor.
        ASSERT_GT(expected, 1.0f);
        EXPECT_NEAR(top(30, mask), expected, 2e-3f) << "the falling ball, step " << i;
    }
}
