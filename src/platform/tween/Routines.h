#pragma once
// Timed routines: a component waits some seconds of scaled game time, then runs a step.
//
//   StartRoutine(*this, time, [obj = Ref<GameObject>(obj)] { if (obj) obj->SetActive(false); });
//
// - The wait counts from the scaled time at which the routine is started (the time of the frame in
//   progress, or of the last frame between frames); the step runs in the ROUTINES phase (after every
//   component's Update, before the tween update) of the first frame whose scaled time has reached the
//   start time plus the wait and has moved on from the start time. So a step never runs in the frame
//   that started it, and a wait of 0 started during a frame runs in the next one.
// - A routine stops for good, without running its step, when its component is destroyed or its
//   component's object stops being active in the hierarchy (activating it again does not resume it).
// - Due routines run in the order they were started; routines started by a step wait for a later frame.
// - Records and steps are pooled: starting and running routines allocates nothing once warm.
#include "platform/App.h"
#include "platform/tween/InlineFunction.h"
#include "platform/tween/Routine.h"

#include <vector>

namespace engine {

class Routines : public Service {
public:
    explicit Routines(App& app);
    ~Routines() override;

    /// Runs `step` after `waitSeconds` of scaled time, as long as `owner` stays alive and its object
    /// stays active. A component whose object is inactive cannot start a routine (warned, nothing runs).
    Routine Start(Component& owner, float waitSeconds, Callback step);
    /// Stops every routine of `owner`; returns how many.
    int StopAll(const Component& owner);
    /// Routines waiting now.
    int RunningCount() const;

    /// Runs the due routines; the App calls it through the ROUTINES hook.
    void Update();

private:
    friend class Routine;
    struct Record {
        Ref<Component> owner;
        uint32_t deactivationCount = 0;
        uint32_t generation = 1;
        bool waiting = false;
        double startTime = 0.0;
        double dueTime = 0.0;
        Callback step;
    };
    static Routines* Find(uint32_t owner);
    Record* Resolve(uint32_t slot, uint32_t generation);
    void Finish(uint32_t slot);

    App& app_;
    uint32_t serial_;
    std::vector<Record> records_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> order_; // waiting routines in the order they were started
};

/// Starts a timed routine on `owner` through the running App's Routines.
Routine StartRoutine(Component& owner, float waitSeconds, Callback step);

} // namespace engine
