// Timed routines owned by a component: scaled waits, frame placement, and stopping with the object.
#include "platform/App.h"
#include "platform/tween/Routines.h"
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Writes its own Update and LateUpdate into the same log as the routine steps, so a single vector
// shows where in a frame a step ran. The log is held by reference and belongs to the fixture.
class Owner : public Component {
public:
    explicit Owner(std::vector<std::string>& log) : log_(log) {}
    // The frame number is stamped when the step runs, not when it is started, so "hide@2" means it
    // ran in the third frame, counting from 0.
    void Say(const std::string& s) { log_.push_back(s + "@" + std::to_string(App::Get().time().frameCount)); }

protected:
    void Update() override { log_.push_back("update"); }
    void LateUpdate() override { log_.push_back("late"); }

private:
    std::vector<std::string>& log_;
};

class Routines_ : public ::testing::Test {
protected:
    // The default of 0.25 is exact in binary floating point, so two frames add up to exactly 0.5
    // and a 0.5 wait is due on the second frame, with no rounding doubt.
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i)
            app.Frame(dt);
    }
    std::vector<std::string> Steps() const {
        std::vector<std::string> out;
        for (const auto& s : log)
            if (s != "update" && s != "late") out.push_back(s);
        return out;
    }
    // Members are initialised in this order: obj needs app, and owner needs both obj and log, so
    // reordering them would use objects that do not exist yet.
    App app;
    std::vector<std::string> log;
    GameObject* obj = app.world().CreateObject("pool manager");
    Owner& owner = obj->AddComponent<Owner>(log);
};

} // namespace

TEST_F(Routines_, AStepRunsAfterTheUpdatesOfTheFirstFrameItsWaitHasPassedAndBeforeTheTweens) {
    // Uses up frame 0. The waits then collect 0.25 in frame 1, which is too little, and reach 0.5
    // in frame 2, hence the "@2" in the expected log.
    Frames(1);
    log.clear();
    StartRoutine(owner, 0.5f, [this] { owner.Say("hide"); });
    Tweens::DelayedCall(0.5f, [this] { owner.Say("tween"); });
    Frames(1);
    EXPECT_TRUE(Steps().empty());
    log.clear();
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "hide@2", "tween@2", "late"}));
}

TEST_F(Routines_, DueRoutinesRunInStartOrder) {
    StartRoutine(owner, 0.25f, [this] { owner.Say("b"); });
    // A zero wait is due in the same frame as the 0.25 waits, yet it must not jump ahead of "b",
    // which was started earlier.
    StartRoutine(owner, 0.0f, [this] { owner.Say("a"); });
    StartRoutine(owner, 0.25f, [this] { owner.Say("c"); });
    EXPECT_EQ(App::Get().Service<Routines>().RunningCount(), 3);
    Frames(1);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"b@0", "a@0", "c@0"}));
}

TEST_F(Routines_, ARoutineWaitsOnScaledTime) {
    app.time().timeScale = 0.0f;
    Routine r = StartRoutine(owner, 0.5f, [this] { owner.Say("ran"); });
    // Ten frames of 0.25 would be 2.5 seconds unscaled, five times the wait, so a routine counting
    // real time would have run.
    Frames(10);
    EXPECT_TRUE(Steps().empty());
    EXPECT_TRUE(r.IsRunning());
    app.time().timeScale = 1.0f;
    Frames(2);
    EXPECT_EQ(Steps().size(), 1u);
    EXPECT_FALSE(r.IsRunning());
}

TEST_F(Routines_, DeactivatingTheObjectStopsItsRoutinesForGood) {
    StartRoutine(owner, 0.5f, [this] { owner.Say("ran"); });
    Frames(1);
    // Both calls come before the next frame, so the stop has to happen at deactivation itself; a
    // check made once a frame would see an active object and let the routine run.
    obj->SetActive(false);
    obj->SetActive(true);
    Frames(4);
    EXPECT_TRUE(Steps().empty());

    GameObject* parent = app.world().CreateObject("parent");
    obj->transform().SetParent(&parent->transform());
    StartRoutine(owner, 0.5f, [this] { owner.Say("ran"); });
    parent->SetActive(false); // the owner's own flag stays on; it is inactive in the hierarchy
    Frames(4);
    EXPECT_TRUE(Steps().empty());
    EXPECT_EQ(App::Get().Service<Routines>().RunningCount(), 0);
}

TEST_F(Routines_, DestroyingTheOwnerStopsItsRoutines) {
    GameObject* other = app.world().CreateObject("other");
    Owner& doomed = other->AddComponent<Owner>(log);
    // The step writes to the fixture's log and not through doomed, so if it did run it would be
    // recorded without touching a destroyed component.
    StartRoutine(doomed, 0.5f, [this] { log.push_back("ran"); });
    app.world().Destroy(other);
    Frames(4);
    EXPECT_TRUE(Steps().empty());
}

TEST_F(Routines_, StopCancelsAndStepsMayStartMoreRoutines) {
    Routine stopped = StartRoutine(owner, 0.25f, [this] { owner.Say("stopped"); });
    StartRoutine(owner, 0.25f, [this] {
        owner.Say("first");
        StartRoutine(owner, 0.0f, [this] { owner.Say("second"); });
    });
    stopped.Stop();
    EXPECT_FALSE(stopped.IsRunning());
    Frames(2);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"first@0", "second@1"}))
        << "a zero wait started by a step runs next frame";
    // Stop must be harmless on a handle that is already stopped and on a default one that was
    // never tied to a routine.
    stopped.Stop();
    Routine().Stop();
}

TEST_F(Routines_, AnInactiveComponentCannotStartARoutine) {
    obj->SetActive(false);
    // Starting on an inactive object still returns a handle, but one that is not running, and
    // activating the object later must not revive it.
    Routine r = StartRoutine(owner, 0.0f, [this] { log.push_back("ran"); });
    EXPECT_FALSE(r.IsRunning());
    obj->SetActive(true);
    Frames(2);
    EXPECT_TRUE(Steps().empty());
}
