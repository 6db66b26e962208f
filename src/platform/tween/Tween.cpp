/*
 * Applies chained options and commands to the pooled record behind a handle. Options go through
 * Record, which finds the facility by its serial and then checks the slot's generation, so a stale
 * handle gets null and the call does nothing. Bad values are reported and either ignored or
 * replaced. Complete and Kill pass the handle on to the facility, which owns the ending of a
 * tween.
 */
#include "platform/tween/Tween.h"

#include "platform/Log.h"
#include "platform/tween/Tweens.h"

#include <cmath>
#include <string>

namespace engine {

TweenRecord* Tween::Record() const {
    Tweens* tweens = Tweens::Find(owner_);
    return tweens ? tweens->Resolve(*this) : nullptr;
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenRecord* r = Record()) {
        if (ease >= Ease::COUNT)
            Warning("unknown ease: keeping the tween's ease");
        else
            r->ease = ease;
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenRecord* r = Record()) {
        if (r->parent != kNoSlot) {
            Warning("SetLoops on a tween already in a sequence: set it before appending");
        } else if (r->kind == TweenKind::SEQUENCE && loops != 1) {
            Warning("SetLoops on a sequence: sequences play once; loop the tweens inside it instead");
        } else if (loops < -1) {
            Warning("SetLoops(" + std::to_string(loops) + "): use -1 for endless loops; keeping one cycle");
            r->loops = 1;
        } else {
            // Zero is read as one cycle, while -1 is stored as it is and makes FullDuration
            // infinite.
            r->loops = loops == 0 ? 1 : loops;
            r->loopType = type;
        }
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (TweenRecord* r = Record()) {
        if (r->parent != kNoSlot) {
            Warning("SetDelay on a tween already in a sequence: set it before appending");
        } else if (!std::isfinite(seconds) || seconds < 0.0f) {
            Warning("SetDelay(" + std::to_string(seconds) + "): a delay must be 0 or more; using 0");
            r->delay = 0.0f;
        } else {
            r->delay = seconds;
        }
        // The delay is spent as negative time: SetDelay(0.5) puts position at -0.5 and updates
        // count it up to 0. A started tween keeps its position, or it would jump back.
        if (!r->started) r->position = -static_cast<double>(r->delay);
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (TweenRecord* r = Record()) {
        if (r->started)
            Warning("SetRelative on a tween that has started: it applies from its next start only");
        r->relative = relative;
    }
    return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
    if (TweenRecord* r = Record()) {
        // A speed needs a distance to divide. Calls and sequences write no value of their own, and
        // a shake ends where it began.
        const bool hasDistance = r->kind != TweenKind::CALL && r->kind != TweenKind::SEQUENCE &&
                                 r->kind != TweenKind::SHAKE_ROTATION;
        if (speedBased && (!hasDistance || r->parent != kNoSlot || r->started)) {
            Warning(
                "SetSpeedBased only applies to a move, turn, scale or float tween that is not in a sequence "
                "and has not started: ignored");
        } else {
            r->speedBased = speedBased;
        }
    }
    return *this;
}

Tween& Tween::SetRealClock(bool realClock) {
    if (TweenRecord* r = Record()) r->realClock = realClock;
    return *this;
}

Tween& Tween::OnComplete(Callback step) {
    Tweens* tweens = Tweens::Find(owner_);
    // The step lives in the extras, so the handle is resolved first: without that check a stale
    // handle would overwrite the step of the tween now in its slot.
    if (tweens && tweens->Resolve(*this)) tweens->Extras(slot_).onComplete = std::move(step);
    return *this;
}

void Tween::Complete() {
    if (Tweens* t = Tweens::Find(owner_)) t->HandleComplete(*this);
}

void Tween::Kill() {
    if (Tweens* t = Tweens::Find(owner_)) t->HandleKill(*this);
}

bool Tween::IsRunning() const {
    return Record() != nullptr;
}

} // namespace engine
