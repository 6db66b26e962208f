// The animation controller: state choice from parameters, layer blending, events at their moment.
#include "platform/Animator.h"
#include "platform/App.h"
#include "platform/GameObject.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Keeps the names of the events in the order they arrive. It sits on the same object as the
// Animator.
class Listener : public Component, public IAnimationEvents {
public:
    std::vector<std::string> heard;
    // The name is copied into a string, since a view need not outlive the call.
    void OnAnimationEvent(std::string_view name) override { heard.emplace_back(name); }
};

// Builds a clip with one track that brings the arm to `x` at time `length`. Key a keeps its
// defaults and only key b is filled in.
std::shared_ptr<const AnimationClip> Slide(const char* name, float length, bool loop, float x,
                                           std::vector<AnimationEvent> events = {}) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    c->loop = loop;
    AnimationKey a, b;
    b.time = length;
    b.position = {x, 0, 0};
    // The track name has to match the child object called "Arm" that the tests create.
    c->tracks.push_back({"Arm", {a, b}});
    c->events = std::move(events);
    return c;
}

class AnimatorFixture : public ::testing::Test {
protected:
    // With the defaults a state has no boolean, no trigger and no speed parameter, and it does not
    // hold.
    AnimatorState State(const char* name, int layer, std::shared_ptr<const AnimationClip> clip,
                        const char* whenBool = "", const char* trigger = "", const char* speed = "",
                        bool hold = false) {
        AnimatorState s;
        s.name = name;
        s.layer = layer;
        s.clip = std::move(clip);
        s.whenBool = whenBool;
        s.onTrigger = trigger;
        s.speedParam = speed;
        s.hold = hold;
        return s;
    }
    // Members are built in this order and each initialiser uses earlier ones: the app gives the
    // world, the world the body, and the body the parent for the arm. Reordering them would read
    // members not yet built.
    App app;
    GameObject* body = app.world().CreateObject("Body");
    GameObject* arm = app.world().CreateObject("Arm", &body->transform());
    Animator& animator = body->AddComponent<Animator>();
    Listener& listener = body->AddComponent<Listener>();
};

} // namespace

TEST_F(AnimatorFixture, BooleansPickStatesAndTriggersPlayOnceOrHold) {
    // The four states differ in what they wait for: idle for nothing, aim for the fire boolean,
    // kick for fire and the shot trigger together, fall for its trigger alone.
    animator.AddState(State("idle", 0, Slide("idle", 1.0f, true, 0.0f)));
    animator.AddState(State("aim", 0, Slide("aim", 1.0f, true, 1.0f), "fire"));
    animator.AddState(State("kick", 0, Slide("kick", 0.2f, false, 2.0f), "fire", "shot"));
    animator.AddState(State("fall", 0, Slide("fall", 0.5f, false, -3.0f), "", "fall", "", true));
    animator.Step(0.1f);
    EXPECT_EQ(animator.CurrentState(0), "idle");
    animator.SetTrigger("shot");
    animator.Step(0.1f);
    EXPECT_EQ(animator.CurrentState(0), "idle") << "a trigger state whose boolean is off waits";
    // The shot trigger set earlier is still pending. Turning fire on is enough to start the kick,
    // with no second SetTrigger.
    animator.SetBool("fire", true);
    animator.Step(0.1f);
    EXPECT_EQ(animator.CurrentState(0), "kick");
    // The kick lasts 0.2 s, so 0.3 s passes its end whether or not the step that started it
    // already counted. The tiny step after it leaves room for the switch to aim.
    animator.Step(0.3f); // the kick's clip ends in this step
    animator.Step(0.01f);
    EXPECT_EQ(animator.CurrentState(0), "aim") << "a one-shot gives way once its clip has ended";
    animator.SetTrigger("fall");
    // Six seconds in two steps run far past the 0.5 s clip. Fire is still on, so aim could take
    // over if fall did not hold.
    animator.Step(1.0f);
    animator.Step(5.0f);
    EXPECT_EQ(animator.CurrentState(0), "fall") << "a holding state never gives way";
    EXPECT_FLOAT_EQ(arm->transform().localPosition().x, -3.0f) << "a finished clip stands on its last key";
}

TEST_F(AnimatorFixture, LayersBlendByWeightOverTheRestPose) {
    // A rest position away from zero lets the checks tell the rest pose from a cleared one.
    arm->transform().SetLocalPosition({0.5f, 0, 0});
    auto hold = std::make_shared<AnimationClip>();
    AnimationKey k;
    k.position = {4.0f, 0, 0};
    // A single key makes a constant pose, so the result depends on the weight and not on the time.
    hold->tracks.push_back({"Arm", {k}});
    // This clip has no tracks, so layer 0 leaves the arm at its rest x of 0.5 for layer 1 to blend
    // over.
    animator.AddState(State("base", 0, std::make_shared<AnimationClip>()));
    animator.AddState(State("upper", 1, hold));
    animator.Step(0.1f);
    EXPECT_FLOAT_EQ(arm->transform().localPosition().x, 0.5f) << "layer 1 weighs 0 until set";
    animator.SetLayerWeight(1, 0.25f);
    animator.Step(0.1f);
    // The blend runs from the rest 0.5 to the clip's 4.0, a gap of 3.5. A quarter of it is 0.875,
    // which puts the arm at 1.375.
    EXPECT_FLOAT_EQ(arm->transform().localPosition().x, 0.5f + 0.25f * 3.5f);
    animator.SetLayerWeight(1, 1.0f);
    animator.Step(0.1f);
    EXPECT_FLOAT_EQ(arm->transform().localPosition().x, 4.0f);
}

