#include "support/PhysicsTestScene.h"

using namespace physics_test;

TEST_F(PhysicsScene, AnOverlapBeginsOnceAndEndsOnceAndBothSidesAreTold) {
    Box("gate", {0, 0, 0}, {2, 2, 0.5f}, true);
    GameObject* runner = Sphere("runner", {0, 0, -3}, 0.5f, false, Body::KINEMATIC);
    Step();
    EXPECT_TRUE(TakeLog().empty());
    // 0.25 m a step: inside the gate for a few steps, then out the far side.
    for (int i = 0; i < 24; ++i) {
        runner->transform().SetPosition({0, 0, -3 + 0.25f * static_cast<float>(i + 1)});
        Step();
    }
    EXPECT_EQ(TakeLog(), (Log{"gate+runner", "runner+gate", "gate-runner", "runner-gate"}));
    EXPECT_EQ(physics.contactCount(), 0u);
}

struct RuleCase {
    const char* name;
    bool triggerA;
    Body bodyA;
    bool triggerB;
    Body bodyB;
    bool reported;
};

class ContactRule : public PhysicsScene, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(ContactRule, NeedsATriggerOrDynamicBodyAndABodyOnOneSide) {
    const RuleCase& c = GetParam();
    Box("a", {0, 0, 0}, {1, 1, 1}, c.triggerA, c.bodyA);
    Box("b", {0.5f, 0, 0}, {1, 1, 1}, c.triggerB, c.bodyB);
    Step();
    if (c.reported)
        EXPECT_EQ(TakeLog(), (Log{"a+b", "b+a"}));
    else
        EXPECT_TRUE(TakeLog().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ContactRule,
    ::testing::Values(
        RuleCase{"TriggerAgainstStaticSolid", true, Body::NONE, false, Body::NONE, false},
        RuleCase{"StaticTriggers", true, Body::NONE, true, Body::NONE, false},
        RuleCase{"TriggerAgainstKinematicSolid", true, Body::NONE, false, Body::KINEMATIC, true},
        RuleCase{"KinematicTriggerAgainstStaticSolid", true, Body::KINEMATIC, false, Body::NONE, true},
        RuleCase{"KinematicTriggers", true, Body::KINEMATIC, true, Body::KINEMATIC, true},
        RuleCase{"TriggerAgainstDynamicSolid", true, Body::NONE, false, Body::DYNAMIC, true},
        RuleCase{"KinematicSolids", false, Body::KINEMATIC, false, Body::KINEMATIC, false},
        RuleCase{"KinematicSolidAgainstStaticSolid", false, Body::KINEMATIC, false, Body::NONE, false}),
    [](const ::testing::TestParamInfo<RuleCase>& param) { return param.param.name; });

TEST_F(PhysicsScene, TheLayerMatrixDecidesWhichPairsTouch) {
    GameObject* gate = Box("gate", {0, 0, 0}, {1, 1, 1}, true);
    GameObject* runner = Sphere("runner", {0, 0, 0}, 0.5f, false, Body::KINEMATIC);
    gate->layer = 8;
    runner->layer = 9;
    physics.SetLayerCollision(8, 9, false);
    EXPECT_FALSE(physics.GetLayerCollision(9, 8));
    EXPECT_TRUE(physics.GetLayerCollision(8, 8));
    Step(2);
    EXPECT_TRUE(TakeLog().empty());

    // Switching the pair back on finds the overlap without anything moving.
    physics.SetLayerCollision(9, 8, true);
    Step();
    EXPECT_EQ(TakeLog(), (Log{"gate+runner", "runner+gate"}));

    // Moving the runner to a layer that ignores the gate ends the contact like leaving it.
    physics.SetLayerCollision(8, 20, false);
    runner->layer = 20;
    Step();
    EXPECT_EQ(TakeLog(), (Log{"gate-runner", "runner-gate"}));
}

TEST_F(PhysicsScene, BadLayersAreReportedAndIgnored) {
    physics.SetLayerCollision(-1, 40, false);
    EXPECT_FALSE(physics.GetLayerCollision(-1, 40));
    GameObject* gate = Box("gate", {0, 0, 0}, {1, 1, 1}, true);
    gate->layer = 77; // falls back to layer 0
    Sphere("runner", {0, 0, 0}, 0.5f, false, Body::KINEMATIC);
    Step();
    EXPECT_EQ(TakeLog(), (Log{"gate+runner", "runner+gate"}));
}

TEST_F(PhysicsScene, SwitchingAColliderOffEndsSilentlyAndOnAgainBeginsAgain) {
    GameObject* gate = Box("gate", {0, 0, 0}, {1, 1, 1}, true);
    Sphere("runner", {0, 0, 0}, 0.5f, false, Body::KINEMATIC);
    Step();
    TakeLog();
    auto* collider = gate->GetComponent<BoxCollider>();
    collider->SetEnabled(false);
    Step(2);
    EXPECT_TRUE(TakeLog().empty());
    collider->SetEnabled(true);
    Step();
    EXPECT_EQ(TakeLog(), (Log{"gate+runner", "runner+gate"}));
}

TEST_F(PhysicsScene, DeactivatedObjectsEndSilentlyAndHearNothing) {
    GameObject* gate = Box("gate", {0, 0, 0}, {1, 1, 1}, true);
    GameObject* runner = Sphere("runner", {0, 0, 0}, 0.5f, false, Body::KINEMATIC);
    Step();
    TakeLog();
    runner->SetActive(false);
    runner->transform().SetPosition({5, 0, 0}); // leaves while inactive: still no end
    Step(2);
    EXPECT_TRUE(TakeLog().empty());
    runner->transform().SetPosition({0, 0, 0});
    runner->SetActive(true);
    Step();
    EXPECT_EQ(TakeLog(), (Log{"gate+runner", "runner+gate"}));
    (void)gate;
}

TEST_F(PhysicsScene, DestroyingAnObjectMidContactSendsNoEnd) {
    Box("gate", {0, 0, 0}, {1, 1, 1}, true);
    GameObject* runner = Sphere("runner", {0, 0, 0}, 0.5f, false, Body::KINEMATIC);
    Step();
    TakeLog();
    app.world().Destroy(runner);
    Step(3);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(physics.contactCount(), 0u);
    EXPECT_EQ(physics.colliderCount(), 1u);
}

namespace {

/// Deactivates or destroys another object from inside its first contact call.
class Saboteur : public Component {
public:
    Saboteur(GameObject* victim, bool destroy) : victim_(victim), destroy_(destroy) {}
    void OnContactBegin(Collider&) override {
        if (GameObject* v = victim_.Get()) {
            if (destroy_)
                v->world().Destroy(v);
            else
                v->SetActive(false);
            if (destroy_) v->world().Destroy(&gameObject());
        }
        victim_.Reset();
    }

private:
    Ref<GameObject> victim_;
    bool destroy_;
};

} // namespace

TEST_F(PhysicsScene, AHandlerThatDeactivatesObjectsStopsTheirCallsAtOnce) {
    // Three volumes begin together; pairs go in serial order: (gate, a), (gate, b), (a, b).
    GameObject* gate = Box("gate", {0, 0, 0}, {2, 2, 2}, true);
    Sphere("a", {0, 0, 0}, 0.5f, true, Body::KINEMATIC);
    GameObject* b = Sphere("b", {0.2f, 0, 0}, 0.5f, true, Body::KINEMATIC);
    gate->AddComponent<Saboteur>(b, false);
    Step();
    // The gate's saboteur runs after its recorder in the first call, so "a" is still told of the gate;
    // b is gone before any of its pairs is dispatched.
    EXPECT_EQ(TakeLog(), (Log{"gate+a", "a+gate"}));
    b->SetActive(true);
    Step();
    EXPECT_EQ(TakeLog(), (Log{"gate+b", "b+gate", "a+b", "b+a"}));
}

TEST_F(PhysicsScene, AHandlerThatDestroysObjectsIsSafeAndTheirPairsEndSilently) {
    GameObject* gate = Box("gate", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* a = Sphere("a", {0, 0, 0}, 0.5f, true, Body::KINEMATIC);
    GameObject* b = Sphere("b", {0.2f, 0, 0}, 0.5f, true, Body::KINEMATIC);
    gate->AddComponent<Saboteur>(b, true); // destroys b and the gate itself at the end of the frame
    Step();
    // Destruction waits for the end of the frame, so this step's calls all arrive.
    EXPECT_EQ(TakeLog(), (Log{"gate+a", "a+gate", "gate+b", "b+gate", "a+b", "b+a"}));
    a->transform().SetPosition({10, 0, 0});
    Step(2);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(physics.colliderCount(), 1u);
}

TEST_F(PhysicsScene, KinematicMovesStartAndEndContacts) {
    Box("pad", {0, 0, 5}, {1, 1, 1}, true);
    GameObject* runner = Sphere("runner", {0, 0, 0}, 0.5f, false, Body::KINEMATIC);
    auto* body = runner->GetComponent<Rigidbody>();
    body->MovePosition({0, 0, 4.6f});
    EXPECT_EQ(runner->transform().position().z, 0.0f); // applied by the step, not at once
    Step();
    EXPECT_FLOAT_EQ(runner->transform().position().z, 4.6f);
    EXPECT_EQ(TakeLog(), (Log{"pad+runner", "runner+pad"}));
    body->MovePosition({0, 0, 6.2f});
    Step();
    EXPECT_EQ(TakeLog(), (Log{"pad-runner", "runner-pad"}));

    // A barrier lying along x swings round to lie along z and reaches the pad.
    GameObject* barrier = Box("barrier", {0, 0, 7.2f}, {4, 0.2f, 0.2f}, false, Body::KINEMATIC);
    Step();
    EXPECT_TRUE(TakeLog().empty());
    barrier->GetComponent<Rigidbody>()->MoveRotation(EulerToQuat({0, 90, 0}));
    Step();
    EXPECT_EQ(TakeLog(), (Log{"pad+barrier", "barrier+pad"}));
}

TEST_F(PhysicsScene, TriggersTouchTheMeshFloorOnlyWhereTheyReachIt) {
    MeshFloor("floor", 0, 10);
    GameObject* runner = Sphere("runner", {0, 0.4f, 0}, 0.5f, true, Body::KINEMATIC);
    Step();
    EXPECT_EQ(TakeLog(), (Log{"floor+runner", "runner+floor"}));
    runner->transform().SetPosition({0, 0.6f, 0});
    Step();
    EXPECT_EQ(TakeLog(), (Log{"floor-runner", "runner-floor"}));
    runner->transform().SetPosition({10.6f, 0.1f, 0}); // beside the floor's edge
    Step();
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(PhysicsScene, ScaleAndEditsOfTheShapeAreFollowed) {
    Box("gate", {0, 0, 0}, {1, 1, 1}, true);
    GameObject* runner = Sphere("runner", {2, 0, 0}, 0.5f, false, Body::KINEMATIC);
    Step();
    EXPECT_TRUE(TakeLog().empty());
    runner->transform().SetLocalScale(glm::vec3(3.2f)); // radius 1.6 reaches the gate's face at x = 0.5
    Step();
    EXPECT_EQ(TakeLog(), (Log{"gate+runner", "runner+gate"}));
    runner->GetComponent<SphereCollider>()->radius = 0.3f; // 0.96
    Step();
    EXPECT_EQ(TakeLog(), (Log{"gate-runner", "runner-gate"}));
    runner->GetComponent<SphereCollider>()->center = {-0.5f, 0, 0}; // scaled: 1.6 m towards the gate
    Step();
    EXPECT_EQ(TakeLog(), (Log{"gate+runner", "runner+gate"}));
}

// Nothing moves here: only shape fields change, and the step must still notice each of them.
TEST_F(PhysicsScene, EditsOfVolumesThatStandStillAreFollowed) {
    GameObject* gate = Box("gate", {0, 0, 0}, {1, 1, 1}, true);
    Sphere("runner", {2, 0, 0}, 0.5f, false, Body::KINEMATIC);
    Step();
    EXPECT_TRUE(TakeLog().empty());
    auto* box = gate->GetComponent<BoxCollider>();
    box->size = {3.2f, 1, 1}; // reaches x = 1.6; the runner's near side is at 1.5
    Step();
    EXPECT_EQ(TakeLog(), (Log{"gate+runner", "runner+gate"}));
    box->size = {1, 1, 1};
    Step();
    EXPECT_EQ(TakeLog(), (Log{"gate-runner", "runner-gate"}));
    box->center = {1.2f, 0, 0}; // reaches x = 1.7
    Step();
    EXPECT_EQ(TakeLog(), (Log{"gate+runner", "runner+gate"}));

    GameObject* floor = MeshFloor("floor", -3.0f, 0.5f);
    Box("pad", {3, -3, 0}, {1, 1, 1}, true, Body::KINEMATIC);
    Step();
    EXPECT_TRUE(TakeLog().empty());
    floor->GetComponent<MeshCollider>()->SetMesh({{-4, 0, -4}, {4, 0, -4}, {4, 0, 4}, {-4, 0, 4}},
                                                 {0, 2, 1, 0, 3, 2});
    Step();
    EXPECT_EQ(TakeLog(), (Log{"floor+pad", "pad+floor"}));
}

// The broadphase finds new pairs one of two ways, chosen by how many volumes moved the step before. A
// volume moved as a crowd stops must still meet what it reaches, however the steps around it search.
TEST_F(PhysicsScene, VolumesMovedAsACrowdStartsOrStopsMeetWhatTheyReach) {
    Box("pad", {0, 0, 0}, {1, 1, 1}, true);
    Box("dock", {0, 0, 10}, {1, 1, 1}, true);
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 40; ++i)
        crowd.push_back(
            Sphere("crowd", {100.0f + 2.0f * static_cast<float>(i), 0, 50}, 0.4f, true, Body::KINEMATIC));
    GameObject* first = Sphere("first", {0, 0, 30}, 0.4f, false, Body::KINEMATIC);
    GameObject* last = Sphere("last", {5, 0, 30}, 0.4f, false, Body::KINEMATIC);
    Step(2);
    ASSERT_TRUE(TakeLog().empty());
    auto moveCrowd = [&crowd] {
        for (GameObject* c : crowd)
            c->transform().SetPosition(c->transform().position() + glm::vec3(0, 0, 0.1f));
    };
    moveCrowd();
    first->transform().SetPosition({0, 0, 10.5f}); // moved after the crowd in the same step
    Step();
    EXPECT_EQ(TakeLog(), (Log{"dock+first", "first+dock"}));
    moveCrowd();
    Step();
    Step(); // the crowd stands still, but this step still searches as for a crowd
    last->transform().SetPosition({0, 0, 0.5f});
    physics.SyncTransforms(); // taken in before the step that goes back to the other search
    Step();
    EXPECT_EQ(TakeLog(), (Log{"pad+last", "last+pad"}));
}

TEST_F(PhysicsScene, TurningATriggerSolidKeepsItsContactWithATrigger) {
    GameObject* gate = Box("gate", {0, 0, 0}, {1, 1, 1}, true);
    GameObject* runner = Sphere("runner", {0, 0, 0}, 0.5f, true, Body::KINEMATIC);
    Step();
    TakeLog();
    runner->GetComponent<SphereCollider>()->isTrigger = false;
    Step(2);
    EXPECT_TRUE(TakeLog().empty());
    gate->GetComponent<BoxCollider>()->isTrigger = false; // two kinematic solids: no longer a contact
    Step();
    EXPECT_EQ(TakeLog(), (Log{"gate-runner", "runner-gate"}));
}

// Pooled objects (projectiles, effects) are switched off and on many times; their volumes must come
// back exactly as fresh ones would, wherever they were moved while off, and be nowhere while off.
TEST_F(PhysicsScene, AVolumeSwitchedOffAndOnAgainIsInNoPairOrRayWhileOffAndBackInFullAfter) {
    Box("gate", {0, 0, 0}, {1, 1, 1}, true);
    GameObject* round = Box("round", {0, 0, -3}, {0.4f, 0.4f, 0.6f}, true, Body::KINEMATIC);
    round->layer = 3;
    const uint32_t roundOnly = 1u << 3;
    RaycastHit hit;
    struct Case {
        const char* what;
        glm::vec3 whileOff; // moved there while switched off
        glm::vec3 back;     // where it is when switched on again
        Log expected;       // calls of the step after it is back
    };
    const Case cases[] = {
        {"on again inside the gate", {9, 0, 0}, {0, 0, 0}, {"gate+round", "round+gate"}},
        {"on again away from it", {0, 0, 0}, {0, 0, -3}, {}},
        {"on again where it was switched off", {0, 0, -3}, {0, 0, -3}, {}},
        {"on again inside once more", {4, 4, 4}, {0, 0, 0.2f}, {"gate+round", "round+gate"}},
    };
    for (int cycle = 0; cycle < 3; ++cycle) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", cycle " + std::to_string(cycle));
            Step();
            TakeLog();
            round->SetActive(false);
            round->transform().SetPosition(c.whileOff);
            Step(2);
            EXPECT_TRUE(TakeLog().empty());
            EXPECT_FALSE(physics.Raycast(c.whileOff + glm::vec3(0, 5, 0), {0, -1, 0}, 20, roundOnly, hit));
            round->transform().SetPosition(c.back);
            round->SetActive(true);
            Step();
            EXPECT_EQ(TakeLog(), c.expected);
            EXPECT_TRUE(physics.Raycast(c.back + glm::vec3(0, 5, 0), {0, -1, 0}, 20, roundOnly, hit));
            EXPECT_EQ(hit.collider, round->GetComponent<BoxCollider>());
        }
    }
}

