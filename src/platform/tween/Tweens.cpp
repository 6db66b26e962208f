/*
 * Owns the pool of tweens and advances it through a frame hook on the App. Acquire takes a slot
 * and lists it in active_; Update walks that list, Advance moves a record's clock and ApplyAt
 * writes the value, with a sequence driving its children by its own timeline. End marks a record
 * and may run its step, but Release waits until the walk is over, since steps can kill or make
 * tweens during it. A handle matches by slot, generation and owner serial, so End makes it stale
 * at once.
 */
#include "platform/tween/Tweens.h"

#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace engine {

namespace {

// Starts at 1 because owner 0 marks a handle that no facility made.
uint32_t gNextSerial = 1;
// The facility of the running App (one App, so at most one); spares factories and handles a
// type-keyed look-up on every call.
Tweens* gInstance = nullptr;

// Skips 0 on wrap-around, as generation 0 means no tween.
uint32_t NextGeneration(uint32_t g) {
    return g + 1 == 0 ? 1 : g + 1;
}

} // namespace

Tweens::Tweens(App& app) : app_(app), serial_(gNextSerial++) {
    app.AddHook(FramePhase::TWEENS, [this](float scaledDt, float realDt) { Update(scaledDt, realDt); });
    active_.reserve(kChunkSize);
    free_.reserve(kChunkSize);
    endedThisUpdate_.reserve(kChunkSize);
    // Camera and hit shakes overlap in a busy fight: paths for a few at once, each long enough for a
    // shake of a second at a high vibrato, so a new peak of them does not reach the heap mid-fight.
    constexpr uint32_t kWarmShakes = 8;
    constexpr size_t kWarmSegments = 48;
    freeShakes_.reserve(kWarmShakes);
    for (uint32_t i = 0; i < kWarmShakes; ++i) {
        auto path = std::make_unique<ShakePath>();
        path->targets.reserve(kWarmSegments);
        path->ends.reserve(kWarmSegments);
        shakes_.push_back(std::move(path));
        freeShakes_.push_back(kWarmShakes - 1 - i); // handed out from the back: path 0 first
    }
    // Sequences (panel entrances, reward counts) run a few at a time with a handful of steps each:
    // timelines for them up front, so the first sequence of a run does not reach the heap.
    constexpr uint32_t kWarmTimelines = 8;
    constexpr size_t kWarmItems = 8;
    timelines_.reserve(kWarmTimelines);
    freeTimelines_.reserve(kWarmTimelines);
    for (uint32_t i = 0; i < kWarmTimelines; ++i) {
        auto timeline = std::make_unique<SequenceTimeline>();
        timeline->items.reserve(kWarmItems);
        timelines_.push_back(std::move(timeline));
        freeTimelines_.push_back(kWarmTimelines - 1 - i);
    }
    gInstance = this;
}

Tweens::~Tweens() {
    if (gInstance == this) gInstance = nullptr;
}

Tweens& Tweens::Get() {
    return gInstance ? *gInstance : App::Get().Service<Tweens>();
}

// The serial is compared so that a handle kept from an earlier App finds nothing here, instead of
// reaching into the slots of the running one.
Tweens* Tweens::Find(uint32_t owner) {
    return gInstance && owner != 0 && gInstance->serial_ == owner ? gInstance : nullptr;
}

TweenRecord* Tweens::Resolve(const Tween& handle) {
    if (handle.generation_ == 0 || handle.slot_ >= slotCount_) return nullptr;
    TweenRecord& r = At(handle.slot_);
    if (r.generation != handle.generation_ || r.state != TweenState::ACTIVE) return nullptr;
    return &r;
}

Tween Tweens::MakeHandle(uint32_t slot) {
    return Tween(slot, At(slot).generation, serial_);
}

uint32_t Tweens::Acquire(TweenKind kind, Transform* target) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        // The chunks so far are used up. Records and extras grow in step, chunk by chunk, so
        // existing ones never move and references such as r in Advance hold while a step makes new
        // tweens.
        if (slotCount_ % kChunkSize == 0) {
            chunks_.push_back(std::make_unique<TweenRecord[]>(kChunkSize));
            extraChunks_.push_back(std::make_unique<TweenExtras[]>(kChunkSize));
        }
        slot = slotCount_++;
    }
    TweenRecord& r = At(slot);
    const uint32_t generation = r.generation;
    // Clears what the last user left, apart from the generation: starting that over would let old
    // handles match again.
    r = TweenRecord{};
    r.generation = generation;
    r.state = TweenState::ACTIVE;
    r.kind = kind;
    TweenExtras& x = Extras(slot);
    x = TweenExtras{};
    if (target) {
        r.hasTarget = true;
        r.transform = target;
        x.target = Ref<GameObject>(&target->gameObject());
        r.life = x.target.Get()->lifeToken().get();
    }
    active_.push_back(slot);
    return slot;
}

