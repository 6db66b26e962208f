#include "platform/window/DriverPreload.h"

#include <cstdlib>
#include <string>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>
#endif

namespace engine {

namespace {

#ifndef __EMSCRIPTEN__
// Mesa's drivers are one file under many names (swrast_dri.so, iris_dri.so, ...), so loading it by
// any name loads the one the window will ask for, on any Mesa system.
std::string MesaDriverFolder(void* glx) {
    if (const char* given = std::getenv("LIBGL_DRIVERS_PATH"); given && *given) {
        const std::string all(given);
        return all.substr(0, all.find(':'));
    }
    char origin[4096] = {};
    if (!glx || dlinfo(glx, RTLD_DI_ORIGIN, origin) != 0 || !*origin) return {};
    return std::string(origin) + "/dri";
}

void LoadDriverLibraries() {
    // The handles stay open for the process, as SDL's and Mesa's own do. SDL first, with the flags
    // LoadSdl opens it with: the window needs it first.
    (void)dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    (void)dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
    void* glx = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!glx) return; // not Mesa: its driver is found by the vendor's own library
    const std::string folder = MesaDriverFolder(glx);
    if (!folder.empty()) (void)dlopen((folder + "/swrast_dri.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
}

void LoadAll() {
    LoadDriverLibraries();
    // Last, as the sound device opens only with the first level: with LoadSdlMixer's flags.
    (void)dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
}
#endif

} // namespace

DriverPreload::DriverPreload() {
#ifndef __EMSCRIPTEN__ // the browser brings its own GL
    thread_ = std::thread(LoadAll);
#endif
}

DriverPreload::~DriverPreload() {
    if (thread_.joinable()) thread_.join();
}

} // namespace engine
