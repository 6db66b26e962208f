#include "platform/haptics/Haptics.h"

#include "platform/Log.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/window/SdlCalls.h" // last: SDL calls go through the loaded library

namespace engine {

namespace {
// Older impacts are dropped in one go when the record reaches this, so recording never reallocates.
constexpr size_t recordCapacity = 4096;

SDL_GameController* AsController(void* p) {
    return static_cast<SDL_GameController*>(p);
}
} // namespace

Haptics::Haptics(App& app) : app_(app) {
    played_.reserve(recordCapacity);
}

void Haptics::StartDevice() {
    // At the first impact rather than when the facility is made: the game makes it before the window
    // opens, and the window's event pump starts the same subsystem with the first frame.
    deviceTried_ = true;
    if (app_.config().headless) return;
    if (std::string error; !LoadSdl(error)) {
        Warning(error + "; impacts are not felt");
        return;
    }
    if (StartGameControllers() != 0) {
        Warning(std::string("game controllers are unavailable (") + SDL_GetError() +
                "); impacts are not felt");
        return;
    }
    subsystem_ = true;
}

Haptics::~Haptics() {
    if (controller_) SDL_GameControllerClose(AsController(controller_));
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

Haptics& Haptics::Get() {
    return App::Get().Service<Haptics>();
}

HapticRumble Haptics::RumbleFor(HapticImpact impact) {
    switch (impact) {
    case HapticImpact::LIGHT:
        return {0.0f, 0.35f, 40};
    case HapticImpact::MEDIUM:
        return {0.4f, 0.6f, 70};
    case HapticImpact::HEAVY:
        return {1.0f, 1.0f, 110};
    }
    return {0.0f, 0.0f, 0};
}

void Haptics::PlayImpact(HapticImpact impact) {
    if (!enabled_) return;
    const HapticRumble rumble = RumbleFor(impact);
    const bool rumbled = Rumble(rumble);
    if (played_.size() >= recordCapacity)
        played_.erase(played_.begin(), played_.begin() + recordCapacity / 2);
    played_.push_back(HapticRecord{impact, rumble, rumbled, app_.time().frameCount});
}

bool Haptics::Rumble(const HapticRumble& rumble) {
    if (pad_) return pad_(rumble);
    if (!deviceTried_) StartDevice();
    if (!subsystem_) return false;
#ifdef __EMSCRIPTEN__
    // A phone's browser vibrates the phone itself; it has one motor, so the impact's length carries it.
    if (emscripten_vibrate(static_cast<int>(rumble.milliseconds)) == EMSCRIPTEN_RESULT_SUCCESS) return true;
#endif
    SDL_GameController* pad = AsController(controller_);
    if (pad && !SDL_GameControllerGetAttached(pad)) {
        SDL_GameControllerClose(pad);
        pad = nullptr;
    }
    // Picks up a controller plugged in since the last impact; the event pump keeps the list current.
    for (int i = 0; !pad && i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i)) pad = SDL_GameControllerOpen(i);
    }
    controller_ = pad;
    if (!pad) return false;
    auto motor = [](float strength) {
        return static_cast<Uint16>(std::lround(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF));
    };
    return SDL_GameControllerRumble(pad, motor(rumble.lowFrequency), motor(rumble.highFrequency),
                                    rumble.milliseconds) == 0;
}

} // namespace engine