// Returns the slot and the shake path or timeline it borrowed. The callables are reset here so
// that what they captured is let go now rather than when the slot is next used. End has already
// raised the generation.
void Tweens::Release(uint32_t slot) {
    TweenRecord& r = At(slot);
    if (r.kind == TweenKind::SHAKE_ROTATION && r.aux != kNoSlot) freeShakes_.push_back(r.aux);
    if (r.kind == TweenKind::SEQUENCE && r.aux != kNoSlot) {
        timelines_[r.aux]->items.clear();
        freeTimelines_.push_back(r.aux);
    }
    r.aux = kNoSlot;
    r.state = TweenState::FREE;
    r.setter.Reset();
    TweenExtras& x = Extras(slot);
    x.target.Reset();
    x.getter.Reset();
    x.onComplete.Reset();
    free_.push_back(slot);
}

// --- the frame -------------------------------------------------------------------------------

void Tweens::Update(float scaledDt, float realDt) {
    updating_ = true;
    // Tweens made from here on (by completion steps) wait for the next frame: only the ones that
    // existed when the update began are walked.
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        // Read by index on each turn, because a step may add to active_ and make it reallocate.
        const uint32_t slot = active_[i];
        const TweenRecord& r = At(slot);
        // A child still listed from before it was appended is skipped, or both this loop and its
        // sequence would advance it.
        if (r.state != TweenState::ACTIVE || r.parent != kNoSlot) continue;
        Advance(slot, r.realClock ? realDt : scaledDt);
    }
    updating_ = false;

    if (needsCompaction_) {
        needsCompaction_ = false;
        size_t kept = 0;
        for (const uint32_t slot : active_) {
            const TweenRecord& r = At(slot);
            if (r.state == TweenState::ACTIVE && r.parent == kNoSlot) active_[kept++] = slot;
        }
        active_.resize(kept);
    }
    // Done last, so that no slot is handed out again while the walk or a step still refers to it.
    for (const uint32_t slot : endedThisUpdate_)
        Release(slot);
    endedThisUpdate_.clear();
}

void Tweens::Advance(uint32_t slot, float dt) {
    TweenRecord& r = At(slot);
    if (r.TargetGone()) {
        End(slot, false);
        return;
    }
    // With position at -0.01, a frame of 0.03 gives 0.02, so the tween begins 0.02 s in and no
    // time is lost after a delay.
    r.position += dt;
    if (!r.started) {
        if (r.position < 0.0) return; // still in its delay; what passes beyond it counts
        Start(slot);
    }
    const double full = r.FullDuration();
    const bool reached = r.position >= full;
    if (reached) r.position = full;
    // While this is set, a Complete from a setter or step only leaves a request, which keeps
    // CompleteNow from writing the value in the middle of this write.
    r.inUpdate = true;
    ApplyAt(slot, r.position);
    r.inUpdate = false;
    if (r.state != TweenState::ACTIVE) return; // a step it ran killed or completed it
    if (r.completeRequested)
        CompleteNow(slot);
    else if (reached)
        End(slot, true);
}

void Tweens::Start(uint32_t slot) {
    TweenRecord& r = At(slot);
    if (r.kind == TweenKind::SEQUENCE) {
        r.started = true;
        return;
    }
    ShakePath* shake = nullptr;
    if (r.kind == TweenKind::SHAKE_ROTATION) {
        if (r.aux == kNoSlot) {
            if (!freeShakes_.empty()) {
                r.aux = freeShakes_.back();
                freeShakes_.pop_back();
            } else {
                r.aux = static_cast<uint32_t>(shakes_.size());
                shakes_.push_back(std::make_unique<ShakePath>());
            }
        }
        shake = shakes_[r.aux].get();
    }
    StartLeafTween(r, Extras(slot), shake, app_.random());
    // Worked out after StartLeafTween, which may have turned a speed into the real duration.
    r.inverseDuration = r.duration > 0.0f ? 1.0 / static_cast<double>(r.duration) : 0.0;
}

void Tweens::ApplyAt(uint32_t slot, double position) {
    TweenRecord& r = At(slot);
    if (r.kind == TweenKind::FLOAT && !r.hasTarget) {
        // The bulk case (fills, volumes, counters) straight through, without the per-kind dispatch.
        const float e = EasedFractionAt(r, position);
        r.setter(e == 1.0f ? r.to.x : r.from.x + (r.to.x - r.from.x) * e);
    } else if (r.kind == TweenKind::SEQUENCE) {
        AdvanceSequence(slot, position);
    } else {
        ApplyLeafTween(r, Extras(slot), r.kind == TweenKind::SHAKE_ROTATION ? shakes_[r.aux].get() : nullptr,
                       position);
    }
}

