#pragma once
// The tween facility: timed movements of transforms and floats, sequences and delayed calls.
//
//   Tweens::Move(transform(), target, 0.3f).SetEase(Ease::IN_BACK).OnComplete([this] { Arrived(); });
//   Tweens::Jump(stack->transform(), landing, 1.0f, 1, 0.2f).OnComplete(...);
//   Tweens::DelayedCall(0.6f, [this] { speed = 3; }, /*realClock*/ true);
//
// Update rules (all deterministic, on the main thread):
// - Tweens advance once per frame in the TWEENS phase (after Update and the timed routines, before
//   LateUpdate), by the scaled frame time, or by the real frame time for tweens on the real clock.
// - A tween made before the tween update of a frame (in Update, a contact, a routine) advances in that
//   same frame's update by the whole frame time. A tween made DURING the tween update (in a completion
//   step, a sequence step or a float setter) first advances in the next frame's update; the time left
//   over by the tween that completed is not carried into it. Tweens advance in the order they were made.
// - A tween captures its start values on its first update after its delay, not when it is made.
// - Completion steps run inside the tween update, right after the tween's final value is written.
// - A tween whose target object has been destroyed is killed silently at its next update.
// - A tween of duration 0 goes to its end at its first update.
// - Deactivating the target object does not pause its tweens (only timed routines stop with it).
// - Tweens that name no ease use kDefaultEase (out-quad); sequences and delayed calls are linear.
//
// Memory: tweens, sequences and shake paths live in pools that keep their storage, and handles carry a
// generation, so making, running and ending tweens allocates nothing once the pools are warm.
#include "platform/App.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenRecord.h"

#include <memory>
#include <vector>

namespace engine {

class Tweens : public Service {
public:
    explicit Tweens(App& app);
    ~Tweens() override;

    // --- moves (world or local position) ------------------------------------------------------
    /// Moves the world position to `to` in `duration` seconds.
    static Tween Move(Transform& target, const glm::vec3& to, float duration);
    static Tween LocalMove(Transform& target, const glm::vec3& to, float duration);
    /// Moves one world coordinate (0 x, 1 y, 2 z); the other two are read live each update and kept.
    static Tween MoveAxis(Transform& target, int axis, float to, float duration);
    static Tween LocalMoveAxis(Transform& target, int axis, float to, float duration);
    static Tween MoveX(Transform& t, float to, float d) { return MoveAxis(t, 0, to, d); }
    static Tween MoveY(Transform& t, float to, float d) { return MoveAxis(t, 1, to, d); }
    static Tween MoveZ(Transform& t, float to, float d) { return MoveAxis(t, 2, to, d); }
    static Tween LocalMoveX(Transform& t, float to, float d) { return LocalMoveAxis(t, 0, to, d); }
    static Tween LocalMoveY(Transform& t, float to, float d) { return LocalMoveAxis(t, 1, to, d); }
    static Tween LocalMoveZ(Transform& t, float to, float d) { return LocalMoveAxis(t, 2, to, d); }

    /// Moves in a straight line to `to` while `jumps` parabolic hops, each peaking `jumpHeight` above
    /// its baseline, are added to the height; ends exactly at `to`.
    static Tween Jump(Transform& target, const glm::vec3& to, float jumpHeight, int jumps, float duration);
    static Tween LocalJump(Transform& target, const glm::vec3& to, float jumpHeight, int jumps,
                           float duration);

    // --- rotations and scale ------------------------------------------------------------------
    /// Turns towards a rotation along the shortest arc.
    static Tween Rotate(Transform& target, const glm::quat& to, float duration);
    static Tween LocalRotate(Transform& target, const glm::quat& to, float duration);
    /// Turns towards Euler angles in degrees; each axis takes its shorter way (change within ±180).
    static Tween RotateEuler(Transform& target, const glm::vec3& degrees, float duration);
    static Tween LocalRotateEuler(Transform& target, const glm::vec3& degrees, float duration);
    /// Changes the local scale.
    static Tween Scale(Transform& target, const glm::vec3& to, float duration);
    static Tween Scale(Transform& target, float to, float duration) {
        return Scale(target, glm::vec3(to), duration);
    }
    /// Shakes the local rotation and ends exactly on the start rotation: `strength` degrees on every
    /// axis, `vibrato` segments per second (at least 2 segments), `randomness` degrees of spread.
    static Tween ShakeRotation(Transform& target, float duration, float strength = 90.0f,
                               float vibrato = 10.0f, float randomness = 90.0f, bool fadeOut = true);

