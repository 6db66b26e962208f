/*
 * Defines the GL function pointers, fills them through SDL and remembers whether the context is
 * OpenGL ES. Load must succeed with a context current before the pointers are called or IsEs is
 * asked.
 */
#include "platform/render/GlFunctions.h"

#include <SDL.h>
#include <cstring>

#include "platform/window/SdlCalls.h" // last: SDL calls go through the loaded library

namespace engine::gl {

#define LR_GL_DEFINE(type, name) type name = nullptr;
LR_GL_FUNCTIONS(LR_GL_DEFINE)
#undef LR_GL_DEFINE

namespace {
bool gIsEs = false;
}

bool Load(const char*& missing) {
    missing = nullptr;
    if (!SdlLoaded()) {
        missing = "SDL (no window has been opened)";
        return false;
    }
// Keeps the first missing name while the lookups go on to the end of the list.
#define LR_GL_LOAD(type, name)                                                                               \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                                        \
    if (!name && !missing) missing = "gl" #name;
    LR_GL_FUNCTIONS(LR_GL_LOAD)
#undef LR_GL_LOAD
    if (missing) return false;
    const char* version = reinterpret_cast<const char*>(GetString(GL_VERSION));
    // An OpenGL ES context names itself in its version string; a null string counts as desktop.
    gIsEs = version && std::strstr(version, "OpenGL ES") != nullptr;
    return true;
}

bool IsEs() {
    return gIsEs;
}

} // namespace engine::gl