// Maps the position through the sequence's ease to a timeline time t and brings the items up to
// it. In one long frame t may pass several items; they are handled in order, so an earlier one is
// at its end before a later one captures its start values. A step cannot make the items
// reallocate, since Append refuses a sequence that has started.
void Tweens::AdvanceSequence(uint32_t slot, double position) {
    TweenRecord& seq = At(slot);
    SequenceTimeline& timeline = *timelines_[seq.aux];
    const double total = seq.duration;
    // At the end every item is taken to its end, whatever the rounding of the summed item lengths.
    double t = std::numeric_limits<double>::infinity();
    // For a 4 s sequence at 1 s, an ease that gives 0.4 there sets t to 1.6. A total of 0 fails
    // this test, which avoids the division.
    if (position < total)
        t = static_cast<double>(EvaluateEase(seq.ease, static_cast<float>(position / total))) * total;

    for (size_t k = 0; k < timeline.items.size(); ++k) {
        SequenceItem& item = timeline.items[k];
        // Skips items not yet reached and items already finished. If the ease brings t back below
        // an end, the item is handled again, but its completed flag keeps the step from repeating.
        if (t < item.start || (item.reachedEnd && t >= item.end)) continue;
        const bool atEnd = t >= item.end;
        switch (item.kind) {
        case SequenceItem::Kind::INTERVAL:
            item.reachedEnd = atEnd;
            break;
        case SequenceItem::Kind::CALLBACK:
            item.reachedEnd = true;
            if (!item.completed) {
                item.completed = true;
                if (item.step) item.step();
                if (seq.state != TweenState::ACTIVE) return;
            }
            break;
        case SequenceItem::Kind::TWEEN: {
            TweenRecord& child = At(item.child);
            // The generation shows whether the slot still holds the child or has been given up,
            // and perhaps reused, since.
            if (child.generation != item.childGeneration || child.state != TweenState::ACTIVE) {
                item.reachedEnd = item.completed = true; // killed on its own
                break;
            }
            if (child.TargetGone()) {
                End(item.child, false);
                item.reachedEnd = item.completed = true;
                break;
            }
            // An item from 2 to 3.5 whose child has a delay of 0.5 gives 0.5 at t = 3. The min
            // keeps an infinite t within the item.
            const double local = std::min(t, item.end) - item.start - static_cast<double>(child.delay);
            if (local < 0.0 && !child.started) break; // still inside the child's own delay
            if (!child.started) Start(item.child);
            const double p = std::clamp(local, 0.0, child.FullDuration());
            child.inUpdate = true;
            // At the end the exact full duration is passed, as subtracting the start and delay may
            // land a hair short of it.
            ApplyAt(item.child, atEnd ? child.FullDuration() : p);
            child.inUpdate = false;
            if (seq.state != TweenState::ACTIVE) return;
            item.reachedEnd = atEnd;
            if (atEnd && !item.completed) {
                item.completed = true;
                if (Callback& childStep = Extras(item.child).onComplete) {
                    Callback step = std::move(childStep);
                    step();
                    if (seq.state != TweenState::ACTIVE) return;
                }
            }
            break;
        }
        }
    }
}

void Tweens::CompleteNow(uint32_t slot) {
    TweenRecord& r = At(slot);
    if (r.state != TweenState::ACTIVE) return;
    if (r.inUpdate) {
        r.completeRequested = true; // finished by Advance once the step that asked has returned
        return;
    }
    r.completeRequested = false;
    if (r.TargetGone()) {
        End(slot, false);
        return;
    }
    // Completing during the delay still needs the start values, and relative ends and speeds are
    // resolved there.
    if (!r.started) Start(slot);
    if (r.loops < 0) {
        // An endless tween completes at the end of the cycle it is in.
        const double d = r.duration;
        // At 2.5 s with 1 s cycles, floor gives 2 and loops becomes 3, so it finishes at 3 s. A
        // yoyo thus stops at whichever side that cycle leads to.
        r.loops = d > 0.0 ? static_cast<int>(std::floor(std::max(0.0, r.position) / d)) + 1 : 1;
    }
    r.position = r.FullDuration();
    r.inUpdate = true;
    ApplyAt(slot, r.position);
    r.inUpdate = false;
    if (r.state == TweenState::ACTIVE) End(slot, true);
}

