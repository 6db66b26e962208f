// The Tweens factory functions: each takes a pooled record, fills in what the caller gave and returns
// its handle. Start values are not read here; a tween captures them at its first update.
#include "platform/tween/Tweens.h"

#include "platform/Log.h"

#include <cmath>
#include <string>

namespace engine {

namespace {

// Infinity, NaN and negative values become 0, which EasedFractionAt treats as a finished cycle, so
// the tween writes its last pose at its first update. For a tween made speed-based later, the
// figure checked here is the speed.
float CheckedDuration(float seconds, const char* what) {
    if (std::isfinite(seconds) && seconds >= 0.0f) return seconds;
    Warning(std::string(what) + " with a duration of " + std::to_string(seconds) +
            " s (must be 0 or more): it goes straight to its end");
    return 0.0f;
}

} // namespace

Tween Tweens::Move(Transform& target, const glm::vec3& to, float duration) {
    Tweens& s = Get();
    const uint32_t slot = s.Acquire(TweenKind::MOVE, &target);
    // Kept apart from the record's end value because SetRelative may still follow: start-up
    // decides whether this is a position or an offset.
    s.Extras(slot).given = to;
    s.At(slot).duration = CheckedDuration(duration, "move");
    return s.MakeHandle(slot);
}

Tween Tweens::LocalMove(Transform& target, const glm::vec3& to, float duration) {
    Tweens& s = Get();
    const uint32_t slot = s.Acquire(TweenKind::LOCAL_MOVE, &target);
    s.Extras(slot).given = to;
    s.At(slot).duration = CheckedDuration(duration, "local move");
    return s.MakeHandle(slot);
}

Tween Tweens::MoveAxis(Transform& target, int axis, float to, float duration) {
    Tweens& s = Get();
    const uint32_t slot = s.Acquire(TweenKind::MOVE_AXIS, &target);
    TweenRecord& r = s.At(slot);
    if (axis < 0 || axis > 2) {
        Warning("move of axis " + std::to_string(axis) + " (must be 0, 1 or 2): moving y instead");
        axis = 1;
    }
    r.axis = static_cast<uint8_t>(axis);
    // One coordinate needs one float: given.x holds it whichever axis is chosen, and start-up and
    // update use from.x and to.x the same way.
    s.Extras(slot).given.x = to;
    r.duration = CheckedDuration(duration, "axis move");
    return s.MakeHandle(slot);
}

Tween Tweens::LocalMoveAxis(Transform& target, int axis, float to, float duration) {
    Tween t = MoveAxis(target, axis, to, duration);
    // Changing the kind afterwards works because Acquire treats both kinds alike and the start
    // value is captured at the first update, by which time the new kind is in place.
    Get().At(t.slot_).kind = TweenKind::LOCAL_MOVE_AXIS;
    return t;
}

Tween Tweens::Jump(Transform& target, const glm::vec3& to, float jumpHeight, int jumps, float duration) {
    Tweens& s = Get();
    const uint32_t slot = s.Acquire(TweenKind::JUMP, &target);
    TweenRecord& r = s.At(slot);
    if (jumps < 1) {
        Warning("jump with " + std::to_string(jumps) + " jumps (must be 1 or more): making one");
        jumps = 1;
    }
    TweenExtras& x = s.Extras(slot);
    x.given = to;
    x.jumpHeight = jumpHeight;
    x.jumps = jumps;
    r.duration = CheckedDuration(duration, "jump");
    return s.MakeHandle(slot);
}

Tween Tweens::LocalJump(Transform& target, const glm::vec3& to, float jumpHeight, int jumps, float duration) {
    Tween t = Jump(target, to, jumpHeight, jumps, duration);
    Get().At(t.slot_).kind = TweenKind::LOCAL_JUMP;
    return t;
}

Tween Tweens::Rotate(Transform& target, const glm::quat& to, float duration) {
    Tweens& s = Get();
    const uint32_t slot = s.Acquire(TweenKind::ROTATE, &target);
    // Slerp and the product taken for a relative turn expect unit quaternions.
    s.Extras(slot).givenRotation = glm::normalize(to);
    s.At(slot).duration = CheckedDuration(duration, "rotation");
    return s.MakeHandle(slot);
}

Tween Tweens::LocalRotate(Transform& target, const glm::quat& to, float duration) {
    Tween t = Rotate(target, to, duration);
    Get().At(t.slot_).kind = TweenKind::LOCAL_ROTATE;
    return t;
}

// Unlike Rotate this keeps the angles as degrees per axis, so a relative turn of 720 makes two
// full turns, where a quaternion would hold no turn at all.
Tween Tweens::RotateEuler(Transform& target, const glm::vec3& degrees, float duration) {
    Tweens& s = Get();
    const uint32_t slot = s.Acquire(TweenKind::ROTATE_EULER, &target);
    s.Extras(slot).given = degrees;
    s.At(slot).duration = CheckedDuration(duration, "rotation");
    return s.MakeHandle(slot);
}

Tween Tweens::LocalRotateEuler(Transform& target, const glm::vec3& degrees, float duration) {
    Tween t = RotateEuler(target, degrees, duration);
    Get().At(t.slot_).kind = TweenKind::LOCAL_ROTATE_EULER;
    return t;
}

Tween Tweens::Scale(Transform& target, const glm::vec3& to, float duration) {
    Tweens& s = Get();
    const uint32_t slot = s.Acquire(TweenKind::SCALE, &target);
    s.Extras(slot).given = to;
    s.At(slot).duration = CheckedDuration(duration, "scale");
    return s.MakeHandle(slot);
}

Tween Tweens::ShakeRotation(Transform& target, float duration, float strength, float vibrato,
                            float randomness, bool fadeOut) {
    Tweens& s = Get();
    const uint32_t slot = s.Acquire(TweenKind::SHAKE_ROTATION, &target);
    TweenRecord& r = s.At(slot);
    r.duration = CheckedDuration(duration, "rotation shake");
    TweenExtras& x = s.Extras(slot);
    x.strength = strength;
    // BuildShake converts vibrato times duration to an int, which is undefined for NaN or
    // infinity. At 0 the shake still has its minimum of two segments.
    x.vibrato = std::isfinite(vibrato) && vibrato >= 0.0f ? vibrato : 0.0f;
    x.randomness = randomness;
    r.fadeOut = fadeOut;
    // ApplyShake turns the fraction back into seconds to find its segment, so a curved ease would
    // stretch some segments and squeeze others.
    r.ease = Ease::LINEAR;
    return s.MakeHandle(slot);
}

Tween Tweens::Float(GameObject* target, InlineFunction<float(), 24> getter,
                    InlineFunction<void(float), 16> setter, float to, float duration) {
    Tweens& s = Get();
    // Without a target hasTarget stays false: no destroyed object can end the tween early, and
    // ApplyAt takes its direct path.
    const uint32_t slot = s.Acquire(TweenKind::FLOAT, target ? &target->transform() : nullptr);
    TweenRecord& r = s.At(slot);
    if (!setter) {
        Warning("float tween without a setter: it only waits");
        // That direct path calls the setter without testing it, so there must be one.
        setter = [](float) {};
    }
    s.Extras(slot).getter = std::move(getter);
    r.setter = std::move(setter);
    s.Extras(slot).given.x = to;
    r.duration = CheckedDuration(duration, "float tween");
    return s.MakeHandle(slot);
}

Tween Tweens::DelayedCall(float delay, Callback step, bool realClock) {
    Tweens& s = Get();
    const uint32_t slot = s.Acquire(TweenKind::CALL, nullptr);
    TweenRecord& r = s.At(slot);
    // The wait is stored as the duration, not as the delay. A call of 2 s therefore reaches its
    // full duration at position 2, and the ordinary completion runs the step. A SetDelay on the
    // handle adds to this wait.
    r.duration = CheckedDuration(delay, "delayed call");
    r.ease = Ease::LINEAR;
    r.realClock = realClock;
    s.Extras(slot).onComplete = std::move(step);
    return s.MakeHandle(slot);
}

Sequence Tweens::NewSequence() {
    Tweens& s = Get();
    const uint32_t slot = s.Acquire(TweenKind::SEQUENCE, nullptr);
    TweenRecord& r = s.At(slot);
    r.ease = kDefaultSequenceEase;
    // The timeline is taken now rather than at start-up because Append writes to it before the
    // first update. A recycled one comes from Release with its items cleared. The duration starts
    // at 0 and grows as items are appended, so an empty sequence completes at its first update.
    if (!s.freeTimelines_.empty()) {
        r.aux = s.freeTimelines_.back();
        s.freeTimelines_.pop_back();
    } else {
        r.aux = static_cast<uint32_t>(s.timelines_.size());
        s.timelines_.push_back(std::make_unique<SequenceTimeline>());
    }
    return Sequence(slot, r.generation, s.serial_);
}

} // namespace engine
