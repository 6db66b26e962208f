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

class Listener : public Component, public IAnimationEvents {
public:
    std::vector<std::string> heard;
    void OnAnimationEvent(std::string_view name) override { heard.emplace_back(name); }
};

std::shared_ptr<const AnimationClip> Slide(const char* name, float length, bool loop, float x,
                                           std::vector<AnimationEvent> events = {}) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    c->loop = loop;
    AnimationKey a, b;
    b.time = length;
    b.position = {x, 0, 0};
    c->tracks.push_back({"Arm", {a, b}});
    c->events = std::move(events);
    return c;
}

class AnimatorFixture : public ::testing::Test {
protected:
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
    App app;
    GameObject* body = app.world().CreateObject("Body");
    GameObject* arm = app.world().CreateObject("Arm", &body->transform());
    Animator& animator = body->AddComponent<Animator>();
    Listener& listener = body->AddComponent<Listener>();
};

} // namespace

TEST_F(AnimatorFixture, BooleansPickStatesAndTriggersPlayOnceOrHold) {
    animator.AddState(State("idle", 0, Slide("idle", 1.0f, true, 0.0f)));
    animator.AddState(State("aim", 0, Slide("aim", 1.0f, true, 1.0f), "fire"));
    animator.AddState(State("kick", 0, Slide("kick", 0.2f, false, 2.0f), "fire", "shot"));
    animator.AddState(State("fall", 0, Slide("fall", 0.5f, false, -3.0f), "", "fall", "", true));
    animator.Step(0.1f);
    EXPECT_EQ(animator.CurrentState(0), "idle");
    animator.SetTrigger("shot");
    animator.Step(0.1f);
    EXPECT_EQ(animator.CurrentState(0), "idle") << "a trigger state whose boolean is off waits";
    animator.SetBool("fire", true);
    animator.Step(0.1f);
    EXPECT_EQ(animator.CurrentState(0), "kick");
    animator.Step(0.3f); // the kick's clip ends in this step
    animator.Step(0.01f);
    EXPECT_EQ(animator.CurrentState(0), "aim") << "a one-shot gives way once its clip has ended";
    animator.SetTrigger("fall");
    animator.Step(1.0f);
    animator.Step(5.0f);
    EXPECT_EQ(animator.CurrentState(0), "fall") << "a holding state never gives way";
    EXPECT_FLOAT_EQ(arm->transform().localPosition().x, -3.0f) << "a finished clip stands on its last key";
}

TEST_F(AnimatorFixture, LayersBlendByWeightOverTheRestPose) {
    arm->transform().SetLocalPosition({0.5f, 0, 0});
    auto hold = std::make_shared<AnimationClip>();
    AnimationKey k;
    k.position = {4.0f, 0, 0};
    hold->tracks.push_back({"Arm", {k}});
    animator.AddState(State("base", 0, std::make_shared<AnimationClip>()));
    animator.AddState(State("upper", 1, hold));
    animator.Step(0.1f);
    EXPECT_FLOAT_EQ(arm->transform().localPosition().x, 0.5f) << "layer 1 weighs 0 until set";
    animator.SetLayerWeight(1, 0.25f);
    animator.Step(0.1f);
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
    for (int i = 0; i < 60; ++i) // one second at three throws a second
        animator.Step(1.0f / 60.0f);
    EXPECT_EQ(listener.heard.size(), 3u);
    // One long step crossing several cycles hears every release.
    animator.Step(1.0f);
    EXPECT_EQ(listener.heard.size(), 6u);
    animator.SetLayerWeight(1, 0.0f);
    animator.Step(1.0f);
    EXPECT_EQ(listener.heard.size(), 6u) << "a layer weighing nothing calls no events";
    animator.SetLayerWeight(1, 1.0f);
    animator.SetFloat("throwSpeed", 0.0f);
    animator.Step(1.0f);
    EXPECT_EQ(listener.heard.size(), 6u) << "speed 0 stands still";
}
