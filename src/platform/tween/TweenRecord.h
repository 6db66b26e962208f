#pragma once
// Internal to the Tweens facility: the pooled state of one tween, sequence or delayed call, and how
// each kind captures its start values and writes its value. Gameplay code uses Tween handles instead.
#include "platform/GameObject.h"
#include "platform/tween/Tween.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <vector>

namespace engine {

class Random;

enum class TweenKind : uint8_t {
    MOVE, LOCAL_MOVE,          // whole position
    MOVE_AXIS, LOCAL_MOVE_AXIS, // one coordinate; the others are read live and left alone
    JUMP, LOCAL_JUMP,
    ROTATE, LOCAL_ROTATE,      // towards a rotation, shortest arc
    ROTATE_EULER, LOCAL_ROTATE_EULER,
    SCALE,                     // local scale
    SHAKE_ROTATION,            // local rotation
    FLOAT,                     // any float through a getter and a setter
    CALL,                      // a delayed call: nothing to write, the completion is the point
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

struct TweenRecord {
    uint32_t generation = 1;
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
    int loops = 1;
    int jumps = 1;
    float duration = 0.0f; // seconds per cycle (a speed until start-up when speedBased)
    float delay = 0.0f;
    double delayElapsed = 0.0;
    double position = 0.0; // seconds into the tween, loops included, delay excluded
    uint32_t parent = kNoSlot; // the sequence that drives it
    uint32_t aux = kNoSlot;    // index of its ShakePath or SequenceTimeline

    Ref<GameObject> target;
    glm::vec3 given{0.0f}; // the end value as given (an offset when relative)
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    glm::quat givenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat toRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float jumpHeight = 0.0f;
    float strength = 0.0f;
    float vibrato = 0.0f;
    float randomness = 0.0f;

    InlineFunction<float()> getter;
    InlineFunction<void(float)> setter;
    Callback onComplete;

    /// Seconds from start to end over all cycles; infinity for endless loops.
    double FullDuration() const {
        if (loops < 0) return std::numeric_limits<double>::infinity();
        return static_cast<double>(duration) * static_cast<double>(loops < 1 ? 1 : loops);
    }
};

/// Captures the start values of a leaf tween and resolves relative ends and speed-based durations.
/// Shakes draw their path from `random` into `shake`.
void StartLeafTween(TweenRecord& tween, ShakePath* shake, Random& random);
/// Writes the value of a leaf tween at `position` seconds (loops included).
void ApplyLeafTween(TweenRecord& tween, const ShakePath* shake, double position);
/// The cycle and eased fraction at `position`: the yoyo reversal and the ease applied.
float EasedFractionAt(const TweenRecord& tween, double position);

} // namespace engine
