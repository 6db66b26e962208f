#pragma once
// How the game window is opened.
#include <string>

namespace engine {

struct WindowOptions {
    /// Window size in screen points (the drawable may hold more pixels on HiDPI screens). Default 540x960.
    int width = 540;
    int height = 960;
    /// Borderless full screen at the desktop's resolution (F11 toggles it). Default off.
    bool fullscreen = false;
    /// Waits for the display's refresh when presenting; when the display cannot, frames are capped at
    /// the game's target frame rate instead. Default on.
    bool vsync = true;
    /// Never shows the window (tests, screenshots). SDL's offscreen video driver has no visible
    /// windows anyway. Default off.
    bool hidden = false;
    /// Sleeps so that frames do not run faster than Clock::targetFrameRate. Benchmarks turn it off.
    bool capFrameRate = true;
    /// Tries OpenGL ES 3.0 before OpenGL 3.3 core (tests of the ES path; phones). Default off.
    bool preferGles = false;
    std::string title = "Legion Rush";
};

} // namespace engine