TEST_F(AnimatorFixture, EventsFireAtTheirMomentAtThePlaybackSpeedOnlyWhileTheLayerCounts) {
    animator.AddState(State("base", 0, std::make_shared<AnimationClip>()));
    animator.AddState(
        State("throw", 1, Slide("throw", 1.0f, true, 1.0f, {{0.5f, "Shoot"}}), "throw", "", "throwSpeed"));
    animator.SetBool("throw", true);
    animator.SetLayerWeight(1, 1.0f);
    animator.SetFloat("throwSpeed", 3.0f);
    // At speed 3 each step advances the clip by 0.05 s. The loop covers 3 s of clip time and
    // passes the event at 0.5, 1.5 and 2.5. It ends near 3.0, well away from the next event, so
    // rounding cannot change the count.
    for (int i = 0; i < 60; ++i) // one second at three throws a second
        animator.Step(1.0f / 60.0f);
    EXPECT_EQ(listener.heard.size(), 3u);
    // One long step crossing several cycles hears every release.
    animator.Step(1.0f);
    // Another 3 s of clip time, now in one step, passes the event three more times.
    EXPECT_EQ(listener.heard.size(), 6u);
    animator.SetLayerWeight(1, 0.0f);
    animator.Step(1.0f);
    EXPECT_EQ(listener.heard.size(), 6u) << "a layer weighing nothing calls no events";
    // The weight is restored so that only the zero speed can explain the silence in the next step.
    animator.SetLayerWeight(1, 1.0f);
    animator.SetFloat("throwSpeed", 0.0f);
    animator.Step(1.0f);
    EXPECT_EQ(listener.heard.size(), 6u) << "speed 0 stands still";
}

namespace {

/// Hears the throw's release and notes where the arm stands then, the way a soldier reads its muzzle.
class ArmReader : public Component, public IAnimationEvents {
public:
    std::vector<float> seen;
    void OnAnimationEvent(std::string_view) override {
        Animator* a = gameObject().GetComponent<Animator>();
        // With nothing drawn, the step may not have moved the arm yet. Asking for the pose first
        // makes the reading match the moment of the release.
        a->EnsurePosed();
        seen.push_back(gameObject().transform().Find("Arm")->position().x);
    }
};

} // namespace

TEST(AnimatorPosing, ARunThatDrawsNothingPosesOnRequestAndAgainOnceDrawingResumes) {
    // Two identical soldiers stepped alike, one while frames are drawn and one while none is: the
    // undrawn one must show the same pose whenever gameplay asks for it, and its children must be posed
    // by the first step after drawing resumes, not left where the last request put them.
    App app;
    struct Soldier {
        GameObject* body;
        GameObject* arm;
        Animator* animator;
        ArmReader* reader;
        // Reads the arm without asking for a pose, so it shows what the steps alone have left
        // there.
        float ArmX() const { return arm->transform().localPosition().x; }
    };
    // Makes a soldier with two looping layers: a 2 s base slide, and a 1 s throw at half weight
    // and double speed. The throw's release comes 0.25 s in and then every 0.5 s.
    auto make = [&app](const char* name) {
        Soldier s;
        s.body = app.world().CreateObject(name);
        s.arm = app.world().CreateObject("Arm", &s.body->transform());
        s.arm->transform().SetLocalPosition({0.5f, 0, 0});
        s.animator = &s.body->AddComponent<Animator>();
        s.reader = &s.body->AddComponent<ArmReader>();
        AnimatorState base;
        base.name = "base";
        base.clip = Slide("base", 2.0f, true, 2.0f);
        s.animator->AddState(base);
        AnimatorState throwing;
        throwing.name = "throw";
        throwing.layer = 1;
        throwing.clip = Slide("throw", 1.0f, true, -1.0f, {{0.5f, "Shoot"}});
        throwing.speedParam = "throwSpeed";
        s.animator->AddState(throwing);
        s.animator->SetLayerWeight(1, 0.5f);
        s.animator->SetFloat("throwSpeed", 2.0f);
        return s;
    };
    Soldier drawn = make("Drawn");
    Soldier undrawn = make("Undrawn");
    auto step = [&](float dt, bool undrawnIsDrawn) {
        // The drawn flag belongs to the app, which both soldiers share, so it is set again before
        // each one steps.
        app.SetDrawn(true);
        drawn.animator->Step(dt);
        app.SetDrawn(undrawnIsDrawn);
        undrawn.animator->Step(dt);
    };
    // At double speed this reaches 0.2 in the throw clip. No release at 0.5 means ArmReader does
    // not ask for a pose, so the undrawn arm should still be at rest.
    step(0.1f, false); // short of the first release
    EXPECT_NE(drawn.ArmX(), 0.5f);
    EXPECT_EQ(undrawn.ArmX(), 0.5f) << "with nothing drawn, a step alone leaves the rig alone";
    for (float dt : {0.15f, 0.3f, 0.05f, 0.4f, 0.2f, 0.35f})
        step(dt, false);
    // All steps so far total 1.55 s, or 3.1 throw cycles, which pass the release three times.
    // Stopping here otherwise keeps the next check from comparing two empty lists.
    ASSERT_GT(drawn.reader->seen.size(), 2u);
    EXPECT_EQ(undrawn.reader->seen, drawn.reader->seen) << "a release sees the pose a drawn run shows";
    // ArmX does not pose the rig, so the undrawn soldier needs this request before the two arms
    // can be compared.
    undrawn.animator->EnsurePosed();
    EXPECT_EQ(undrawn.ArmX(), drawn.ArmX());

    step(0.25f, true);
    EXPECT_EQ(undrawn.ArmX(), drawn.ArmX()) << "drawing resumed: the step poses without being asked";
    // Rules out a match that comes from both arms standing at rest.
    EXPECT_NE(undrawn.ArmX(), 0.5f);
}
