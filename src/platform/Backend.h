#pragma once
// What drives the main loop: where events come from, how long a frame lasts, where pictures go.
// The headless backend (HeadlessBackend.h) runs frames back to back with a fixed frame time and a
// scripted pointer; the window backend (window/SdlBackend.h) paces real frames and feeds mouse,
// touch and window events.
#include "platform/App.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class Backend {
public:
    virtual ~Backend() = default;
    /// Feeds this frame's events into the App: pointer events to its Input, app pause on focus loss or
    /// minimising, Quit on window close.
    virtual void PumpEvents(App& app) = 0;
    /// Waits as frame pacing requires and returns the real seconds the coming frame covers.
    virtual float BeginFrame(App& app) = 0;
    /// Shows the frame just rendered.
    virtual void EndFrame(App& app) { (void)app; }
    /// Waits a little while the app is minimised; the main loop then runs no frame.
    virtual void WaitWhileHidden(App& app) { (void)app; }
    /// Writes the last rendered frame as a PNG; false with a message in `error` when it cannot.
    virtual bool SaveScreenshot(App& app, const std::filesystem::path& file, std::string& error) {
        (void)app;
        (void)file;
        error = "this backend renders nothing, so there is no picture to save";
        return false;
    }
};

/// Pumps events, then runs and presents one frame; false (and no frame) once the App has asked to quit.
/// While the App is minimised it only waits a little and runs no frame (`ranFrame` says which).
/// A browser calls this once per display frame instead of running RunMainLoop.
bool RunOneFrame(App& app, Backend& backend, bool* ranFrame = nullptr);

/// Pumps, runs and presents frames until the App asks to quit or `maxFrames` frames have run
/// (negative: no limit). While the App is minimised it only pumps events and waits, so the game stands
/// still. Returns the number of frames run.
uint64_t RunMainLoop(App& app, Backend& backend, int64_t maxFrames);

} // namespace engine
