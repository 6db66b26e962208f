#include "PhysicsTestScene.h"

using namespace physics_test;

namespace {
constexpr uint32_t Bit(int layer) {
    return 1u << layer;
}
} // namespace

class PhysicsRays : public PhysicsScene {
protected:
    void SetUp() override {
        ground = MeshFloor("ground", 0, 50);
        ground->layer = 3;
        crate = Box("crate", {0, 1, 5}, {2, 2, 2}, false);
        crate->layer = 4;
        zone = Box("zone", {0, 1, 10}, {2, 2, 2}, true);
        zone->layer = 4;
        Step(); // shapes and layers set after AddComponent are taken in by a step
    }
    RaycastHit hit;
    GameObject* ground = nullptr;
    GameObject* crate = nullptr;
    GameObject* zone = nullptr;
};

TEST_F(PhysicsRays, TheClosestHitGivesPointNormalDistanceAndCollider) {
    ASSERT_TRUE(physics.Raycast({0, 10, 5}, {0, -2, 0}, 100, PhysicsWorld::ALL_LAYERS, hit));
    EXPECT_EQ(hit.collider, crate->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);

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
    EXPECT_FALSE(physics.Raycast({0, 10, 5}, {0, -1, 0}, 7.9f, PhysicsWorld::ALL_LAYERS, hit));
    EXPECT_TRUE(physics.Raycast({0, 10, 5}, {0, -1, 0}, 8.1f, PhysicsWorld::ALL_LAYERS, hit));
    ASSERT_TRUE(physics.Raycast({0, 10, 5}, {0, -1, 0}, 100, Bit(3), hit));
    EXPECT_EQ(hit.collider, ground->GetComponent<Collider>());
    EXPECT_FALSE(physics.Raycast({0, 10, 5}, {0, -1, 0}, 100, Bit(5) | Bit(0), hit));
    EXPECT_FALSE(physics.Raycast({0, 10, 5}, {0, 0, 0}, 100, PhysicsWorld::ALL_LAYERS, hit));
    EXPECT_FALSE(physics.Raycast({0, 10, 5}, {0, -1, 0}, 0, PhysicsWorld::ALL_LAYERS, hit));
}

TEST_F(PhysicsRays, TriggersAreHitUnlessToldNot) {
    ASSERT_TRUE(physics.Raycast({0, 10, 10}, {0, -1, 0}, 100, PhysicsWorld::ALL_LAYERS, hit));
    EXPECT_EQ(hit.collider, zone->GetComponent<Collider>());
    ASSERT_TRUE(physics.Raycast({0, 10, 10}, {0, -1, 0}, 100, PhysicsWorld::ALL_LAYERS, hit, false));
    EXPECT_EQ(hit.collider, ground->GetComponent<Collider>());
}

TEST_F(PhysicsRays, AVolumeAroundTheOriginIsNotHit) {
    // From inside the crate and inside the zone: the floor below is the first hit.
    for (const glm::vec3 origin : {glm::vec3(0, 1, 5), glm::vec3(0.9f, 1.9f, 10)}) {
        ASSERT_TRUE(physics.Raycast(origin, {0, -1, 0}, 100, PhysicsWorld::ALL_LAYERS, hit));
        EXPECT_EQ(hit.collider, ground->GetComponent<Collider>());
    }
    // Sideways out of the crate: nothing else on that line.
    EXPECT_FALSE(physics.Raycast({0, 1, 5}, {1, 0, 0}, 100, PhysicsWorld::ALL_LAYERS, hit));
    // Inside a sphere too.
    Sphere("ball", {20, 1, 0}, 0.8f, false);
    Step();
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
    EXPECT_FALSE(physics.Raycast({0, 10, 40}, {0, -1, 0}, 100, Bit(4), hit));
    physics.SyncTransforms();
    EXPECT_TRUE(physics.Raycast({0, 10, 40}, {0, -1, 0}, 100, Bit(4), hit));
    // Switched off: gone at once.
    crate->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_FALSE(physics.Raycast({0, 10, 40}, {0, -1, 0}, 100, Bit(4), hit));
}

TEST_F(PhysicsRays, BadMeshIndicesAreDroppedAndTheRestStays) {
    GameObject* ramp = Object("ramp", {100, 0, 0}, Body::NONE, false);
    auto& mesh = ramp->AddComponent<MeshCollider>();
    mesh.SetMesh({{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}, {0, 2, 1, 0, 9, 2, 0, 3, 2, 7});
    EXPECT_EQ(mesh.indices(), (std::vector<int>{0, 2, 1, 0, 3, 2}));
    Step();
    EXPECT_TRUE(physics.Raycast({100.5f, 5, -0.5f}, {0, -1, 0}, 100, PhysicsWorld::ALL_LAYERS, hit));
    EXPECT_TRUE(physics.Raycast({99.5f, 5, 0.5f}, {0, -1, 0}, 100, PhysicsWorld::ALL_LAYERS, hit));
    EXPECT_EQ(hit.collider, &mesh);
    mesh.SetMesh({}, {});
    Step();
    EXPECT_FALSE(physics.Raycast({100, 5, 0}, {0, -1, 0}, 100, PhysicsWorld::ALL_LAYERS, hit));
}
