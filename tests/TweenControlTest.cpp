// Completing, killing and losing tweens; delayed calls on both clocks; the update-order rules.
#include "platform/App.h"
#include "platform/tween/Tweens.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A quarter is exact in binary, so frame times add up without rounding: a 1 s tween takes exactly
// four frames and many results can be compared for equality.
constexpr float kFrame = 0.25f;

// The member order matters: the app is built first because the object and its transform come from
// its world, and it is destroyed last.
class TweenControl : public ::testing::Test {
protected:
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i)
            app.Frame(dt);
    }
    App app;
    GameObject* obj = app.world().CreateObject("target");
    Transform& tr = obj->transform();
    std::vector<std::string> log;
};

// Starts a tween from inside Update, as gameplay components do.
class Starter : public Component {
public:
    explicit Starter(std::vector<std::string>& log) : log_(log) {}
    bool startNow = false;

protected:
    void Update() override {
        if (!startNow) return;
        // Cleared before the tween is made, so one request starts one tween however many frames
        // follow.
        startNow = false;
        Tweens::LocalMoveX(transform(), 1.0f, 1.0f).SetEase(Ease::LINEAR);
    }
    // Records the position late in the frame, after that frame's tween step has written it.
    void LateUpdate() override { log_.push_back("late x=" + std::to_string(transform().localPosition().x)); }

private:
    std::vector<std::string>& log_;
};

} // namespace

