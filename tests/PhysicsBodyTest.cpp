#include "PhysicsTestScene.h"

#include <cmath>

using namespace physics_test;

namespace {

/// Pushes its body every fixed step, as gameplay code does from FixedUpdate.
class Pusher : public Component {
public:
    Pusher(glm::vec3 force, ForceMode mode) : force_(force), mode_(mode) {}
    void FixedUpdate() override { gameObject().GetComponent<Rigidbody>()->AddForce(force_, mode_); }

private:
    glm::vec3 force_;
    ForceMode mode_;
};

} // namespace

TEST_F(PhysicsScene, ABodyFallsUnderGravityAndRestsOnTheFloor) {
    GameObject* floor = Box("floor", {0, -0.5f, 0}, {20, 1, 20}, false);
    GameObject* brick = Box("brick", {0, 10, 0}, {1, 1, 1}, false, Body::DYNAMIC);
    brick->GetComponent<Rigidbody>()->useGravity = true;
    // Bullet integrates velocity first, then position: after n steps y drops g dt^2 n(n+1)/2.
    const float dt = app.time().fixedDeltaTime;
    Step(25);
    const float drop = 9.81f * dt * dt * 25.0f * 26.0f / 2.0f;
    EXPECT_NEAR(brick->transform().position().y, 10.0f - drop, 1e-3f);
    EXPECT_NEAR(brick->GetComponent<Rigidbody>()->velocity().y, -9.81f * dt * 25.0f, 1e-3f);
    EXPECT_TRUE(TakeLog().empty());

    Step(200);
    EXPECT_NEAR(brick->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(brick->GetComponent<Rigidbody>()->velocity().y, 0.0f, 0.05f);
    // Landing is a solid contact with a dynamic body: told once, however long it rests there.
    EXPECT_EQ(TakeLog(), (Log{"floor+brick", "brick+floor"}));
    (void)floor;
}

TEST_F(PhysicsScene, ABodyWithoutGravityStaysPut) {
    GameObject* brick = Box("brick", {0, 3, 0}, {1, 1, 1}, false, Body::DYNAMIC);
    Step(20);
    EXPECT_EQ(brick->transform().position(), glm::vec3(0, 3, 0));
}

struct PushCase {
    const char* name;
    ForceMode mode;
    glm::vec3 push;
    /// Velocity along x after one second of pushing every step (mass 2).
    float expected;
};

class ForceModes : public PhysicsScene, public ::testing::WithParamInterface<PushCase> {};

TEST_P(ForceModes, PushesInWorldAxes) {
    const PushCase& c = GetParam();
    GameObject* crate = Box("crate", {0, 0, 0}, {1, 1, 1}, false, Body::DYNAMIC);
    crate->transform().SetEulerAngles({0, 90, 0}); // world axes, not the body's
    crate->GetComponent<Rigidbody>()->mass = 2.0f;
    crate->AddComponent<Pusher>(c.push, c.mode);
    Step(50);
    const glm::vec3 v = crate->GetComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(v.x, c.expected, 1e-3f);
    EXPECT_NEAR(v.z, 0.0f, 1e-4f);
    EXPECT_GT(crate->transform().position().x, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Pushes, ForceModes,
    ::testing::Values(PushCase{"Force", ForceMode::FORCE, {10, 0, 0}, 5.0f},
                      PushCase{"Acceleration", ForceMode::ACCELERATION, {10, 0, 0}, 10.0f},
                      PushCase{"Impulse", ForceMode::IMPULSE, {0.2f, 0, 0}, 5.0f},
                      PushCase{"VelocityChange", ForceMode::VELOCITY_CHANGE, {0.2f, 0, 0}, 10.0f}),
    [](const ::testing::TestParamInfo<PushCase>& param) { return param.param.name; });

TEST_F(PhysicsScene, TorqueSpinsAboutAWorldAxis) {
    GameObject* crate = Box("crate", {0, 0, 0}, {1, 1, 1}, false, Body::DYNAMIC);
    crate->transform().SetEulerAngles({90, 0, 0});
    auto* body = crate->GetComponent<Rigidbody>();
    body->angularDrag = 0.0f;
    body->AddTorque({0, 3, 0}, ForceMode::VELOCITY_CHANGE);
    Step();
    const glm::vec3 w = body->angularVelocity();
    EXPECT_NEAR(w.y, 3.0f, 1e-3f);
    EXPECT_NEAR(w.x, 0.0f, 1e-4f);
    EXPECT_NEAR(w.z, 0.0f, 1e-4f);
}

TEST_F(PhysicsScene, GameCodeCanPlaceADynamicBodyAndKinematicBodiesIgnoreForces) {
    GameObject* crate = Box("crate", {0, 0, 0}, {1, 1, 1}, false, Body::DYNAMIC);
    auto* body = crate->GetComponent<Rigidbody>();
    body->SetVelocity({1, 0, 0});
    Step();
    crate->transform().SetPosition({0, 5, 0});
    Step();
    EXPECT_NEAR(crate->transform().position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(crate->transform().position().x, 0.02f, 1e-5f); // kept its velocity

    body->isKinematic = true;
    Step();
    body->AddForce({100, 0, 0}, ForceMode::IMPULSE);
    const glm::vec3 before = crate->transform().position();
    Step(5);
    EXPECT_EQ(crate->transform().position(), before);
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
}

TEST_F(PhysicsScene, BadBodyValuesAreReplacedAndNothingBreaks) {
    GameObject* crate = Box("crate", {0, 0, 0}, {-1, 1, 1}, false, Body::DYNAMIC);
    auto* body = crate->GetComponent<Rigidbody>();
    body->mass = -3.0f;
    body->AddForce({NAN, 0, 0});
    body->SetVelocity({0, 1, 0});
    Step();
    EXPECT_EQ(body->mass, 1.0f);
    EXPECT_NEAR(crate->transform().position().y, 0.02f, 1e-5f);
}

TEST_F(PhysicsScene, DynamicBodiesCollideAndADynamicBodyPushedIntoATriggerIsReported) {
    Box("zone", {3, 0, 0}, {1, 4, 4}, true);
    GameObject* a = Box("a", {0, 0, 0}, {1, 1, 1}, false, Body::DYNAMIC);
    GameObject* b = Box("b", {1.5f, 0, 0}, {1, 1, 1}, false, Body::DYNAMIC);
    a->GetComponent<Rigidbody>()->SetVelocity({4, 0, 0});
    Step(40);
    // a hits b, b slides into the zone; the two bricks never pass through each other.
    EXPECT_LT(a->transform().position().x, b->transform().position().x - 0.95f);
    const Log got = TakeLog();
    EXPECT_NE(std::find(got.begin(), got.end(), "a+b"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "zone+b"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "b+zone"), got.end());
}

TEST_F(PhysicsScene, ARigidbodyAddedAfterItsColliderCarriesIt) {
    GameObject* ball = app.world().CreateObject("ball");
    ball->transform().SetPosition({0, 5, 0});
    ball->AddComponent<SphereCollider>();
    EXPECT_EQ(ball->GetComponent<SphereCollider>()->attachedRigidbody(), nullptr);
    auto& body = ball->AddComponent<Rigidbody>();
    EXPECT_EQ(ball->GetComponent<SphereCollider>()->attachedRigidbody(), &body);
    Step(10);
    EXPECT_LT(ball->transform().position().y, 5.0f);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 20, PhysicsWorld::ALL_LAYERS, hit));
    EXPECT_NEAR(hit.point.y, ball->transform().position().y + 0.5f, 1e-3f);
    body.SetEnabled(false);
    EXPECT_EQ(ball->GetComponent<SphereCollider>()->attachedRigidbody(), nullptr);
    const float y = ball->transform().position().y;
    Step(10);
    EXPECT_EQ(ball->transform().position().y, y);
}

namespace {

/// Logs which of its own volumes a contact or a ray names, by the volume's size.
class VolumeNamer : public Component {
public:
    explicit VolumeNamer(std::vector<float>* sizes) : sizes_(sizes) {}
    void OnContactBegin(Collider& other) override {
        if (auto* box = dynamic_cast<BoxCollider*>(&other)) sizes_->push_back(box->size.x);
    }

private:
    std::vector<float>* sizes_;
};

} // namespace

TEST_F(PhysicsScene, ABodyOfSeveralVolumesReportsWhichOneWasTouchedOrHit) {
    // A hammer: a long handle at the centre and a wide head off to one side, falling flat onto two pads.
    std::vector<float> touched;
    GameObject* leftPad = Box("leftPad", {-1.5f, 0, 0}, {1, 1, 1}, true);
    GameObject* rightPad = Box("rightPad", {2, 0, 0}, {1, 1, 1}, true);
    leftPad->AddComponent<VolumeNamer>(&touched);
    rightPad->AddComponent<VolumeNamer>(&touched);
    GameObject* hammer = Object("hammer", {0, 3, 0}, Body::DYNAMIC);
    hammer->GetComponent<Rigidbody>()->useGravity = true;
    auto& handle = hammer->AddComponent<BoxCollider>();
    handle.size = {2.8f, 0.2f, 0.2f};
    auto& head = hammer->AddComponent<BoxCollider>();
    head.size = {0.6f, 0.6f, 0.6f};
    head.center = {2, 0, 0};
    Step();
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({2, 10, 0}, {0, -1, 0}, 20, PhysicsWorld::ALL_LAYERS, hit, false));
    EXPECT_EQ(hit.collider, &head);
    ASSERT_TRUE(physics.Raycast({-1, 10, 0}, {0, -1, 0}, 20, PhysicsWorld::ALL_LAYERS, hit, false));
    EXPECT_EQ(hit.collider, &handle);
    Step(40);
    // The handle's end reaches the left pad, the head the right one.
    ASSERT_EQ(touched.size(), 2u);
    EXPECT_EQ(std::count(touched.begin(), touched.end(), 2.8f), 1);
    EXPECT_EQ(std::count(touched.begin(), touched.end(), 0.6f), 1);
}

