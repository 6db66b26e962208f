// The same inputs give the same contacts and poses: a small level of falling bricks, a plank knocked
// over and runners sweeping through gates, played twice in fresh apps.
#include "support/PhysicsTestScene.h"

#include <cstring>

using namespace physics_test;

namespace {

/// Moves a runner along the track with kinematic moves, the way stacks advance.
class Runner : public Component {
public:
    explicit Runner(float speed) : speed_(speed) {}
    void FixedUpdate() override {
        auto* body = gameObject().GetComponent<Rigidbody>();
        const glm::vec3 p = transform().position();
        body->MovePosition(p + glm::vec3(std::sin(p.z) * 0.05f, 0, speed_ * FixedDeltaTime()));
    }

private:
    float speed_;
};

struct Outcome {
    std::vector<std::string> contacts;
    std::vector<float> poses;
};

Outcome Play() {
    Outcome out;
    App app;
    World& world = app.world();
    auto recorded = [&](GameObject* o) { o->AddComponent<ContactRecorder>(&out.contacts); };
    GameObject* floor = world.CreateObject("floor");
    floor->AddComponent<BoxCollider>().size = {12, 1, 60};
    floor->transform().SetPosition({0, -0.5f, 25});
    recorded(floor);
    std::vector<GameObject*> bricks;
    for (int i = 0; i < 24; ++i) {
        GameObject* b = world.CreateObject("brick" + std::to_string(i));
        b->transform().SetPosition(
            {static_cast<float>(i % 4) - 1.5f, 0.5f + static_cast<float>(i / 4) * 1.05f, 8.0f});
        b->transform().SetEulerAngles({0, static_cast<float>(i) * 7.0f, 0});
        b->AddComponent<BoxCollider>().size = {0.9f, 0.9f, 0.9f};
        b->AddComponent<Rigidbody>().mass = 0.5f;
        recorded(b);
        bricks.push_back(b);
    }
    for (int g = 0; g < 4; ++g) {
        GameObject* gate = world.CreateObject("gate" + std::to_string(g));
        gate->transform().SetPosition({0, 1, 4.0f + 6.0f * static_cast<float>(g)});
        auto& box = gate->AddComponent<BoxCollider>();
        box.size = {6, 2, 0.5f};
        box.isTrigger = true;
        recorded(gate);
    }
    for (int r = 0; r < 6; ++r) {
        GameObject* runner = world.CreateObject("runner" + std::to_string(r));
        runner->transform().SetPosition({static_cast<float>(r) * 0.6f - 1.5f, 0.5f, 0});
        auto& sphere = runner->AddComponent<SphereCollider>();
        sphere.radius = 0.4f;
        sphere.isTrigger = r % 2 == 0;
        runner->AddComponent<Rigidbody>().isKinematic = true;
        runner->AddComponent<Runner>(3.0f + static_cast<float>(r) * 0.2f);
        recorded(runner);
    }
    for (int f = 0; f < 300; ++f)
        app.Frame(1.0f / 60.0f);
    for (GameObject* b : bricks) {
        const glm::vec3 p = b->transform().position();
        const glm::quat q = b->transform().rotation();
        out.poses.insert(out.poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
}

} // namespace

TEST(PhysicsDeterminism, TheSameLevelPlaysTheSameContactsAndPosesTwice) {
    const Outcome first = Play();
    const Outcome second = Play();
    ASSERT_GT(first.contacts.size(), 40u); // the scene is busy enough to mean something
    EXPECT_EQ(first.contacts, second.contacts);
    ASSERT_EQ(first.poses.size(), second.poses.size());
    EXPECT_EQ(0, std::memcmp(first.poses.data(), second.poses.data(), first.poses.size() * sizeof(float)));
    // The runners knocked some bricks off their stack.
    bool moved = false;
    for (size_t i = 0; i < first.poses.size(); i += 7)
        moved = moved || first.poses[i + 2] > 8.5f;
    EXPECT_TRUE(moved);
}

TEST_F(PhysicsScene, CollidersOnChildrenOfABodyCountAsPartOfIt) {
    Box("wall", {0, 0, 3}, {4, 4, 0.5f}, false);
    GameObject* stack = Object("stack", {0, 0, 0}, Body::KINEMATIC);
    GameObject* member = app.world().CreateObject("member", &stack->transform());
    member->transform().SetLocalPosition({0, 0, 2.6f});
    member->AddComponent<ContactRecorder>(&log);
    auto& sphere = member->AddComponent<SphereCollider>();
    sphere.isTrigger = true;
    EXPECT_EQ(sphere.attachedRigidbody(), stack->GetComponent<Rigidbody>());
    Step();
    EXPECT_EQ(TakeLog(), (Log{"wall+member", "member+wall"}));
    // The member follows its parent's moves; the wall is a static solid, so only the member's body counts.
    stack->GetComponent<Rigidbody>()->MovePosition({0, 0, -2});
    Step();
    EXPECT_EQ(TakeLog(), (Log{"wall-member", "member-wall"}));
    // Taken off the body, the member is a static trigger and the wall a static solid: no contact.
    member->transform().SetParent(nullptr);
    member->transform().SetPosition({0, 0, 3});
    Step();
    EXPECT_EQ(sphere.attachedRigidbody(), nullptr);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(PhysicsScene, ATriggerOnAFallingBodyFollowsIt) {
    Box("zone", {0, 0, 0}, {2, 1, 2}, true);
    GameObject* crate = Box("crate", {0, 5, 0}, {1, 1, 1}, false, Body::DYNAMIC);
    crate->GetComponent<Rigidbody>()->useGravity = true;
    auto& sensor = crate->AddComponent<SphereCollider>();
    sensor.isTrigger = true;
    sensor.radius = 0.2f;
    Step(60);
    // Both the crate's solid box and its sensor entered the zone, each told once; the sensor never
    // touches its own body.
    const Log got = TakeLog();
    EXPECT_EQ(std::count(got.begin(), got.end(), "zone+crate"), 2);
    EXPECT_EQ(std::count(got.begin(), got.end(), "crate+zone"), 2);
    EXPECT_EQ(std::count(got.begin(), got.end(), "crate+crate"), 0);
}
