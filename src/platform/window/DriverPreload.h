#pragma once
// SDL and the GL driver's libraries, loaded ahead on a thread of its own. Opening the first window
// loads SDL, the GL dispatch library, Mesa's GLX library and its driver (which brings LLVM): tens
// of milliseconds of the start-up thread, before a window can show anything. Started as the process
// starts, the loading runs while the game boots; the window then finds the libraries in memory.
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
