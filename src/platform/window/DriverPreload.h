#pragma once
// SDL, the GL driver's libraries and SDL_mixer, loaded ahead on a thread of its own. Opening the
// first window loads SDL, the GL dispatch library, Mesa's GLX library and its driver (which brings
// LLVM): tens of milliseconds of the start-up thread, before a window can show anything; the sound
// device, opened with the first level, loads SDL_mixer and its decoders. Started as the process
// starts, the loading runs while the game boots; the window and the mixer then find the libraries in
// memory. The mixer comes last: loading holds the process's loader lock, so any other library
// loaded meanwhile (SDL's own, as the window opens) waits, and the window needs its libraries first.
//
// Only a hint: a library that is not there (another GL vendor, another system) is skipped without a
// word, and the window loads what it needs as it always would. Nothing here calls into the
// libraries; they are only mapped and linked, as the window's own loading would map and link them.
#include <thread>

namespace engine {

class DriverPreload {
public:
    /// Starts loading; the object waits for the thread when it goes.
    DriverPreload();
    ~DriverPreload();
    DriverPreload(const DriverPreload&) = delete;
    DriverPreload& operator=(const DriverPreload&) = delete;

private:
    std::thread thread_;
};

} // namespace engine
