#include "platform/App.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Points at the running fixture's log and is null between tests; callbacks that arrive while it is
// null are dropped.
std::vector<std::string>* gLog = nullptr;

class Probe : public Component {
public:
    explicit Probe(std::string tag) : tag_(std::move(tag)) {}
    void Awake() override { Log("awake"); }
    void OnEnable() override { Log("enable"); }
    void OnDisable() override { Log("disable"); }
    void Start() override { Log("start"); }
    void Update() override { Log("update"); }
    void OnDestroy() override { Log("destroy"); }

private:
    void Log(const char* what) {
        if (gLog) gLog->push_back(tag_ + ":" + what);
    }
    std::string tag_;
};

// TearDown clears the global pointer before the members are destroyed, so callbacks fired while
// the App goes down are not recorded.
class WorldLifecycle : public ::testing::Test {
protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    void Frame() { app.Frame(1.0f / 60.0f); }
    std::vector<std::string> log;
    // Declared after the log, so it is destroyed first and the log outlives every object in the
    // world.
    App app;
};

} // namespace

TEST_F(WorldLifecycle, CreationRunsAwakeAndEnableAtOnceAndStartBeforeTheFirstUpdate) {
    GameObject* o = app.world().CreateObject("a");
    o->AddComponent<Probe>("a");
    EXPECT_EQ(log, (std::vector<std::string>{"a:awake", "a:enable"}));
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a:awake", "a:enable", "a:start", "a:update"}));
}

TEST_F(WorldLifecycle, ObjectsBuiltUnderStagingWakeOnlyWhenPlacedInTheScene) {
    GameObject* o = app.world().CreateObject("t", &app.world().staging());
    o->AddComponent<Probe>("t");
    EXPECT_TRUE(log.empty());
    // A null parent moves the object from staging to the scene's root. Both callbacks must come
    // within this call, as no frame is run before the check.
    o->transform().SetParent(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"t:awake", "t:enable"}));
}

TEST_F(WorldLifecycle, DeactivatingAParentDisablesChildrenAndKeepsTheirOwnFlags) {
    GameObject* parent = app.world().CreateObject("p");
    GameObject* child = app.world().CreateObject("c", &parent->transform());
    child->AddComponent<Probe>("c");
    // Drops the awake and enable entries from creation. No frame has run yet, so start is still
    // owed and turns up only after the parent is active again.
    log.clear();
    parent->SetActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"c:disable"}));
    parent->SetActive(true);
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"c:disable", "c:enable", "c:start", "c:update"}));
}

TEST_F(WorldLifecycle, DestroyTakesEffectAtTheEndOfTheFrameAndEmptiesReferences) {
    GameObject* parent = app.world().CreateObject("p");
    GameObject* child = app.world().CreateObject("c", &parent->transform());
    Probe& probe = child->AddComponent<Probe>("c");
    Ref<GameObject> parentRef(parent);
    Ref<Probe> probeRef(&probe);
    // Gets start out of the way, so the log below holds only the frame in which the object dies.
    Frame();
    log.clear();
    app.world().Destroy(parent);
    // Destroy only marks the object: it still gets its update in the coming frame, then disable
    // and destroy, and only then do the references read empty.
    EXPECT_TRUE(parentRef);
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"c:update", "c:disable", "c:destroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(app.world().objectCount(), 0u);
}

TEST_F(WorldLifecycle, DelayedDestroyWaitsScaledTime) {
    GameObject* o = app.world().CreateObject("o");
    Ref<GameObject> ref(o);
    app.world().Destroy(o, 0.1f);
    for (int i = 0; i < 5; ++i)
        Frame(); // 0.083 s
    EXPECT_TRUE(ref);
    // Six frames come to about 0.1 s, where rounding could decide either way, so the test checks
    // after five and seven and never at six.
    Frame();
    Frame(); // 0.117 s: past the delay
    EXPECT_FALSE(ref);
}

