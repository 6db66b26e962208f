#pragma once
// The clocks of one run. Game time is real time times the time scale, at most `maximumDeltaTime`
// per frame; the real clock ignores the time scale. Physics runs in fixed steps of `fixedDeltaTime`.
#include <cstdint>

namespace engine {

struct Clock {
    /// Scaled, capped seconds of the current frame (what components read).
    float deltaTime = 0.0f;
    /// Real seconds of the current frame, uncapped and unscaled.
    float unscaledDeltaTime = 0.0f;
    /// Scaled game seconds since start.
    double time = 0.0;
    /// Real seconds since start.
    double unscaledTime = 0.0;
    /// Game seconds covered by the fixed steps so far.
    double fixedTime = 0.0;
    /// Length of one physics step, seconds of game time. Default 0.02.
    float fixedDeltaTime = 0.02f;
    /// Multiplier from real to game time; 0 freezes game time. Default 1.
    float timeScale = 1.0f;
    /// The most game time one frame may cover, seconds. Default 0.3333.
    float maximumDeltaTime = 0.3333f;
    /// Frames completed so far.
    uint64_t frameCount = 0;
    /// Frames per second the loop aims for; 60 unless the game asks otherwise.
    int targetFrameRate = 60;
    /// Asks the platform not to dim or lock the screen.
    bool neverSleep = false;
};

} // namespace engine
