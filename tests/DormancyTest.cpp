// Objects that sleep far along the track: no per-frame work while the wake line is short of them,
// and once it reaches them the same behaviour as an object that never slept.
#include "platform/Animator.h"
#include "support/PhysicsTestScene.h"

#include <functional>
#include <memory>

using namespace physics_test;

namespace {

/// Counts its per-frame calls and, given a log, writes its name at each Update.
class Ticker : public Component {
public:
    int calls = 0;
    std::vector<std::string>* order = nullptr;
    void FixedUpdate() override { ++calls; }
    void Update() override {
        ++calls;
        if (order) order->push_back(gameObject().name);
    }
    void LateUpdate() override { ++calls; }
};

/// Moves `runner` into the gate at `z` and the wake line past it from a fixed update: inside the
/// fixed step, after the frame's own wake-up and before the physics step.
class LateReach : public Component {
public:
    GameObject* runner = nullptr;
    float z = 0.0f;
    bool armed = false;
    void FixedUpdate() override {
        if (!armed) return;
        armed = false;
        runner->transform().SetPosition({0, 0, z});
        App::Get().world().SetWakeLine(z + 1.0f);
    }
};

std::shared_ptr<const AnimationClip> Swing() {
    auto c = std::make_shared<AnimationClip>();
    c->name = "swing";
    c->length = 0.7f;
    c->loop = true;
    AnimationKey a, b;
    b.time = c->length;
    b.position = {1, 0, 0};
    c->tracks.push_back({"Arm", {a, b}});
    return c;
}

struct SleeperKind {
    const char* name;
    /// Builds one such object at `at`.
    std::function<GameObject*(World&, glm::vec3 at)> make;
    /// What its per-frame work changes, compared bit for bit.
    std::function<float(GameObject&)> progress;
};

class Sleeping : public PhysicsScene, public ::testing::WithParamInterface<SleeperKind> {
protected:
    World& world = app.world();
};

} // namespace

TEST_P(Sleeping, DoesNothingUntilTheLineReachesItThenMatchesOneThatNeverSlept) {
    const SleeperKind& kind = GetParam();
    world.SetWakeLine(10.0f);
    GameObject* far = kind.make(world, {0, 0, 100});
    const size_t awakeColliders = physics.colliderCount(), awakeBodies = physics.bodyCount();
    world.SleepUntilNear(far);
    ASSERT_TRUE(far->dormant());
    EXPECT_EQ(world.sleeperCount(), 1u);
    EXPECT_LE(physics.colliderCount(), awakeColliders);
    EXPECT_LE(physics.bodyCount(), awakeBodies);
    const float asleep = kind.progress(*far);
    Step(30);
    EXPECT_EQ(kind.progress(*far), asleep) << "a sleeper must not change by itself";

    // The line passes it as a twin is made awake beside it: from here on both must move alike.
    world.SetWakeLine(101.0f);
    GameObject* twin = kind.make(world, {40, 0, 100});
    Step(45);
    EXPECT_FALSE(far->dormant());
    EXPECT_EQ(world.sleeperCount(), 0u);
    EXPECT_NE(kind.progress(*far), asleep);
    EXPECT_EQ(kind.progress(*far), kind.progress(*twin));
    EXPECT_EQ(physics.colliderCount(), 2 * awakeColliders);
    EXPECT_EQ(physics.bodyCount(), 2 * awakeBodies);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Sleeping,
    ::testing::Values(SleeperKind{
                          "PerFrameCalls",
                          [](World& w, glm::vec3 at) {
                              GameObject* o = w.CreateObject("ticker");
                              o->transform().SetPosition(at);
                              o->AddComponent<Ticker>();
                              return o;
                          },
                          [](GameObject& o) { return static_cast<float>(o.GetComponent<Ticker>()->calls); }},
                      SleeperKind{"Animator",
                                  [](World& w, glm::vec3 at) {
                                      GameObject* o = w.CreateObject("rig");
                                      o->transform().SetPosition(at);
                                      w.CreateObject("Arm", &o->transform());
                                      AnimatorState state;
                                      state.name = "swing";
                                      state.clip = Swing();
                                      o->AddComponent<Animator>().AddState(std::move(state));
                                      return o;
                                  },
                                  [](GameObject& o) {
                                      o.GetComponent<Animator>()->EnsurePosed();
                                      return o.GetComponent<Animator>()->StateTime(0) +
                                             1000.0f * o.transform().children()[0]->localPosition().x;
                                  }},
                      SleeperKind{"FallingBody",
                                  [](World& w, glm::vec3 at) {
                                      GameObject* o = w.CreateObject("crate");
                                      o->transform().SetPosition(at);
                                      auto& body = o->AddComponent<Rigidbody>();
                                      body.isKinematic = false;
                                      o->AddComponent<BoxCollider>().size = {1, 1, 1};
                                      return o;
                                  },
                                  [](GameObject& o) { return o.transform().position().y; }}),
    [](const ::testing::TestParamInfo<SleeperKind>& param) { return param.param.name; });

