// A step takes in only the colliders whose transforms told it they moved. Every way a pose can change
// must reach it: a miss leaves the volume where it was in the broadphase, and its contacts never come.
#include "platform/tween/Tweens.h"
#include "support/PhysicsTestScene.h"

#include <cctype>
#include <functional>
#include <ostream>

namespace physics_test {
namespace {

// A runner (a kinematic sphere under a plain parent) stands 10 m from a trigger gate at the origin.
struct Scene {
    GameObject* runner;
    GameObject* parent;
    GameObject* gate;
};

struct MoveCase {
    const char* name;
    /// Brings the runner into the gate, between two steps (the tween case over a few frames).
    std::function<void(Scene&, App&)> move;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

const glm::quat kHalfTurn = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));

class MovedColliders : public PhysicsScene, public ::testing::WithParamInterface<MoveCase> {
protected:
    Scene MakeScene() {
        Scene s{};
        s.gate = Box("gate", {0, 0, 0}, {1, 1, 1}, true);
        s.parent = app.world().CreateObject("parent");
        s.runner = Sphere("runner", {10, 0, 0}, 0.5f, false, Body::KINEMATIC);
        s.runner->transform().SetParent(&s.parent->transform());
        return s;
    }
};

TEST_P(MovedColliders, MeetWhatTheyReach) {
    Scene s = MakeScene();
    Step(2);
    ASSERT_TRUE(TakeLog().empty());
    GetParam().move(s, app);
    Step();
    EXPECT_EQ(TakeLog(), (Log{"gate+runner", "runner+gate"}));
    // And out again: a volume once synced must be followed on its next move too.
    s.runner->transform().SetPosition({-100, 0, 0});
    Step();
    EXPECT_EQ(TakeLog(), (Log{"gate-runner", "runner-gate"}));
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayAPoseChanges, MovedColliders,
    ::testing::Values(
        MoveCase{"own world position",
                 [](Scene& s, App&) {
                     s.runner->transform().SetPosition({0, 0, 0});
                 }},
        MoveCase{"own local pose at once",
                 [](Scene& s, App&) {
                     s.runner->transform().SetLocalPose({0, 0, 0}, glm::quat(1, 0, 0, 0), glm::vec3(1));
                 }},
        MoveCase{"teleport with rotation",
                 [](Scene& s, App&) {
                     s.runner->transform().SetPositionAndRotation({0, 0, 0}, kHalfTurn);
                 }},
        MoveCase{"the parent moves",
                 [](Scene& s, App&) {
                     s.parent->transform().SetPosition({-10, 0, 0});
                 }},
        MoveCase{"the parent turns", // about x = 5: the runner at x = 10 swings to x = 0
                 [](Scene& s, App& app) {
                     s.parent->transform().SetPosition({5, 0, 0});
                     s.runner->transform().SetPosition({10, 0, 0});
                     app.Service<PhysicsWorld>().SyncTransforms(); // only the turn is left to follow
                     s.parent->transform().SetRotation(kHalfTurn);
                 }},
        MoveCase{"the grandparent moves",
                 [](Scene& s, App& app) {
                     GameObject* top = app.world().CreateObject("top");
                     s.parent->transform().SetParent(&top->transform());
                     top->transform().SetPosition({-10, 0, 0});
                 }},
        MoveCase{"grows from afar", // scale 22: radius 11 reaches the gate from x = 10
                 [](Scene& s, App&) { s.runner->transform().SetLocalScale(glm::vec3(22.0f)); }},
        MoveCase{"re-parented under a moved object",
                 [](Scene& s, App& app) {
                     GameObject* carrier = app.world().CreateObject("carrier");
                     carrier->transform().SetPosition({-10, 0, 0});
                     s.runner->transform().SetParent(&carrier->transform(), false);
                 }},
        MoveCase{"moved twice, read in between", // a renderer reading the pose must not swallow the move
                 [](Scene& s, App&) {
                     s.runner->transform().SetPosition({20, 0, 0});
                     (void)s.runner->transform().poseVersion();
                     (void)s.runner->transform().localToWorldMatrix();
                     s.runner->transform().SetPosition({0, 0, 0});
                 }},
        MoveCase{"the parent moved twice, unread in between", // a stale subtree is not walked again
                 [](Scene& s, App&) {
                     s.parent->transform().SetPosition({-4, 0, 0});
                     s.parent->transform().SetPosition({-10, 0, 0});
                 }},
        MoveCase{"by its body",
                 [](Scene& s, App&) {
                     s.runner->GetComponent<Rigidbody>()->MovePosition({0, 0, 0});
                 }},
        MoveCase{"by a tween",
                 [](Scene& s, App& app) {
                     Tweens::Move(s.runner->transform(), {0, 0, 0}, 0.05f);
                     for (int i = 0; i < 5;
                          ++i) // frames without a step: the tween lands, then the step sees it
                         app.Frame(0.0f);
                     app.Frame(0.1f);
                 }}),
    [](const ::testing::TestParamInfo<MoveCase>& param) {
        std::string name;
        for (const char* p = param.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// Several volumes on one transform share its place in the log; switching one off must leave the other
// followed, and a volume switched on again must be followed anew.
TEST_F(PhysicsScene, EveryVolumeOnAMovedTransformIsFollowedThroughSwitchingOffAndOn) {
    Box("gate", {0, 0, 0}, {1, 1, 1}, true);
    GameObject* runner = Sphere("runner", {10, 0, 0}, 0.5f, false, Body::KINEMATIC);
    auto& extra = runner->AddComponent<BoxCollider>();
    extra.size = {0.2f, 0.2f, 0.2f};
    auto* sphere = runner->GetComponent<SphereCollider>();
    Step();
    sphere->SetEnabled(false);
    runner->transform().SetPosition({0, 0, 0});
    Step();
    EXPECT_EQ(TakeLog(), (Log{"gate+runner", "runner+gate"})); // the box went in
    runner->transform().SetPosition({10, 0, 0});
    Step();
    EXPECT_EQ(TakeLog(), (Log{"gate-runner", "runner-gate"}));
    extra.SetEnabled(false);
    sphere->SetEnabled(true);
    Step();
    runner->transform().SetPosition({0, 0, 0});
    Step();
    EXPECT_EQ(TakeLog(), (Log{"gate+runner", "runner+gate"})); // the sphere, back on, moved with it
}

} // namespace
} // namespace physics_test
