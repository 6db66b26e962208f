#pragma once
// SDL and SDL_mixer are opened when a run first needs them (a window, a sound device, a game pad),
// not when the process starts: with the dozens of libraries they bring (X11, Wayland, PulseAudio,
// the music decoders) they would take most of a headless start-up that never uses them.
//
// The functions the engine calls are listed here and reached through a table; a source file that
// calls them includes "platform/window/SdlCalls.h" last, which makes the plain SDL names go through
// the table, so the calls read as ordinary SDL. Before its first call into SDL, a facility asks
// LoadSdl() / LoadSdlMixer(), which load the library once and say why when they cannot. In the
// browser build and the Debian package's (LR_LATE_LIBRARIES off: the package's dependencies are
// worked out from the program's links) the libraries are linked in and the table holds their
// functions directly.
#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#define LR_SDL_FUNCTIONS(X)                                                                                  \
    X(SDL_CreateRGBSurfaceWithFormatFrom)                                                                    \
    X(SDL_CreateWindow)                                                                                      \
    X(SDL_Delay)                                                                                             \
    X(SDL_DestroyWindow)                                                                                     \
    X(SDL_DisableScreenSaver)                                                                                \
    X(SDL_EnableScreenSaver)                                                                                 \
    X(SDL_FreeSurface)                                                                                       \
    X(SDL_GL_CreateContext)                                                                                  \
    X(SDL_GL_DeleteContext)                                                                                  \
    X(SDL_GL_GetCurrentContext)                                                                              \
    X(SDL_GL_GetDrawableSize)                                                                                \
    X(SDL_GL_GetProcAddress)                                                                                 \
    X(SDL_GL_MakeCurrent)                                                                                    \
    X(SDL_GL_ResetAttributes)                                                                                \
    X(SDL_GL_SetAttribute)                                                                                   \
    X(SDL_GL_SetSwapInterval)                                                                                \
    X(SDL_GL_SwapWindow)                                                                                     \
    X(SDL_GameControllerClose)                                                                               \
    X(SDL_GameControllerGetAttached)                                                                         \
    X(SDL_GameControllerGetJoystick)                                                                         \
    X(SDL_GameControllerName)                                                                                \
    X(SDL_GameControllerOpen)                                                                                \
    X(SDL_GameControllerRumble)                                                                              \
    X(SDL_GetCurrentAudioDriver)                                                                             \
    X(SDL_GetCurrentDisplayMode)                                                                             \
    X(SDL_GetCurrentVideoDriver)                                                                             \
    X(SDL_GetDisplayUsableBounds)                                                                            \
    X(SDL_GetError)                                                                                          \
    X(SDL_GetNumVideoDisplays)                                                                               \
    X(SDL_GetPerformanceCounter)                                                                             \
    X(SDL_GetPerformanceFrequency)                                                                           \
    X(SDL_GetPrefPath)                                                                                       \
    X(SDL_GetTicks64)                                                                                        \
    X(SDL_GetWindowBordersSize)                                                                              \
    X(SDL_GetWindowDisplayIndex)                                                                             \
    X(SDL_GetWindowFlags)                                                                                    \
    X(SDL_GetWindowID)                                                                                       \
    X(SDL_GetWindowPosition)                                                                                 \
    X(SDL_GetWindowSize)                                                                                     \
    X(SDL_InitSubSystem)                                                                                     \
    X(SDL_IsGameController)                                                                                  \
    X(SDL_JoystickInstanceID)                                                                                \
    X(SDL_NumJoysticks)                                                                                      \
    X(SDL_PollEvent)                                                                                         \
    X(SDL_PumpEvents)                                                                                        \
    X(SDL_QuitSubSystem)                                                                                     \
    X(SDL_SetHint)                                                                                           \
    X(SDL_SetWindowFullscreen)                                                                               \
    X(SDL_SetWindowIcon)                                                                                     \
    X(SDL_SetWindowMinimumSize)                                                                              \
    X(SDL_SetWindowPosition)                                                                                 \
    X(SDL_SetWindowSize)                                                                                     \
    X(SDL_WaitEventTimeout)                                                                                  \
    X(SDL_free)

#define LR_SDL_MIXER_FUNCTIONS(X)                                                                            \
    X(Mix_AllocateChannels)                                                                                  \
    X(Mix_CloseAudio)                                                                                        \
    X(Mix_FreeChunk)                                                                                         \
    X(Mix_HaltChannel)                                                                                       \
    X(Mix_OpenAudioDevice)                                                                                   \
    X(Mix_Pause)                                                                                             \
    X(Mix_PlayChannel)                                                                                       \
    X(Mix_Playing)                                                                                           \
    X(Mix_QuickLoad_RAW)                                                                                     \
    X(Mix_Resume)                                                                                            \
    X(Mix_Volume)

namespace engine {

struct SdlFunctions {
#define LR_SDL_POINTER(name) decltype(&::name) name = nullptr;
    LR_SDL_FUNCTIONS(LR_SDL_POINTER)
    LR_SDL_MIXER_FUNCTIONS(LR_SDL_POINTER)
#undef LR_SDL_POINTER
};

/// The table; only the parts loaded so far are filled in.
SdlFunctions& SdlTable();

/// Loads SDL once; false (with the reason in `error`) when it cannot be, and on every later call.
/// Both loaders may be called from any thread; a second caller waits for a load under way.
bool LoadSdl(std::string& error);
/// Loads SDL_mixer (and SDL with it) once; false with the reason when it cannot be.
bool LoadSdlMixer(std::string& error);
/// Whether SDL has been loaded, without loading it.
bool SdlLoaded();
/// Starts SDL's game controller subsystem (after LoadSdl) with rumble allowed on every pad that has
/// motors; 0 on success, as SDL_InitSubSystem.
int StartGameControllers();

} // namespace engine
