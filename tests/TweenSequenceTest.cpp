// Sequences: items placed one after another, started lazily, under an eased timeline.
#include "platform/App.h"
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Each test assembles a Sequence on one target, steps the App and checks the target's position
// together with the order in which callbacks fired, kept in a shared log. Appending hands a tween
// over: from then on the sequence decides when it starts, how far along it is and when it ends. A
// sequence therefore has to be fully built before its first frame. Positions are mostly read at
// item boundaries, where the end of one item and the start of the next fall in the same update.
constexpr float kFrame = 0.25f;

class TweenSequence : public ::testing::Test {
protected:
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i)
            app.Frame(dt);
    }
    float X() const { return tr.localPosition().x; }
    App app;
    GameObject* obj = app.world().CreateObject("target");
    Transform& tr = obj->transform();
    // Callbacks append their names here, so comparing the whole vector checks order and repetition
    // at once.
    std::vector<std::string> log;
};

} // namespace

TEST_F(TweenSequence, AnEasedTimelineWarpsTheItemsWhichStartLazily) {
    Sequence s = Tweens::NewSequence();
    s.Append(
         Tweens::LocalMoveX(tr, 1.0f, 1.0f).SetEase(Ease::LINEAR).OnComplete([&] { log.push_back("first"); }))
        .Append(Tweens::LocalMoveX(tr, -1.0f, 1.0f).SetEase(Ease::LINEAR).OnComplete([&] {
            log.push_back("second");
        }))
        .SetEase(Ease::IN_QUAD)
        .OnComplete([&] { log.push_back("sequence"); });
    tr.SetLocalPosition({0.5f, 0, 0}); // the first item reads its start when the timeline reaches it
    Frames(4);                         // 1 s of 2: the timeline is at 2 * 0.5^2 = 0.5
    // The start was read as 0.5, so half way to 1 is 0.75. A start read when the tween was made
    // would give 0.5.
    EXPECT_FLOAT_EQ(X(), 0.75f);
    Frames(2); // 1.5 s: timeline at 2 * 0.75^2 = 1.125, 0.125 into the second item
    EXPECT_FLOAT_EQ(X(), 1.0f - 2.0f * 0.125f) << "the second item started from where the first ended";
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    Frames(2);
    EXPECT_EQ(X(), -1.0f);
    // An item's completion comes before that of its sequence, even when both fall in the same
    // update.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "sequence"}));
    Frames(2);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(TweenSequence, ItemsKeepTheirOwnEaseUnderALinearSequence) {
    // The soldier's jump: up to 1.3 in 1.6 s, down to -0.7 in 0.5 s, default ease on both moves.
    Sequence s = Tweens::NewSequence();
    // The items last 1.6 + 0.5 = 2.1 s together. The sequence itself sets no ease, so only the
    // items' own default ease bends the motion.
    s.Append(Tweens::LocalMoveY(tr, 1.3f, 1.6f)).Append(Tweens::LocalMoveY(tr, -0.7f, 0.5f));
    Frames(4, 0.2f); // 0.8 s: half way through the first move, out-quad gives 0.75 of the way
    EXPECT_NEAR(tr.localPosition().y, 1.3f * 0.75f, 1e-5f);
    Frames(7, 0.2f); // 2.2 s: past the end
    EXPECT_EQ(tr.localPosition().y, -0.7f);
    EXPECT_FALSE(s.IsRunning());
}

TEST_F(TweenSequence, IntervalsAndCallbacksSitOnTheTimeline) {
    Sequence s = Tweens::NewSequence();
    // Callbacks take no time on the timeline: the move runs from 0.5 s to 1 s, and the last
    // callback sits at its end.
    s.AppendCallback([&] { log.push_back("at 0"); })
        .AppendInterval(0.5f)
        .AppendCallback([&] { log.push_back("at 0.5"); })
        .Append(Tweens::LocalMoveX(tr, 1.0f, 0.5f).SetEase(Ease::LINEAR))
        .AppendCallback([&] { log.push_back("at 1"); });
    Frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"at 0"});
    // Lands exactly on 0.5 s: the callback there is due, and the move behind it has started but
    // made no progress.
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"at 0", "at 0.5"}));
    EXPECT_EQ(X(), 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 0.5f);
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"at 0", "at 0.5", "at 1"}));
}