    // --- any float ----------------------------------------------------------------------------
    /// Tweens a float read through `getter` at start-up and written through `setter` (a camera's field
    /// of view, a fill amount, a volume). With a `target` object the tween dies with it; without one
    /// the setter's captures must outlive the tween (or kill it first). The setter may capture up to
    /// 16 bytes (two pointers) and the getter 24; point at a bigger state instead.
    static Tween Float(GameObject* target, InlineFunction<float(), 24> getter,
                       InlineFunction<void(float), 16> setter, float to, float duration);

    // --- delayed calls and sequences ----------------------------------------------------------
    /// Runs `step` during the tween update of the first frame in which `delay` seconds have passed on
    /// the scaled clock, or on the real clock when `realClock`. A delay of 0 runs at the next update.
    static Tween DelayedCall(float delay, Callback step, bool realClock = false);
    /// An empty sequence; see Sequence.h.
    static Sequence NewSequence();

    // --- the whole set ------------------------------------------------------------------------
    /// Kills every tween whose target is `object` (no completion steps). Returns how many.
    static int KillTweensOf(GameObject& object);
    /// Kills every tween (no completion steps).
    static void KillAll();
    /// Tweens, sequences and delayed calls running now (those inside sequences not counted).
    static int RunningCount();

    /// Advances every tween by one frame; the App calls it through the TWEENS hook.
    void Update(float scaledDt, float realDt);

private:
    friend class Tween;
    friend class Sequence;

    static Tweens& Get();
    /// The facility a handle belongs to, or nullptr when it is gone (the App it was made in ended).
    static Tweens* Find(uint32_t owner);

    TweenRecord& At(uint32_t slot) { return chunks_[slot >> kChunkShift][slot & kChunkMask]; }
    TweenExtras& Extras(uint32_t slot) { return extraChunks_[slot >> kChunkShift][slot & kChunkMask]; }
    TweenRecord* Resolve(const Tween& handle);
    Tween MakeHandle(uint32_t slot);
    uint32_t Acquire(TweenKind kind, Transform* target);

    void Advance(uint32_t slot, float dt);
    /// Writes the state at `position`; for sequences this walks the timeline (and may run steps).
    void ApplyAt(uint32_t slot, double position);
    void Start(uint32_t slot);
    void AdvanceSequence(uint32_t slot, double position);
    void CompleteNow(uint32_t slot);
    void End(uint32_t slot, bool runCompletion);
    void Release(uint32_t slot);

    void HandleComplete(const Tween& handle);
    void HandleKill(const Tween& handle);
    void Append(const Sequence& sequence, SequenceItem item, const Tween* child);

    static constexpr uint32_t kChunkShift = 8;
    static constexpr uint32_t kChunkSize = 1u << kChunkShift;
    static constexpr uint32_t kChunkMask = kChunkSize - 1;

    App& app_;
    uint32_t serial_;
    // Fixed-size chunks keep every record at one address while the pool grows, so a record stays
    // valid while the steps that it runs make new tweens.
    std::vector<std::unique_ptr<TweenRecord[]>> chunks_;
    std::vector<std::unique_ptr<TweenExtras[]>> extraChunks_; // same slots as chunks_
    uint32_t slotCount_ = 0;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> endedThisUpdate_; // back to free_ once no update walks them any more
    std::vector<uint32_t> active_;          // root tweens in the order they were made
    std::vector<std::unique_ptr<ShakePath>> shakes_;
    std::vector<uint32_t> freeShakes_;
    std::vector<std::unique_ptr<SequenceTimeline>> timelines_;
    std::vector<uint32_t> freeTimelines_;
    bool updating_ = false;
    bool needsCompaction_ = false; // a tween ended or joined a sequence since the last compaction
};

} // namespace engine
