#pragma once
// Short taps felt in the hand: light, medium and heavy impacts. On a desktop with a game controller
// connected each impact is a rumble whose strength and length match it; without one nothing happens
// (a desktop has nothing to vibrate); in a phone's browser the phone vibrates for the impact's length.
// Headless runs feel nothing. Every impact asked for is recorded, with whether a rumble went out, so
// tests can check what the player would have felt.
#include "platform/App.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

enum class HapticImpact { LIGHT, MEDIUM, HEAVY };

/// A controller rumble: motor strengths 0..1 and how long it lasts.
struct HapticRumble {
    float lowFrequency;  ///< the heavy motor, 0..1
    float highFrequency; ///< the light motor, 0..1
    uint32_t milliseconds;
};

/// Something that rumbles: true when it took the rumble (a pad without motors does not).
using RumblePad = std::function<bool(const HapticRumble&)>;

/// One recorded impact.
struct HapticRecord {
    HapticImpact impact;
    HapticRumble rumble;
    /// A controller took the rumble.
    bool rumbled;
    uint64_t frame;
};

class Haptics : public Service {
public:
    explicit Haptics(App& app);
    ~Haptics() override;

    /// The running App's haptics.
    static Haptics& Get();
    /// Plays an impact on the running App's haptics.
    static void Play(HapticImpact impact) { Get().PlayImpact(impact); }

    /// The rumble that stands for an impact; stronger and longer as the impact gets heavier.
    static HapticRumble RumbleFor(HapticImpact impact);

    void PlayImpact(HapticImpact impact);
    /// Off: impacts are neither felt nor recorded (the player's vibration setting). Default on.
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }
    /// Rumbles `pad` in place of SDL's game controllers, headless runs included (a fake pad in
    /// tests); an empty one gives the controllers back.
    void SetPad(RumblePad pad) { pad_ = std::move(pad); }

    /// Impacts so far, oldest first (the oldest are dropped past a few thousand).
    const std::vector<HapticRecord>& played() const { return played_; }
    void ClearPlayed() { played_.clear(); }

private:
    bool Rumble(const HapticRumble& rumble);
    void StartDevice();

    App& app_;
    std::vector<HapticRecord> played_;
    RumblePad pad_;
    void* controller_ = nullptr; // SDL_GameController, kept out of the header
    bool subsystem_ = false;
    bool deviceTried_ = false;
    bool enabled_ = true;
};

} // namespace engine