TEST_F(PhysicsScene, WokenObjectsTakeTheirPlaceInTheUpdateOrder) {
    std::vector<std::string> order;
    World& world = app.world();
    world.SetWakeLine(10.0f);
    for (const char* name : {"a", "b", "c"}) {
        GameObject* o = world.CreateObject(name);
        o->transform().SetPosition({0, 0, name[0] == 'b' ? 50.0f : 0.0f});
        o->AddComponent<Ticker>().order = &order;
        world.SleepUntilNear(o);
    }
    Step();
    EXPECT_EQ(order, (Log{"a", "c"}));
    order.clear();
    world.SetWakeLine(60.0f);
    Step();
    EXPECT_EQ(order, (Log{"a", "b", "c"}));
}

TEST_F(PhysicsScene, ASleepingTriggerIsUntouchableAndOneReachedInTheStepItIsTouchedIsWokenFirst) {
    World& world = app.world();
    world.SetWakeLine(10.0f);
    GameObject* gate = Box("gate", {0, 0, 100}, {2, 2, 2}, true);
    world.SleepUntilNear(gate);
    GameObject* runner = Sphere("runner", {0, 0, 100}, 0.5f, false, Body::KINEMATIC);
    Step(3);
    EXPECT_TRUE(TakeLog().empty()) << "a sleeping volume is out of the physics world";

    runner->transform().SetPosition({0, 0, 0});
    Step();
    auto& reach = world.CreateObject("reach")->AddComponent<LateReach>();
    reach.runner = runner;
    reach.z = 100.0f;
    Step(); // reach starts
    reach.armed = true;
    Step();
    EXPECT_FALSE(gate->dormant());
    EXPECT_EQ(TakeLog(), (Log{"gate+runner", "runner+gate"}));
}

// Waking merges the woken into each step's list: among holes left by objects switched off in the
// same frame, among objects made after them, and in turns, the order must stay the one of creation.
TEST_F(PhysicsScene, WokenObjectsKeepTheCreationOrderAmongHolesAndLaterObjects) {
    struct Stage {
        float wakeLine;
        const char* switchedOff; // switched off just before the step, nullptr for none
        Log order;
    };
    const Stage stages[] = {
        {10.0f, nullptr, {"a", "c", "e", "g"}},
        {60.0f, "c", {"a", "b", "e", "f", "g"}},
        {60.0f, "a", {"b", "e", "f", "g"}},
        {90.0f, "g", {"b", "d", "e", "f", "h"}},
    };
    std::vector<std::string> order;
    World& world = app.world();
    world.SetWakeLine(10.0f);
    auto make = [&](const char* name, float z) {
        GameObject* o = world.CreateObject(name);
        o->transform().SetPosition({0, 0, z});
        o->AddComponent<Ticker>().order = &order;
        world.SleepUntilNear(o);
    };
    for (const auto& [name, z] : {std::pair{"a", 0.0f},
                                  {"b", 50.0f},
                                  {"c", 0.0f},
                                  {"d", 80.0f},
                                  {"e", 0.0f},
                                  {"f", 55.0f},
                                  {"g", 0.0f}})
        make(name, z);
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.wakeLine);
        if (s.switchedOff) world.Find(s.switchedOff)->SetActive(false);
        if (s.wakeLine == 90.0f) make("h", 85.0f); // asleep, and made after every other
        world.SetWakeLine(s.wakeLine);
        order.clear();
        Step();
        EXPECT_EQ(order, s.order);
    }
}