void Tweens::End(uint32_t slot, bool runCompletion) {
    TweenRecord& r = At(slot);
    if (r.state != TweenState::ACTIVE) return;
    // State and generation change before the step runs, so inside it the handle reads as not
    // running and a second Complete or Kill does nothing. For a tween ended outside an update, the
    // slot waits in endedThisUpdate_ until the next update finishes.
    r.state = TweenState::ENDED;
    r.generation = NextGeneration(r.generation);
    endedThisUpdate_.push_back(slot);
    needsCompaction_ = true;
    if (r.kind == TweenKind::SEQUENCE && r.aux != kNoSlot) {
        for (const SequenceItem& item : timelines_[r.aux]->items) {
            if (item.kind == SequenceItem::Kind::TWEEN && At(item.child).generation == item.childGeneration) {
                // Children end without their steps here: AdvanceSequence runs a child's step when
                // the timeline reaches its end.
                End(item.child, false);
            }
        }
    }
    Callback& onComplete = Extras(slot).onComplete;
    if (runCompletion && onComplete) {
        // Moved out first: the step may make tweens, and the record's own step must not run twice.
        Callback step = std::move(onComplete);
        step();
    }
}

// --- handles -----------------------------------------------------------------------------------

void Tweens::HandleComplete(const Tween& handle) {
    TweenRecord* r = Resolve(handle);
    if (!r) return;
    if (r->parent != kNoSlot) {
        Warning("Complete on a tween inside a sequence does nothing: complete the sequence instead");
        return;
    }
    CompleteNow(handle.slot_);
}

// A child in a sequence can be killed alone: its stretch of the timeline stays, and the sequence
// plays on through it.
void Tweens::HandleKill(const Tween& handle) {
    if (Resolve(handle)) End(handle.slot_, false);
}

void Tweens::Append(const Sequence& sequence, SequenceItem item, const Tween* child) {
    TweenRecord* seq = Resolve(sequence);
    TweenRecord* c = child ? Resolve(*child) : nullptr;
    if (!seq) {
        Warning("appending to a sequence that has ended: the item is dropped");
        if (c) End(child->slot_, false);
        return;
    }
    if (seq->started) {
        Warning("appending to a sequence that has already started: the item is dropped");
        if (c) End(child->slot_, false);
        return;
    }
    // An interval carries its length in end until the lines below turn that into a time on the
    // timeline.
    const double length = item.kind == SequenceItem::Kind::INTERVAL ? item.end : 0.0;
    item.start = seq->duration;
    item.end = item.start + length;
    if (child) {
        if (!c) {
            Warning("appending a tween that has ended to a sequence: ignored");
            return;
        }
        if (c == seq || c->parent != kNoSlot || c->started) {
            Warning("a tween can join one sequence only, and only before it has started: ignored");
            return;
        }
        if (c->loops < 0) {
            Warning("a tween with endless loops cannot go in a sequence: it plays one cycle");
            c->loops = 1;
        }
        if (c->speedBased) {
            Warning("a speed-based tween cannot go in a sequence: its speed is taken as its duration");
            c->speedBased = false;
        }
        c->parent = sequence.slot_;
        needsCompaction_ = true;
        item.child = child->slot_;
        item.childGeneration = child->generation_;
        // A child with a delay of 0.2 and two cycles of 0.5, appended at 1.6, takes 1.6 to 2.8,
        // and 2.8 becomes the start of the next item. The setters for loops and delay refuse a
        // child from here on, which keeps this length true.
        item.end = item.start + static_cast<double>(c->delay) + c->FullDuration();
    }
    seq->duration = static_cast<float>(item.end);
    timelines_[seq->aux]->items.push_back(std::move(item));
}

// --- the whole set -----------------------------------------------------------------------------

int Tweens::KillTweensOf(GameObject& object) {
    Tweens& s = Get();
    int killed = 0;
    for (size_t i = 0; i < s.active_.size(); ++i) {
        const uint32_t slot = s.active_[i];
        const TweenRecord& r = s.At(slot);
        // Tweens inside a sequence are left running and not counted, even when they move this
        // object. A sequence has no target, so it is passed over too.
        if (r.state == TweenState::ACTIVE && r.parent == kNoSlot && r.hasTarget &&
            s.Extras(slot).target.Get() == &object) {
            s.End(slot, false);
            ++killed;
        }
    }
    return killed;
}

// Children need no call of their own, since End on a sequence reaches them. No completion steps
// run.
void Tweens::KillAll() {
    Tweens& s = Get();
    for (size_t i = 0; i < s.active_.size(); ++i) {
        const uint32_t slot = s.active_[i];
        if (s.At(slot).parent == kNoSlot) s.End(slot, false);
    }
}

// A sequence counts as one, whatever it holds, and a tween still in its delay counts too.
int Tweens::RunningCount() {
    Tweens& s = Get();
    int n = 0;
    for (const uint32_t slot : s.active_) {
        const TweenRecord& r = s.At(slot);
        if (r.state == TweenState::ACTIVE && r.parent == kNoSlot) ++n;
    }
    return n;
}

} // namespace engine
