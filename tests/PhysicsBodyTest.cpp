#include "platform/physics/BulletMemory.h"
#include "support/PhysicsTestScene.h"

#include <algorithm>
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

// What a piece shed by a wall or a block goes through: made non-kinematic, or switched on, and pushed in
// the same frame, before the world has made it a dynamic body. The push must land as it does on a body
// that was dynamic already.
struct LatePushCase {
    const char* name;
    bool switchedOn; // false: held kinematic, then let go
    ForceMode mode;
    glm::vec3 force;
    glm::vec3 torque;
};

class PushedAsItIsLetGo : public PhysicsScene, public ::testing::WithParamInterface<LatePushCase> {};

TEST_P(PushedAsItIsLetGo, MovesAsABodyThatWasDynamicAlready) {
    const LatePushCase& c = GetParam();
    GameObject* reference = Box("reference", {0, 0, 0}, {1, 1, 1}, false, Body::DYNAMIC);
    GameObject* piece = Box("piece", {0, 0, 10}, {1, 1, 1}, false, Body::KINEMATIC);
    for (GameObject* o : {reference, piece}) {
        o->GetComponent<Rigidbody>()->mass = 0.5f;
        o->GetComponent<Rigidbody>()->angularDrag = 0.0f;
        o->GetComponent<Rigidbody>()->maxAngularVelocity = 1000.0f;
    }
    if (c.switchedOn) piece->SetActive(false);
    Step();

    auto* body = piece->GetComponent<Rigidbody>();
    if (c.switchedOn) piece->SetActive(true);
    body->isKinematic = false;
    for (GameObject* o : {reference, piece}) {
        o->GetComponent<Rigidbody>()->AddForce(c.force, c.mode);
        o->GetComponent<Rigidbody>()->AddTorque(c.torque, c.mode);
    }
    Step(3);
    const auto* ref = reference->GetComponent<Rigidbody>();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(body->velocity()[axis], ref->velocity()[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(body->angularVelocity()[axis], ref->angularVelocity()[axis], 1e-3f) << "axis " << axis;
    }
    EXPECT_GT(glm::length(body->velocity()), 0.1f);
    EXPECT_GT(glm::length(body->angularVelocity()), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(
    LatePushes, PushedAsItIsLetGo,
    ::testing::Values(
        LatePushCase{"LetGoForce", false, ForceMode::FORCE, {30, 40, 50}, {2, 1, 3}},
        LatePushCase{"LetGoImpulse", false, ForceMode::IMPULSE, {0, 0, -2}, {0.1f, -0.1f, 0}},
        LatePushCase{"LetGoAcceleration", false, ForceMode::ACCELERATION, {0, 20, 0}, {0, 30, 0}},
        LatePushCase{"LetGoVelocityChange", false, ForceMode::VELOCITY_CHANGE, {1, 0, 0}, {0, 0, 2}},
        LatePushCase{"SwitchedOnForce", true, ForceMode::FORCE, {30, 40, 50}, {2, 1, 3}},
        LatePushCase{"SwitchedOnImpulse", true, ForceMode::IMPULSE, {0, 0, -2}, {0.1f, -0.1f, 0}}),
    [](const ::testing::TestParamInfo<LatePushCase>& param) { return param.param.name; });

TEST_F(PhysicsScene, APushLandsOnlyOnABodyThatIsStillMeantToMove) {
    GameObject* held = Box("held", {0, 0, 0}, {1, 1, 1}, false, Body::KINEMATIC);
    GameObject* parked = Box("parked", {0, 0, 10}, {1, 1, 1}, false, Body::KINEMATIC);
    Step(); // both held in the world, as a level's pieces are long before they are shed

    // Let go, pushed, then held again in the same frame: a kinematic body takes no push.
    auto* heldBody = held->GetComponent<Rigidbody>();
    heldBody->isKinematic = false;
    heldBody->AddForce({0, 0, 5}, ForceMode::IMPULSE);
    heldBody->isKinematic = true;
    Step();
    heldBody->isKinematic = false;
    Step(3);
    EXPECT_EQ(heldBody->velocity(), glm::vec3(0.0f));

    // Pushed, then switched off before the push landed, and pushed again while off: nothing lands when
    // it is switched on again later.
    auto* parkedBody = parked->GetComponent<Rigidbody>();
    parkedBody->isKinematic = false;
    parkedBody->AddForce({0, 0, 5}, ForceMode::IMPULSE);
    parkedBody->SetEnabled(false);
    parkedBody->AddForce({0, 0, 5}, ForceMode::IMPULSE);
    Step();
    parkedBody->SetEnabled(true);
    Step(3);
    EXPECT_EQ(parkedBody->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(parked->transform().position(), glm::vec3(0, 0, 10));
}

TEST_F(PhysicsScene, AHardTwistSpinsNoFasterThanTheBodysLimit) {
    // A block's fragment is given a torque of up to 36,000 newton-metres: it should tumble, not blur.
    GameObject* piece = Box("piece", {0, 0, 0}, {0.3f, 0.3f, 0.3f}, false, Body::KINEMATIC);
    auto* body = piece->GetComponent<Rigidbody>();
    body->mass = 0.5f;
    Step();
    body->isKinematic = false;
    body->AddTorque({36000, 100, 0});
    Step();
    const float first = glm::length(body->angularVelocity());
    EXPECT_LE(first, 7.0f + 1e-4f);
    EXPECT_GT(first, 6.9f); // the angular drag of one step, no more
    const glm::vec3 w = body->angularVelocity() / first;
    EXPECT_NEAR(w.x, 1.0f, 1e-3f); // held along the axis it was twisted about

    body->maxAngularVelocity = 2.0f;
    body->AddTorque({0, 0, 3000});
    Step();
    EXPECT_NEAR(glm::length(body->angularVelocity()), 2.0f, 1e-4f);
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

// While no body in the world is dynamic the step leaves Bullet's own step out, trusting that every
// move was taken in as it was made. A kinematic shelf moved then must be where a crate dropped later
// meets it, and the pairs must come and go the same across the switch between the two kinds of step.
TEST_F(PhysicsScene, StepsWithNoDynamicBodyKeepEveryMoveForBodiesThatComeLater) {
    Box("gate", {0, 0, 6}, {2, 2, 0.5f}, true);
    GameObject* shelf = Box("shelf", {0, 0, 0}, {2, 0.2f, 2}, false, Body::KINEMATIC);
    auto* shelfBody = shelf->GetComponent<Rigidbody>();
    for (int i = 1; i <= 12; ++i) { // slides 6 m, some of it moved by hand and some by MovePosition
        if (i % 2)
            shelf->transform().SetPosition({0, 0, 0.5f * static_cast<float>(i)});
        else
            shelfBody->MovePosition({0, 0, 0.5f * static_cast<float>(i)});
        Step();
    }
    EXPECT_EQ(TakeLog(), (Log{"gate+shelf", "shelf+gate"}));

    GameObject* crate = Box("crate", {0, 1.5f, 6}, {0.5f, 0.5f, 0.5f}, false, Body::DYNAMIC);
    crate->GetComponent<Rigidbody>()->useGravity = true;
    Step(120);
    EXPECT_NEAR(crate->transform().position().y, 0.35f, 0.03f) << "the crate fell through the moved shelf";
    EXPECT_EQ(TakeLog(), (Log{"gate+crate", "crate+gate", "shelf+crate", "crate+shelf"}));

    app.world().Destroy(crate);
    Step();
    EXPECT_EQ(TakeLog(), (Log{}));
    shelf->transform().SetPosition({0, 0, 9});
    Step();
    EXPECT_EQ(TakeLog(), (Log{"gate-shelf", "shelf-gate"}));
    shelf->transform().SetPosition({0, 0, 6});
    Step();
    EXPECT_EQ(TakeLog(), (Log{"gate+shelf", "shelf+gate"}));
}

TEST_F(PhysicsScene, VolumesCarriedByAMovingBodyMeetTriggersInTheStepTheyArrive) {
    // A dynamic carrier slides towards a zone with two passengers: a trigger of its own and a child
    // with a kinematic body of its own. Each passenger's contact must begin in the very step the
    // carrier's motion brings its volume into the zone, not a step later.
    Box("zone", {5, 0, 0}, {1, 4, 4}, true);
    GameObject* carrier = Box("carrier", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false, Body::DYNAMIC);
    carrier->GetComponent<Rigidbody>()->SetVelocity({3, 0, 0});
    GameObject* tag = Sphere("tag", {1.0f, 0, 0}, 0.2f, true);
    tag->transform().SetParent(&carrier->transform());
    GameObject* rider = Sphere("rider", {1.7f, 0, 0}, 0.2f, true, Body::KINEMATIC);
    rider->transform().SetParent(&carrier->transform());
    Step();
    TakeLog();
    bool inside[2] = {false, false};
    GameObject* passengers[2] = {tag, rider};
    for (int step = 0; step < 60 && !(inside[0] && inside[1]); ++step) {
        Step();
        const Log got = TakeLog();
        for (int i = 0; i < 2; ++i) {
            const float x = passengers[i]->transform().position().x;
            const bool overlaps = x + 0.2f >= 4.5f && x - 0.2f <= 5.5f;
            const std::string begin = passengers[i]->name + "+zone";
            const bool begun = std::find(got.begin(), got.end(), begin) != got.end();
            if (overlaps && !inside[i]) {
                EXPECT_TRUE(begun) << begin << " late, at x " << x;
            } else if (!overlaps) {
                EXPECT_FALSE(begun) << begin << " early, at x " << x;
            }
            inside[i] = inside[i] || overlaps;
        }
    }
    EXPECT_TRUE(inside[0] && inside[1]) << "the carrier never brought them in";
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

// Two blocks' pieces falling onto a floor and into each other after a load is the busiest moment of a
// level (the end platform's blocks breaking up): the blocks kept spare after the load must carry it, and
// topping them up again must not add blocks while enough are spare, or the memory held would grow from
// level to level.
TEST_F(PhysicsScene, TheSpareBulletBlocksCarryABurstOfPiecesAndDoNotGrow) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer builds keep Bullet's own allocator";
#else
    // The load: a floor and a track's worth of volumes, some moved by hand, so Bullet's own lists have
    // their size.
    Box("floor", {0, -0.5f, 0}, {20, 1, 20}, false);
    for (int i = 0; i < 100; ++i)
        Box("post", {30.0f + 3.0f * static_cast<float>(i), 0.5f, 0}, {1, 1, 1}, false,
            i < 16 ? Body::KINEMATIC : Body::NONE);
    Step();
    engine::physics::KeepSpareBulletBlocks();
    const uint64_t afterLoad = engine::physics::BulletMemoryFreshBlocks();
    engine::physics::KeepSpareBulletBlocks();
    EXPECT_EQ(engine::physics::BulletMemoryFreshBlocks(), afterLoad) << "a second top-up added blocks";

    for (int i = 0; i < 12; ++i) { // two end-platform blocks of six pieces each
        GameObject* piece = Box("piece",
                                {0.3f * static_cast<float>(i % 4), 0.6f + 0.55f * static_cast<float>(i / 4),
                                 0.2f * static_cast<float>(i % 3)},
                                {0.5f, 0.5f, 0.5f}, false, Body::DYNAMIC);
        piece->GetComponent<Rigidbody>()->useGravity = true;
    }
    Step(60);
    EXPECT_EQ(engine::physics::BulletMemoryFreshBlocks(), afterLoad)
        << "the burst took blocks from the heap past the spare ones";
#endif
}

// Blocks bursting into pieces mid-level switch on colliders and bodies registered for the first time;
// they take records kept spare after the load. Those records must act as fresh ones, also the second
// time round when they come back from pieces that flew, landed and were destroyed, and topping the
// stock up after each load must make no more once the pieces' records are back.
TEST_F(PhysicsScene, PiecesSwitchedOnMidLevelTakeKeptRecordsThatActAsFreshOnes) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20}, false);
    Step();
    constexpr size_t kKept = 8;
    physics.KeepSpareRecords(kKept);
    const size_t kept = physics.spareRecordCount();
    ASSERT_GE(kept, kKept);
    physics.KeepSpareRecords(kKept);
    EXPECT_EQ(physics.spareRecordCount(), kept) << "a second top-up made more records";

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<GameObject*> pieces;
        for (int i = 0; i < 3; ++i) {
            // As a block's pieces wait: switched off, kinematic, never registered.
            GameObject* piece = app.world().CreateObject("piece" + std::to_string(i));
            piece->SetActive(false);
            piece->transform().SetPosition({2.0f * static_cast<float>(i), 3.0f, 0});
            piece->AddComponent<ContactRecorder>(&log);
            auto& rb = piece->AddComponent<Rigidbody>();
            rb.isKinematic = true;
            rb.useGravity = false;
            piece->AddComponent<BoxCollider>().size = glm::vec3(0.5f);
            pieces.push_back(piece);
        }
        Step();
        for (GameObject* piece : pieces) { // the burst
            piece->SetActive(true);
            auto* rb = piece->GetComponent<Rigidbody>();
            rb->isKinematic = false;
            rb->useGravity = true;
        }
        EXPECT_EQ(physics.spareRecordCount(), kept - pieces.size());
        Step();
        for (GameObject* piece : pieces) // they start where they were placed, at rest
            EXPECT_NEAR(piece->transform().position().y, 3.0f, 0.01f) << piece->name;
        Step(150);
        for (size_t i = 0; i < pieces.size(); ++i) {
            const glm::vec3 at = pieces[i]->transform().position();
            EXPECT_NEAR(at.y, 0.25f, 0.02f) << pieces[i]->name << " did not land on the floor";
            EXPECT_NEAR(at.x, 2.0f * static_cast<float>(i), 0.05f) << pieces[i]->name;
        }
        Log landed = TakeLog(); // the pieces land in the same step, in no set order
        std::sort(landed.begin(), landed.end());
        EXPECT_EQ(landed, (Log{"floor+piece0", "floor+piece1", "floor+piece2", "piece0+floor", "piece1+floor",
                               "piece2+floor"}));
        for (GameObject* piece : pieces)
            app.world().Destroy(piece);
        Step(2);
        physics.KeepSpareRecords(kKept);
        EXPECT_EQ(physics.spareRecordCount(), kept)
            << "the destroyed pieces' records were not kept for reuse";
    }
}