TEST_F(PhysicsScene, ABodyAsleepOnAFloorThatIsSwitchedOffFalls) {
    GameObject* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10}, false);
    GameObject* brick = Box("brick", {0, 0.5f, 0}, {1, 1, 1}, false, Body::DYNAMIC);
    auto* body = brick->GetComponent<Rigidbody>();
    body->useGravity = true;
    Step(200);
    ASSERT_TRUE(body->IsSleeping());
    floor->GetComponent<Collider>()->SetEnabled(false);
    Step(10);
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_LT(brick->transform().position().y, 0.3f);
}

TEST_F(PhysicsScene, VolumesAndBodiesMadeAfterOthersWereDestroyedStartAsNewOnes) {
    // The records of destroyed components are reused: nothing of the old ones may carry over.
    Box("floor", {0, -0.5f, 0}, {20, 1, 20}, false);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        GameObject* falling = Box("falling", {0, 3, 0}, {1, 1, 1}, false, Body::DYNAMIC);
        falling->GetComponent<Rigidbody>()->useGravity = true;
        falling->GetComponent<Rigidbody>()->SetVelocity({2, 0, 0});
        GameObject* zone = Box("zone", {4, 0, 0}, {1, 4, 4}, true, Body::KINEMATIC);
        Step(30);
        app.world().Destroy(falling);
        app.world().Destroy(zone);
        Step(2);
        TakeLog();

        GameObject* still = Box("still", {-4, 2, 0}, {1, 1, 1}, false, Body::DYNAMIC);
        GameObject* wall = Box("wall", {-8, 0.5f, 0}, {1, 1, 1}, false);
        GameObject* gate = Box("gate", {-4, 2, 0}, {2, 2, 2}, true);
        Step(10);
        EXPECT_EQ(still->transform().position(), glm::vec3(-4, 2, 0)) << "no gravity, no speed of its own";
        EXPECT_EQ(still->GetComponent<Rigidbody>()->velocity(), glm::vec3(0.0f));
        EXPECT_EQ(TakeLog(), (Log{"still+gate", "gate+still"}));
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast({-12, 0.5f, 0}, {1, 0, 0}, 10.0f, ~0u, hit, false))
            << "a solid, not a trigger";
        EXPECT_EQ(&hit.collider->gameObject(), wall);
        app.world().Destroy(still);
        app.world().Destroy(wall);
        app.world().Destroy(gate);
        Step(2);
        TakeLog();
    }
}