TEST_F(TweenControl, CompleteNowWritesTheEndAndRunsTheCompletionOnceKillNever) {
    int completions = 0;
    Tween t = Tweens::LocalMoveX(tr, 4.0f, 1.0f).OnComplete([&] { ++completions; });
    // One frame leaves the move a quarter of the way through its time, so the value of 4 below can
    // only come from Complete.
    Frames(1);
    t.Complete();
    EXPECT_EQ(tr.localPosition().x, 4.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsRunning());
    // On a finished tween both calls do nothing, and the frames that follow would reveal a second
    // completion.
    t.Complete();
    t.Kill();
    Frames(4);
    EXPECT_EQ(completions, 1);

    tr.SetLocalPosition({0, 0, 0});
    // Linear easing makes the stopping point easy to work out: 0.5 s of 1 s gives half of 4, which
    // is 2.
    Tween k = Tweens::LocalMoveX(tr, 4.0f, 1.0f).SetEase(Ease::LINEAR).OnComplete([&] { ++completions; });
    Frames(2);
    k.Kill();
    EXPECT_FALSE(k.IsRunning());
    EXPECT_FLOAT_EQ(tr.localPosition().x, 2.0f) << "a kill stops where it stands";
    // Completing a killed tween must neither move the target nor run the completion step.
    k.Complete();
    Frames(4);
    EXPECT_FLOAT_EQ(tr.localPosition().x, 2.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenControl, CompletingAYoyoPunchSnapsBackToTheRestingScale) {
    // The fire gate completes its running punch before starting the next one.
    tr.SetLocalScale(glm::vec3(0.06f));
    Tween punch;
    for (int hit = 0; hit < 5; ++hit) {
        // The first pass calls this on an empty handle, which does nothing. Later passes end a
        // punch that is 0.05 s into its 0.2 s leg.
        punch.Complete();
        EXPECT_EQ(tr.localScale(), glm::vec3(0.06f)) << "hit " << hit;
        // Two yoyo loops go out and come back, so the end value is the starting 0.06 and not 0.07.
        // Starting a new punch without completing the old one would take a half-way scale as the
        // resting one.
        punch = Tweens::Scale(tr, 0.07f, 0.2f).SetEase(Ease::IN_BACK).SetLoops(2, LoopType::YOYO);
        app.Frame(0.05f);
    }
}

TEST_F(TweenControl, CompletingATweenThatHasNotStartedStartsItFirst) {
    tr.SetLocalPosition({1, 0, 0});
    // A relative target depends on the position at the start, so completing during the delay has
    // to take that position first: 1 + 2 = 3.
    Tween t = Tweens::LocalMoveX(tr, 2.0f, 1.0f).SetRelative().SetDelay(5.0f);
    t.Complete();
    EXPECT_EQ(tr.localPosition().x, 3.0f);
}

TEST_F(TweenControl, AHandleStaysSafeAfterItsSlotIsRecycled) {
    Tween old = Tweens::DelayedCall(0.0f, [] {});
    Frames(1);
    EXPECT_FALSE(old.IsRunning());
    int fired = 0;
    Tween fresh = Tweens::DelayedCall(0.5f, [&] { ++fired; }); // reuses the freed slot
    // The old handle must not reach the new tween that now occupies its slot, or fresh would be
    // killed or fire early.
    old.Kill();
    old.Complete();
    EXPECT_TRUE(fresh.IsRunning());
    Frames(2);
    EXPECT_EQ(fired, 1);

    // A handle that was never given a tween accepts every call, chained setters included, and
    // reports that it is not running.
    Tween none;
    none.Kill();
    none.Complete();
    none.SetEase(Ease::LINEAR).OnComplete([] {});
    EXPECT_FALSE(none.IsRunning());
}

TEST_F(TweenControl, ATweenDiesSilentlyWithItsTarget) {
    int completions = 0;
    int writes = 0;
    Tweens::LocalMoveX(tr, 4.0f, 1.0f).OnComplete([&] { ++completions; });
    // Bound to the object although it writes elsewhere, so the counter shows whether it goes on
    // being stepped once its owner is gone.
    Tweens::Float(
        obj, [] { return 0.0f; }, [&writes](float) { ++writes; }, 1.0f, 1.0f)
        .OnComplete([&] { ++completions; });
    // Two frames here and one after Destroy make 0.75 s, short of the full second, so neither
    // completion could have run before the object goes.
    Frames(2);
    app.world().Destroy(obj);
    const int writesBefore = writes;
    Frames(1); // still there until the end of this frame: it keeps tweening
    EXPECT_EQ(writes, writesBefore + 1);
    Frames(4);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(writes, writesBefore + 1);
    EXPECT_EQ(Tweens::RunningCount(), 0);
}

TEST_F(TweenControl, DelayedCallsRunOnTheirClock) {
    app.time().timeScale = 0.0f;
    // The last argument selects the real clock; the call after it leaves it out and follows scaled
    // time.
    Tweens::DelayedCall(
        1.0f, [&] { log.push_back("real"); }, true);
    Tweens::DelayedCall(1.0f, [&] { log.push_back("scaled"); });
    Frames(3);
    EXPECT_TRUE(log.empty());
    Frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"real"}) << "the real clock ignores a time scale of 0";
    Frames(100);
    EXPECT_EQ(log.size(), 1u) << "scaled time stands still";
    app.time().timeScale = 1.0f;
    // No scaled time has built up during the standstill, so this call needs its full four frames:
    // three are not enough and the next one fires it.
    Frames(3);
    EXPECT_EQ(log.size(), 1u);
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(TweenControl, ADelayedCallOfZeroRunsAtTheNextTweenUpdate) {
    Tweens::DelayedCall(0.0f, [&] { log.push_back("now"); });
    // A zero delay does not run the step inside the DelayedCall itself, so the caller can finish
    // its own work first.
    EXPECT_TRUE(log.empty());
    Frames(1);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(TweenControl, StepsRunInTheOrderTheTweensWereMade) {
    Tweens::DelayedCall(0.5f, [&] { log.push_back("b"); });
    Tweens::DelayedCall(0.25f, [&] { log.push_back("a"); });
    Tweens::DelayedCall(0.5f, [&] { log.push_back("c"); });
    // The 0.25 s call fires in the first frame. The two 0.5 s calls fall due together in the
    // second and run in the order they were made, b before c.
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TweenControl, ATweenMadeInUpdateAdvancesInTheSameFrame) {
    auto& starter = obj->AddComponent<Starter>(log);
    starter.startNow = true;
    // The tween step comes between Update and LateUpdate, so one frame of 0.25 s already shows x =
    // 0.25 in the late log.
    Frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"late x=0.250000"});
}

TEST_F(TweenControl, ATweenMadeDuringTheTweenUpdateFirstAdvancesNextFrame) {
    Tweens::DelayedCall(0.25f, [this] { Tweens::LocalMoveX(tr, 1.0f, 0.5f).SetEase(Ease::LINEAR); });
    Frames(1);
    EXPECT_EQ(tr.localPosition().x, 0.0f) << "made in a completion step: waits for the next update";
    Frames(1);
    EXPECT_FLOAT_EQ(tr.localPosition().x, 0.5f);
    Frames(1);
    EXPECT_EQ(tr.localPosition().x, 1.0f);
}

