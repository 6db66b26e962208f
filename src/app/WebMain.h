#pragma once
// The executable in a browser: the page owns the frame loop, so main hands the game over and returns.
#ifdef __EMSCRIPTEN__
#include "app/session/PlaySession.h"
#include "platform/App.h"
#include "platform/Backend.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class SdlBackend;
}

/// The game's options from the page's address, through the short list in PageOptions.h; refused
/// parts are reported on the page's console (as warnings) and left out.
std::vector<std::string> PageArguments();

/// Runs one frame of the game per display frame from now on, until it quits (the save and quit
/// messages then go out as on a desktop). `window` is the page's canvas, paused when the page is hidden.
/// `session` (autoplay, --levels; may be null) wraps `backend` and then runs the frames in its place.
/// The page reaches the running game through window.legionRush (web/index.html).
void RunInBrowser(std::unique_ptr<engine::App> app, std::unique_ptr<engine::Backend> backend,
                  std::unique_ptr<PlaySession> session, engine::SdlBackend* window);
#endif