TEST_F(WorldLifecycle, ReparentingKeepsTheWorldPose) {
    GameObject* a = app.world().CreateObject("a");
    GameObject* b = app.world().CreateObject("b");
    a->transform().SetPosition({1, 2, 3});
    a->transform().SetEulerAngles({0, 90, 0});
    b->transform().SetPosition({5, 0, 0});
    b->transform().SetParent(&a->transform());
    EXPECT_NEAR(b->transform().position().x, 5.0f, 1e-5f);
    EXPECT_NEAR(b->transform().position().z, 0.0f, 1e-5f);
    EXPECT_NEAR(b->transform().localPosition().z, 4.0f, 1e-4f); // (4,-2,-3) seen from a turned 90 degrees
    // Its own turn, made for it by the re-parenting, undoes a's in the matrix too.
    EXPECT_NEAR(b->transform().localToWorldMatrix()[0].x, 1.0f, 1e-5f);
    b->transform().SetLocalPose(b->transform().localPosition(), glm::quat(1, 0, 0, 0), glm::vec3(2.0f));
    EXPECT_NEAR(b->transform().localToWorldMatrix()[0].z, -2.0f, 1e-5f); // a's turn, b's scale
    // Forward of a 90-degree turn about y is +x.
    EXPECT_NEAR(a->transform().forward().x, 1.0f, 1e-5f);
}

