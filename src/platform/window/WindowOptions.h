#pragma once
// How the game window is opened.
#include "platform/window/WindowPlacement.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
    /// The size was asked for (--window): it wins over the remembered one. Either way the window is
    /// shrunk, keeping its shape, to fit the display's usable area with its frame.
    bool sizeGiven = false;
    /// Where the window was when the game last quit (client area, desktop points), if known.
    std::optional<WindowRect> remembered;
    /// Smallest client size the player may make the window (less on a display too small for it).
    int minWidth = 270, minHeight = 480;
    /// The window's icon: iconSize x iconSize RGBA8 pixels, rows from the top; none when empty.
    int iconSize = 0;
    std::vector<uint8_t> iconRgba;
};

} // namespace engine