TEST_F(TweenSequence, KillingASequenceStopsItsItemsAndCompletingItFinishesThem) {
    int completions = 0;
    Sequence killed = Tweens::NewSequence();
    Tween inner = Tweens::LocalMoveX(tr, 1.0f, 1.0f).SetEase(Ease::LINEAR);
    killed.Append(inner).OnComplete([&] { ++completions; });
    Frames(2);
    // Killing leaves the target where it is, at 0.5, and fires no completion. The counter
    // therefore still stands at 0 when the second sequence begins.
    killed.Kill();
    EXPECT_FALSE(inner.IsRunning());
    Frames(4);
    EXPECT_FLOAT_EQ(X(), 0.5f);

    Sequence done = Tweens::NewSequence();
    done.Append(Tweens::LocalMoveX(tr, 3.0f, 1.0f))
        .AppendCallback([&] { log.push_back("step"); })
        .Append(Tweens::LocalMoveY(tr, 2.0f, 1.0f))
        .OnComplete([&] { ++completions; });
    // Called before any frame has run: both moves jump to their ends and the callback between them
    // still fires, all inside this call.
    done.Complete();
    EXPECT_EQ(tr.localPosition(), glm::vec3(3, 2, 0));
    EXPECT_EQ(log, std::vector<std::string>{"step"});
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenSequence, ATweenInsideASequenceIsDrivenOnlyByIt) {
    Sequence s = Tweens::NewSequence();
    Tween inner = Tweens::LocalMoveX(tr, 1.0f, 1.0f).SetEase(Ease::LINEAR);
    s.AppendInterval(1.0f).Append(inner);
    Frames(2);
    EXPECT_EQ(X(), 0.0f) << "it waits for its place on the timeline";
    inner.Complete(); // warned: only the sequence completes it
    EXPECT_EQ(X(), 0.0f);
    // The waiting tween is not counted beside its sequence, so one sequence with its items counts
    // as one.
    EXPECT_EQ(Tweens::RunningCount(), 1);
    // Eight frames in all make 2 s: the 1 s interval and then the 1 s move.
    Frames(6);
    EXPECT_EQ(X(), 1.0f);
}

TEST_F(TweenSequence, AnItemWhoseTargetDiesIsSkippedAndTheSequenceGoesOn) {
    GameObject* doomed = app.world().CreateObject("doomed");
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveX(doomed->transform(), 1.0f, 1.0f).OnComplete([&] { log.push_back("doomed"); }))
        .Append(Tweens::LocalMoveX(tr, 1.0f, 0.5f))
        .OnComplete([&] { log.push_back("sequence"); });
    Frames(1);
    app.world().Destroy(doomed);
    // Seven frames make 1.75 s, enough for the full 1.5 s timeline even if the dead item keeps its
    // slot. Its own completion must not appear in the log.
    Frames(6);
    EXPECT_EQ(log, std::vector<std::string>{"sequence"});
    EXPECT_EQ(X(), 1.0f);
}

TEST_F(TweenSequence, AppendingAfterTheStartIsRefused) {
    Sequence s = Tweens::NewSequence();
    s.AppendInterval(1.0f);
    Frames(1);
    Tween late = Tweens::LocalMoveX(tr, 1.0f, 0.1f);
    s.Append(late);
    EXPECT_FALSE(late.IsRunning()) << "dropped with a warning";
    // Passes the end of the 1 s interval. The refused tween must neither have joined the sequence
    // nor run on its own, so x stays at 0.
    Frames(4);
    EXPECT_EQ(X(), 0.0f);
    EXPECT_FALSE(s.IsRunning());
}

TEST_F(TweenSequence, ASequenceCanRunOnTheRealClockWithADelay) {
    // Stops scaled time altogether; only a sequence on the real clock can advance.
    app.time().timeScale = 0.0f;
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveX(tr, 1.0f, 0.5f).SetEase(Ease::LINEAR)).SetDelay(0.25f).SetRealClock();
    // 0.5 s less the 0.25 s delay leaves 0.25 s, half of the move.
    Frames(2);
    EXPECT_FLOAT_EQ(X(), 0.5f);
    Frames(1);
    EXPECT_EQ(X(), 1.0f);
}

TEST_F(TweenSequence, ASequenceCanHoldAnotherAndLoopedItems) {
    Sequence inner = Tweens::NewSequence();
    inner.Append(Tweens::LocalMoveY(tr, 1.0f, 0.5f).SetEase(Ease::LINEAR)).AppendCallback([&] {
        log.push_back("inner step");
    });
    Sequence outer = Tweens::NewSequence();
    // Two legs of 0.25 s fill the first 0.5 s, and the inner sequence takes the next 0.5 s.
    // Starting it earlier would show as a y above 0 at the check after two frames.
    outer.Append(Tweens::LocalMoveX(tr, 1.0f, 0.25f).SetEase(Ease::LINEAR).SetLoops(2, LoopType::YOYO))
        .Append(inner)
        .OnComplete([&] { log.push_back("outer"); });
    Frames(1);
    EXPECT_EQ(X(), 1.0f);
    Frames(1);
    EXPECT_EQ(X(), 0.0f) << "the yoyo item took its two cycles";
    EXPECT_EQ(tr.localPosition().y, 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(tr.localPosition().y, 0.5f);
    Frames(1);
    EXPECT_EQ(tr.localPosition().y, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"inner step", "outer"}));
}