TEST_F(PhysicsScene, ABodyChangedWhileSwitchedOffComesBackAsItsNewKind) {
    GameObject* crate = Box("crate", {0, 5, 0}, {1, 1, 1}, false, Body::KINEMATIC);
    auto& body = *crate->GetComponent<Rigidbody>();
    Step(5);
    EXPECT_FLOAT_EQ(crate->transform().position().y, 5.0f) << "kinematic: stays where it is put";
    crate->SetActive(false);
    body.isKinematic = false;
    body.useGravity = true;
    crate->transform().SetPosition({2, 5, 0});
    crate->SetActive(true);
    Step(20);
    EXPECT_LT(crate->transform().position().y, 4.5f) << "dynamic now: it falls";
    EXPECT_NEAR(crate->transform().position().x, 2.0f, 1e-3f) << "from where it was switched on";
}

TEST_F(PhysicsScene, DestroyingVolumesWhileSwitchedOffLeavesNoTraceInTheWorld) {
    Box("gate", {0, 0, 0}, {1, 1, 1}, true);
    const size_t colliders = physics.colliderCount(), bodies = physics.bodyCount();
    std::vector<GameObject*> pool;
    for (int i = 0; i < 8; ++i)
        pool.push_back(Sphere("ghost" + std::to_string(i), {0, 0, 0}, 0.3f, true, Body::KINEMATIC));
    Step();
    for (GameObject* o : pool)
        o->SetActive(false);
    Step();
    for (GameObject* o : pool)
        app.world().Destroy(o);
    Step(2);
    EXPECT_EQ(physics.colliderCount(), colliders);
    EXPECT_EQ(physics.bodyCount(), bodies);
    TakeLog();
    Sphere("runner", {0, 0, 0}, 0.5f, false, Body::KINEMATIC);
    Step();
    EXPECT_EQ(TakeLog(), (Log{"gate+runner", "runner+gate"})) << "no ghost of the destroyed volumes";
}
