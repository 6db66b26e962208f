#include "platform/window/SdlLibrary.h"

// The browser build and the Debian package's link the libraries; the table then holds their functions.
#if defined(__EMSCRIPTEN__) || defined(LR_LINKED_LIBRARIES)
#define LR_SDL_IS_LINKED 1
#else
#include <dlfcn.h>
#endif
#include <mutex>

namespace engine {

namespace {

struct LoadState {
    bool tried = false;
    bool ok = false;
    std::string error;
};
LoadState gSdl, gMixer;
// Held while a library is being loaded: SDL_mixer may be loaded ahead on a thread of its own.
std::recursive_mutex gLoading;

#ifndef LR_SDL_IS_LINKED
// Fills the table's entries of one library; false with the reason when the library or a function
// of it is missing.
template <class Fill> bool Open(const char* file, LoadState& state, Fill fill) {
    if (state.tried) return state.ok;
    state.tried = true;
    void* lib = dlopen(file, RTLD_NOW | RTLD_GLOBAL);
    if (!lib) {
        const char* why = dlerror();
        state.error = std::string("cannot load ") + file + " (" + (why ? why : "no reason given") + ")";
        return false;
    }
    const char* missing = fill(lib);
    if (missing) {
        state.error = std::string(file) + " lacks " + missing + "; it is too old for this game";
        return false;
    }
    state.ok = true; // kept open for the rest of the process
    return true;
}
#endif

} // namespace

#define LR_SDL_LINKED(name) SdlTable().name = &::name;
#define LR_SDL_FIND(name)                                                                                    \
    SdlTable().name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name));                                \
    if (!SdlTable().name) return #name;

SdlFunctions& SdlTable() {
    static SdlFunctions table;
    return table;
}

bool SdlLoaded() {
    return gSdl.ok;
}

bool LoadSdl(std::string& error) {
    const std::lock_guard<std::recursive_mutex> lock(gLoading);
#ifdef LR_SDL_IS_LINKED
    if (!gSdl.tried) {
        gSdl.tried = gSdl.ok = true;
        LR_SDL_FUNCTIONS(LR_SDL_LINKED)
    }
#else
    Open("libSDL2-2.0.so.0", gSdl, [](void* lib) -> const char* {
        LR_SDL_FUNCTIONS(LR_SDL_FIND)
        return nullptr;
    });
#endif
    if (!gSdl.ok) error = gSdl.error;
    return gSdl.ok;
}

bool LoadSdlMixer(std::string& error) {
    const std::lock_guard<std::recursive_mutex> lock(gLoading);
    if (!LoadSdl(error)) return false;
#ifdef LR_SDL_IS_LINKED
    if (!gMixer.tried) {
        gMixer.tried = gMixer.ok = true;
        LR_SDL_MIXER_FUNCTIONS(LR_SDL_LINKED)
    }
#else
    Open("libSDL2_mixer-2.0.so.0", gMixer, [](void* lib) -> const char* {
        LR_SDL_MIXER_FUNCTIONS(LR_SDL_FIND)
        return nullptr;
    });
#endif
    if (!gMixer.ok) error = gMixer.error;
    return gMixer.ok;
}

int StartGameControllers() {
    // PlayStation pads on Bluetooth rumble only in their extended report mode, which SDL leaves off
    // unless asked (a player's own setting of these in the environment still wins).
    SdlTable().SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI_PS4_RUMBLE, "1");
    SdlTable().SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI_PS5_RUMBLE, "1");
    return SdlTable().SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

#undef LR_SDL_FIND
#undef LR_SDL_LINKED
#undef LR_SDL_IS_LINKED

} // namespace engine
