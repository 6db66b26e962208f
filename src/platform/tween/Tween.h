#pragma once
// A handle to a tween (or a sequence, or a delayed call) of the Tweens facility. Handles are small
// values: copy them freely, keep them in fields. A handle stays safe to use after its tween has ended
// or its slot has been recycled for another tween: it then reads as not running and every call on it
// does nothing. A default-constructed handle refers to no tween.
//
// Options are set by chaining right after the tween is made, before its first update:
//   Tweens::Scale(transform(), glm::vec3(0.07f), 0.2f).SetEase(Ease::IN_BACK).SetLoops(2, LoopType::YOYO);
#include "platform/tween/Ease.h"
#include "platform/tween/InlineFunction.h"

#include <cstdint>

namespace engine {

struct TweenRecord;

enum class LoopType : uint8_t {
    /// Every cycle plays from the start value to the end value.
    RESTART,
    /// Every second cycle is the exact time reversal of the one before (out and back).
    YOYO,
};

class Tween {
public:
    Tween() = default;

    /// Curve applied to each cycle. Default: kDefaultEase (out-quad); sequences: linear.
    Tween& SetEase(Ease ease);
    /// Number of cycles in all (2 with YOYO goes out and back); -1 repeats until killed. Default 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::RESTART);
    /// Seconds to wait before the tween starts (and captures its start values). Default 0.
    Tween& SetDelay(float seconds);
    /// The given end value is an offset from the start value captured at start-up. Default false.
    Tween& SetRelative(bool relative = true);
    /// The given duration is a speed instead, in units (or degrees) per second; the duration becomes
    /// |end - start| / speed at start-up. Not available inside sequences. Default false.
    Tween& SetSpeedBased(bool speedBased = true);
    /// Runs on the real clock, unaffected by the time scale (a pause menu at scale 0 does not stop it).
    /// Default false: scaled game time.
    Tween& SetRealClock(bool realClock = true);
    /// Step run once when the tween completes (on its own or through Complete); never after Kill or
    /// when the target object died. Runs inside the tween update, or inside Complete. Replaces an earlier
    /// step. The step may capture up to 48 bytes (a Ref and a few values); a bigger one does not compile.
    Tween& OnComplete(Callback step);

    /// Jumps to the end of the last cycle, writes the final value and runs the completion step once.
    /// Does nothing on a tween that has ended. A tween inside a sequence is completed by its sequence.
    void Complete();
    /// Stops where it stands; the completion step does not run. Does nothing on a tween that has ended.
    void Kill();
    /// True from creation until the tween completes or is killed (a delay counts as running).
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }

    /// Forgets the tween without touching it (the handle then refers to nothing).
    void Reset() { *this = Tween(); }

protected:
    friend class Tweens;
    Tween(uint32_t slot, uint32_t generation, uint32_t owner)
        : slot_(slot), generation_(generation), owner_(owner) {}
    /// The record behind the handle, or nullptr once the tween has ended (or its App is gone).
    TweenRecord* Record() const;

    uint32_t slot_ = 0;
    uint32_t generation_ = 0; // 0: no tween
    uint32_t owner_ = 0;      // which Tweens facility made it (tests make a new App per case)
};

} // namespace engine