TEST_F(WorldLifecycle, EveryMoveSeenFromBelowChangesThePoseVersionAndTheMatrix) {
    // A chain top > middle > leaf (> tip): whatever was read of the leaf before a transform above it
    // moves, the leaf's version must change and its position follow, however many moves came before
    // with nothing read in between.
    struct Case {
        const char* what;
        int reads; // 0: the leaf's version, 1: the leaf's position, 2: the tip's version
        int moved; // 0: top, 1: middle, 2: the leaf itself
    };
    const Case cases[] = {
        {"version, top moves", 0, 0},   {"version, middle moves", 0, 1}, {"position, top moves", 1, 0},
        {"position, leaf moves", 1, 2}, {"tip below, top moves", 2, 0},  {"tip below, middle moves", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Transform& top = app.world().CreateObject("top")->transform();
        Transform& middle = app.world().CreateObject("middle", &top)->transform();
        Transform& leaf = app.world().CreateObject("leaf", &middle)->transform();
        Transform& tip = app.world().CreateObject("tip", &leaf)->transform();
        Transform* movers[] = {&top, &middle, &leaf};
        for (int round = 1; round <= 3; ++round) {
            // Moves nobody looks at, then one read, then the move that must be seen.
            top.SetLocalPosition({0, 0, static_cast<float>(round)});
            middle.SetLocalPosition({0, static_cast<float>(round), 0});
            // Only the value the case names is read. Reading the others too could bring cached
            // state up to date and hide a missed change.
            const uint64_t leafBefore = c.reads == 0 ? leaf.poseVersion() : 0;
            const glm::vec3 at = c.reads == 1 ? leaf.position() : glm::vec3(0.0f);
            const uint64_t tipBefore = c.reads == 2 ? tip.poseVersion() : 0;
            // The target differs from where the mover stands in every round: in round 2 the top
            // goes from (0, 0, 2) to (20, 0, 0), and the leaf from (10, 0, 0) to (20, 0, 0).
            movers[c.moved]->SetLocalPosition({10.0f * round, 0, 0});
            if (c.reads == 0) {
                EXPECT_NE(leaf.poseVersion(), leafBefore);
            } else if (c.reads == 1) {
                EXPECT_NE(leaf.position(), at);
            } else {
                EXPECT_NE(tip.poseVersion(), tipBefore);
            }
            // The tip is never moved from its parent, so both must agree exactly. This also reads
            // the whole chain, so each later round starts from poses already worked out.
            EXPECT_EQ(tip.position(), leaf.position()) << "round " << round;
        }
        // Takes the whole chain along, and the frame carries it out, so the next case starts with
        // new transforms.
        app.world().Destroy(&top.gameObject());
        Frame();
    }
}

TEST_F(WorldLifecycle, ALocalPoseEqualToTheCurrentOneLeavesTheVersion) {
    Transform& part = app.world().CreateObject("part")->transform();
    // Kept in one variable so that the second call passes exactly the same bits.
    const glm::quat turn = EulerToQuat({0, 30, 0});
    part.SetLocalPose({1, 2, 3}, turn, glm::vec3(2.0f));
    const uint64_t v = part.poseVersion();
    part.SetLocalPose({1, 2, 3}, turn, glm::vec3(2.0f));
    EXPECT_EQ(part.poseVersion(), v);
    part.SetLocalPose({1, 2, 3}, turn, glm::vec3(2.5f));
    EXPECT_NE(part.poseVersion(), v);
    EXPECT_EQ(part.localScale(), glm::vec3(2.5f));
    EXPECT_NEAR(part.position().z, 3.0f, 1e-6f);
}

TEST_F(WorldLifecycle, WorldMatricesMatchTheFullProductOfTheChainToTheLastBit) {
    // The game's outcomes hang on these numbers (a stack's ground ray starts at its world position),
    // so a cheaper way of building the matrix must give exactly the product parent * T * R * S.
    struct Pose {
        glm::vec3 position, degrees, scale;
    };
    const Pose poses[] = {
        {{0.0f, 0.7f, 12.25f}, {0, 180, 0}, {1, 1, 1}}, // a stack turned to face the track
        {{-1.6f, 0.0f, 3.1f}, {12.5f, -33.0f, 7.0f}, {1.2f, 0.8f, 1.2f}},
        {{0.37f, -2.0f, 1e3f}, {90, 45, -30}, {-1, 2, 0.5f}}, // mirrored and squashed
        {{1e-3f, 5.5f, -0.01f}, {-170, 3, 200}, {0.3f, 0.3f, 0.3f}},
    };
    auto local = [](const Pose& p) {
        return glm::translate(glm::mat4(1.0f), p.position) * glm::mat4_cast(EulerToQuat(p.degrees)) *
               glm::scale(glm::mat4(1.0f), p.scale);
    };
    Transform* parent = nullptr;
    glm::mat4 expected(1.0f);
    for (const Pose& p : poses) {
        Transform& t = app.world().CreateObject("link", parent)->transform();
        t.SetLocalPose(p.position, EulerToQuat(p.degrees), p.scale);
        expected = expected * local(p);
        const glm::mat4& world = t.localToWorldMatrix();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_EQ(world[c][r], expected[c][r])
                    << "depth " << (&p - poses) << ", column " << c << " row " << r;
        EXPECT_EQ(t.position(), glm::vec3(expected[3]));
        parent = &t;
    }
    // Moving the top reaches the bottom of the chain.
    Transform& top = *parent->root();
    top.SetLocalPosition({2.0f, 0.0f, 0.0f});
    expected = local({{2.0f, 0.0f, 0.0f}, poses[0].degrees, poses[0].scale});
    for (size_t i = 1; i < std::size(poses); ++i)
        expected = expected * local(poses[i]);
    EXPECT_EQ(parent->position(), glm::vec3(expected[3]));
}

TEST_F(WorldLifecycle, PlacingInWorldSpaceUnderParentsThatTurnOrNotMatchesTheInverseMatrix) {
    // Parents that only move take a shortcut for both the world matrix and SetPosition; it has to give
    // what the full matrices give, and has to be left as soon as anything up the chain turns or scales.
    Transform& top = app.world().CreateObject("top")->transform();
    Transform& middle = app.world().CreateObject("middle", &top)->transform();
    Transform& leaf = app.world().CreateObject("leaf", &middle)->transform();
    top.SetLocalPosition({0.3f, 0.0f, 117.4f});
    middle.SetLocalPosition({-1.6f, 0.0f, -0.85f});
    leaf.SetLocalRotation(EulerToQuat({0, 180, 0}));
    struct Step {
        const char* what;
        glm::quat topRotation;
        glm::vec3 middleScale;
    };
    const Step steps[] = {
        {"only moved", glm::quat(1, 0, 0, 0), glm::vec3(1)},
        {"top turned", EulerToQuat({0, 30, 0}), glm::vec3(1)},
        {"top straight again", glm::quat(1, 0, 0, 0), glm::vec3(1)},
        {"middle scaled", glm::quat(1, 0, 0, 0), glm::vec3(2, 1, 0.5f)},
        {"plain again", glm::quat(1, 0, 0, 0), glm::vec3(1)},
    };
    auto local = [](const Transform& t) {
        return glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
               glm::scale(glm::mat4(1.0f), t.localScale());
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        top.SetLocalRotation(step.topRotation);
        middle.SetLocalScale(step.middleScale);
        const glm::vec3 target{1.0f / 3.0f, 0.7f, 118.123f};
        leaf.SetPosition(target);
        const glm::mat4 middleWorld = local(top) * local(middle);
        EXPECT_EQ(leaf.localPosition(), glm::vec3(glm::inverse(middleWorld) * glm::vec4(target, 1.0f)));
        const glm::mat4 leafWorld = middleWorld * local(leaf);
        EXPECT_EQ(leaf.position(), glm::vec3(leafWorld[3]));
        EXPECT_EQ(leaf.localToWorldMatrix()[0], leafWorld[0]);
        EXPECT_EQ(leaf.rotation(), step.topRotation * leaf.localRotation());
    }
}

TEST(EulerAngles, RoundTripThroughQuaternions) {
    // Angles must come back in the range they went in: 350 has to return as 350, not as -10.
    const glm::vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {45, 0, 300}, {350, 10, 5}};
    for (const glm::vec3& e : cases) {
        const glm::vec3 back = QuatToEuler(EulerToQuat(e));
        EXPECT_NEAR(back.x, e.x, 1e-3f);
        EXPECT_NEAR(back.y, e.y, 1e-3f);
        EXPECT_NEAR(back.z, e.z, 1e-3f);
    }
}

