#pragma once
// A handle to a timed routine (see Routines.h). Safe to keep and use after the routine has run or
// stopped: it then reads as not running and Stop does nothing.
#include <cstdint>

namespace engine {

class Routine {
public:
    Routine() = default;

    /// Cancels the routine before its step runs; does nothing once it has run or stopped.
    void Stop();
    /// True until the step has run or the routine has stopped.
    bool IsRunning() const;

private:
    friend class Routines;
    Routine(uint32_t slot, uint32_t generation, uint32_t owner)
        : slot_(slot), generation_(generation), owner_(owner) {}

    uint32_t slot_ = 0;
    uint32_t generation_ = 0; // 0: no routine
    uint32_t owner_ = 0;
};

} // namespace engine