TEST_F(TweenControl, ChainedJumpsEachTakeTheirFullDuration) {
    // The merge table chains jumps through completion steps: each link is made during the tween
    // update and so first advances in the next frame, then takes its whole 0.5 s (two frames).
    std::vector<uint64_t> landed;
    // A std::function, because the step has to call it again by name. The remaining count is
    // captured by value since the parameter is gone by the time the jump lands.
    std::function<void(int)> hop = [&](int left) {
        Tweens::Jump(tr, tr.position() + glm::vec3(1, 0, 0), 1.0f, 1, 0.5f).OnComplete([&, left] {
            landed.push_back(app.time().frameCount);
            if (left > 1) hop(left - 1);
        });
    };
    hop(3);
    Frames(10);
    // The first jump advances in frames 0 and 1 and lands in 1. The next is made in frame 1,
    // advances in 2 and 3, and the last lands in 5.
    EXPECT_EQ(landed, (std::vector<uint64_t>{1, 3, 5}));
    EXPECT_EQ(tr.position(), glm::vec3(3, 0, 0));
}

TEST_F(TweenControl, AStepMayKillOrCompleteOtherTweensAndItself) {
    Tween victim = Tweens::LocalMoveX(tr, 5.0f, 10.0f);
    Tween other = Tweens::LocalMoveY(tr, 2.0f, 10.0f);
    // The setter needs a handle to its own tween, which exists only after the call returns.
    // Capturing the struct by reference lets it see the handle assigned afterwards.
    struct Handles {
        Tween victim, other, self;
    } h{victim, other, {}};
    h.self = Tweens::Float(
                 nullptr, [] { return 0.0f; },
                 [&h](float) {
                     h.victim.Kill();
                     h.other.Complete();
                     h.self.Complete(); // asked from its own setter: completes once the write returns
                 },
                 1.0f, 10.0f)
                 .OnComplete([&] { log.push_back("self done"); });
    // All three last 10 s, so whatever has ended after this single frame was ended by the setter.
    Frames(1);
    EXPECT_FALSE(victim.IsRunning());
    EXPECT_FALSE(other.IsRunning());
    EXPECT_EQ(tr.localPosition().y, 2.0f);
    EXPECT_EQ(log, std::vector<std::string>{"self done"});
}

TEST_F(TweenControl, KillTweensOfStopsOnlyThatObjectsTweens) {
    GameObject* bystander = app.world().CreateObject("bystander");
    Tweens::LocalMoveX(tr, 1.0f, 1.0f);
    Tweens::Scale(tr, 2.0f, 1.0f);
    Tween kept = Tweens::LocalMoveX(bystander->transform(), 1.0f, 1.0f);
    // Returns how many were stopped. No frame has run yet, so x must still be 0 afterwards.
    EXPECT_EQ(Tweens::KillTweensOf(*obj), 2);
    EXPECT_TRUE(kept.IsRunning());
    Frames(1);
    EXPECT_EQ(tr.localPosition().x, 0.0f);
    EXPECT_EQ(Tweens::RunningCount(), 1);
}

TEST_F(TweenControl, BadArgumentsAreWarnedAndFallBackSafely) {
    int completions = 0;
    // A negative duration still completes, and does so once.
    Tweens::LocalMoveX(tr, 1.0f, -1.0f).OnComplete([&] { ++completions; });
    // Were -7 loops taken as endless, this jump would still be counted as running at the end. It
    // is over within three frames, 0.75 s, as one 0.5 s jump would be.
    Tweens::Jump(tr, {1, 0, 0}, 1.0f, 0, 0.5f).SetLoops(-7).SetDelay(-2.0f);
    Tweens::LocalMove(tr, {1, 0, 0}, 0.0f).SetSpeedBased();
    Frames(3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tr.localPosition(), glm::vec3(1, 0, 0));
    EXPECT_EQ(Tweens::RunningCount(), 0);
}

TEST_F(TweenControl, StepsMayReturnAValueAndMayBeStandardFunctions) {
    std::function<void()> standard = [&] { log.push_back("std::function"); };
    Tweens::DelayedCall(0.0f, standard);
    // The returned 42 is ignored; a step does not have to return void.
    Tweens::DelayedCall(0.0f, [&] {
        log.push_back("returns");
        return 42;
    });
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"std::function", "returns"}));
}
