#pragma once
// Internal to the Tweens facility: the pooled state of one tween, sequence or delayed call, and how
// each kind captures its start values and writes its value. Gameplay code uses Tween handles instead.
#include "platform/GameObject.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <vector>

namespace engine {

class Random;

enum class TweenKind : uint8_t {
    MOVE,
    LOCAL_MOVE, // whole position
    MOVE_AXIS,
    LOCAL_MOVE_AXIS, // one coordinate; the others are read live and left alone
    JUMP,
    LOCAL_JUMP,
    ROTATE,
    LOCAL_ROTATE, // towards a rotation, shortest arc
    ROTATE_EULER,
    LOCAL_ROTATE_EULER,
    SCALE,          // local scale
    SHAKE_ROTATION, // local rotation
    FLOAT,          // any float through a getter and a setter
    CALL,           // a delayed call: nothing to write, the completion is the point
    SEQUENCE,
};

enum class TweenState : uint8_t {
    FREE,   // in the free list
    ACTIVE, // running (or waiting out its delay)
    ENDED,  // completed or killed; the slot returns to the free list after the current update
};

inline constexpr uint32_t kNoSlot = std::numeric_limits<uint32_t>::max();

/// The random path of a rotation shake, drawn at start-up.
struct ShakePath {
    std::vector<glm::vec3> targets; // Euler degrees at the end of each segment; the last is the start
    std::vector<float> ends;        // seconds from the start at which each segment ends
    glm::vec3 startEuler{0.0f};
    glm::quat startRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct SequenceItem {
    enum class Kind : uint8_t { TWEEN, INTERVAL, CALLBACK };
    Kind kind = Kind::INTERVAL;
    bool reachedEnd = false; // last written at its end (completion ran for tweens and steps)
    bool completed = false;  // completion step ran
    double start = 0.0;      // timeline seconds
    double end = 0.0;
    uint32_t child = kNoSlot;
    uint32_t childGeneration = 0;
    Callback step;
};

struct SequenceTimeline {
    std::vector<SequenceItem> items; // cleared, never shrunk: a recycled sequence appends without allocating
};

// Laid out by use: the first 64 bytes are what every update reads, the next 64 what a float or move
// tween writes from; the rest lives in TweenExtras. Two cache lines per tween, walked in order, is
// what lets 10,000 tweens update well inside a millisecond.
struct alignas(64) TweenRecord {
    // --- read every update ---
    uint32_t generation = 1;
    uint32_t parent = kNoSlot; // the sequence that drives it
    uint32_t aux = kNoSlot;    // index of its ShakePath or SequenceTimeline
    int32_t loops = 1;
    float duration = 0.0f; // seconds per cycle (a speed until start-up when speedBased)
    float delay = 0.0f;
    TweenState state = TweenState::FREE;
    TweenKind kind = TweenKind::CALL;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::RESTART;
    bool hasTarget = false;
    bool started = false;
    bool relative = false;
    bool speedBased = false;
    bool realClock = false;
    bool inUpdate = false;          // being advanced right now (callbacks may reach it)
    bool completeRequested = false; // Complete() called while inUpdate
    bool fadeOut = true;
    uint8_t axis = 0;
    /// Seconds into the tween, loops included; negative while the delay runs (it starts at -delay).
    double position = 0.0;
    double inverseDuration = 0.0;    // 1 / duration once started (0 for a zero duration)
    const LifeToken* life = nullptr; // the target's, kept alive by TweenExtras::target

    // --- written from every update ---
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    InlineFunction<void(float), 16> setter;
    Transform* transform = nullptr; // the target's; read only while `life` says it is alive

    /// True once the target object of a tween that has one has been destroyed.
    bool TargetGone() const { return hasTarget && !life->alive; }

    /// Seconds from start to end over all cycles; infinity for endless loops.
    double FullDuration() const {
        if (loops < 0) return std::numeric_limits<double>::infinity();
        return static_cast<double>(duration) * static_cast<double>(loops < 1 ? 1 : loops);
    }
};
static_assert(sizeof(TweenRecord) == 128, "the per-frame part of a tween should stay two cache lines");

/// The parts of a tween that the update of a float tween never reads, kept apart so that the
/// per-frame walk over the records stays dense.
struct TweenExtras {
    Ref<GameObject> target; // holds the life token that TweenRecord::life points at
    glm::vec3 given{0.0f};  // the end value as given (an offset when relative)
    int32_t jumps = 1;
    float jumpHeight = 0.0f;
    float strength = 0.0f;
    float vibrato = 0.0f;
    float randomness = 0.0f;
    glm::quat givenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat toRotation{1.0f, 0.0f, 0.0f, 0.0f};
    InlineFunction<float(), 24> getter;
    Callback onComplete;
};

/// Captures the start values of a leaf tween and resolves relative ends and speed-based durations.
/// Shakes draw their path from `random` into `shake`.
void StartLeafTween(TweenRecord& tween, TweenExtras& extras, ShakePath* shake, Random& random);
/// Writes the value of a leaf tween at `position` seconds (loops included).
void ApplyLeafTween(TweenRecord& tween, const TweenExtras& extras, const ShakePath* shake, double position);
/// The cycle and eased fraction at `position`: the yoyo reversal and the ease applied.
inline float EasedFractionAt(const TweenRecord& r, double position) {
    const double d = r.duration;
    const int lastCycle = r.loops < 1 ? 0 : r.loops - 1;
    long cycle;
    float fraction;
    if (!(d > 0.0)) {
        cycle = r.loops < 0 ? 0 : lastCycle;
        fraction = 1.0f;
    } else {
        // No division in the update: the whole part of q is the cycle (position is never negative),
        // the rest the fraction of it. At an exact cycle boundary the product may land a hair
        // before it; both sides of a boundary are the same pose except for a restart, where either
        // is right for that instant.
        const double q = position * r.inverseDuration;
        cycle = static_cast<long>(q);
        fraction = static_cast<float>(q - static_cast<double>(cycle));
        if (r.loops >= 0 && cycle > lastCycle) {
            cycle = lastCycle;
            fraction = 1.0f;
        }
    }
    if (r.loopType == LoopType::YOYO && (cycle & 1)) fraction = 1.0f - fraction;
    return EvaluateEase(r.ease, fraction);
}

} // namespace engine
