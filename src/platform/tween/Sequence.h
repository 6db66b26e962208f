#pragma once
// A handle to a sequence: a timeline of tweens, pauses and steps played one after another.
//   Sequence s = Tweens::NewSequence();
//   s.Append(Tweens::LocalMoveY(soldier, 1.3f, 1.6f)).Append(Tweens::LocalMoveY(soldier, -0.7f, 0.5f));
//   s.SetEase(Ease::LINEAR).OnComplete(...);
// Append places an item after everything already in it. Items start lazily, when the timeline reaches
// them, and capture their start values then. An ease on the sequence warps its whole timeline while
// each tween still applies its own ease. Set a tween's options before appending it (its length is
// fixed at that moment). Items can only be appended before the sequence's first update.
#include "platform/tween/Tween.h"

namespace engine {

class Sequence : public Tween {
public:
    Sequence() = default;

    /// Appends a tween made by Tweens; from now on the sequence drives it (its own clock, loops of -1
    /// and speed-based options are not available inside a sequence).
    Sequence& Append(Tween tween);
    /// Appends a pause, in seconds.
    Sequence& AppendInterval(float seconds);
    /// Appends a step run when the timeline reaches it.
    Sequence& AppendCallback(Callback step);

    // The options of Tween, returning the sequence so that appending can go on.
    Sequence& SetEase(Ease ease) {
        Tween::SetEase(ease);
        return *this;
    }
    Sequence& SetDelay(float seconds) {
        Tween::SetDelay(seconds);
        return *this;
    }
    Sequence& SetRealClock(bool realClock = true) {
        Tween::SetRealClock(realClock);
        return *this;
    }
    Sequence& OnComplete(Callback step) {
        Tween::OnComplete(std::move(step));
        return *this;
    }

private:
    friend class Tweens;
    Sequence(uint32_t slot, uint32_t generation, uint32_t owner) : Tween(slot, generation, owner) {}
};

} // namespace engine