namespace {

// Counts the per-frame calls it overrides; the quiet one overrides none of them.
class Ticker : public Component {
public:
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedUpdates; }
    int updates = 0, fixedUpdates = 0;
};
class Quiet : public Component {};

} // namespace

TEST_F(WorldLifecycle, ComponentsWithNothingToDoPerFrameAreSkippedAndTheOthersKeepTheirCalls) {
    // Quiet components are dropped from the per-frame walk; the ones around them, including those moved
    // in the list when others leave it, must still hear every frame.
    std::vector<GameObject*> quiet;
    std::vector<Ticker*> tickers;
    // Quiet and counting components alternate, so removing a quiet one always has counting
    // neighbours to disturb.
    for (int i = 0; i < 6; ++i) {
        quiet.push_back(app.world().CreateObject("q" + std::to_string(i)));
        quiet.back()->AddComponent<Quiet>();
        tickers.push_back(&app.world().CreateObject("t" + std::to_string(i))->AddComponent<Ticker>());
    }
    for (int f = 0; f < 3; ++f)
        Frame();
    for (int i = 0; i < 6; i += 2)
        app.world().Destroy(quiet[static_cast<size_t>(i)]);
    tickers[1]->SetEnabled(false);
    for (int f = 0; f < 3; ++f)
        Frame();
    tickers[1]->SetEnabled(true);
    Frame();
    for (size_t i = 0; i < tickers.size(); ++i) {
        SCOPED_TRACE(i);
        // Three frames, three more and a last one make 7; ticker 1 was off for the middle three,
        // which leaves 4.
        EXPECT_EQ(tickers[i]->updates, i == 1 ? 4 : 7);
        // Only asks for some calls, since fixed steps need not match frames one to one.
        EXPECT_GT(tickers[i]->fixedUpdates, 0);
    }
}

TEST_F(WorldLifecycle, UpdatesFollowTheOrderComponentsWentLiveAcrossQuietOnesAndReenables) {
    // Each step walks its own short list; a component switched off and on again goes to the back of
    // every list, the others keep their places, and quiet ones between them change nothing.
    GameObject* a = app.world().CreateObject("a");
    a->AddComponent<Probe>("a");
    app.world().CreateObject("q")->AddComponent<Quiet>();
    GameObject* b = app.world().CreateObject("b");
    Probe& bProbe = b->AddComponent<Probe>("b");
    app.world().CreateObject("c")->AddComponent<Probe>("c");
    Frame();
    log.clear();
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a:update", "b:update", "c:update"}));
    log.clear();
    // Both calls log at once, before any frame. Start does not come again, and the order turns
    // from a, b, c into a, c, b.
    bProbe.SetEnabled(false);
    bProbe.SetEnabled(true);
    Frame();
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"b:disable", "b:enable", "a:update", "c:update", "b:update",
                                             "a:update", "c:update", "b:update"}));
    log.clear();
    a->SetActive(false);
    Frame();
    // Reactivating through the object has the same effect as the component's own switch: a now
    // follows c and b.
    a->SetActive(true);
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a:disable", "c:update", "b:update", "a:enable", "c:update",
                                             "b:update", "a:update"}));
}
