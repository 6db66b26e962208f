/*
 * Keeps timed routines in a pool of reusable records and runs their steps from a frame hook. Start
 * fills a record and appends its slot to order_; Update walks that list, runs or drops what is
 * ready, then returns finished slots to free_. A Routine handle holds slot, generation and pool
 * serial, and finds its record again only if all three still match. The free functions and handles
 * reach the pool through gInstance.
 */
#include "platform/tween/Routines.h"

#include "platform/Log.h"

#include <cmath>
#include <string>

namespace engine {

namespace {
// Starts at 1 because a handle with owner 0 belongs to no pool. A new serial per pool keeps
// handles from an earlier pool from matching records in a later one.
uint32_t gNextSerial = 1;
Routines* gInstance = nullptr; // the running App's, as for Tweens
// Skips 0 on wrap-around, since 0 marks an empty handle.
uint32_t NextGeneration(uint32_t g) {
    return g + 1 == 0 ? 1 : g + 1;
}
} // namespace

Routines::Routines(App& app) : app_(app), serial_(gNextSerial++) {
    // Room for the routines a level keeps waiting at its busiest (effects hidden after a delay), so
    // the first busy moment of a run does not grow the lists.
    constexpr size_t kRoom = 64;
    records_.reserve(kRoom);
    free_.reserve(kRoom);
    order_.reserve(kRoom);
    app.AddHook(FramePhase::ROUTINES, [this](float, float) { Update(); });
    gInstance = this;
}

Routines::~Routines() {
    // A pool constructed later may have taken over the pointer, which must then stay.
    if (gInstance == this) gInstance = nullptr;
}

Routines* Routines::Find(uint32_t owner) {
    return gInstance && owner != 0 && gInstance->serial_ == owner ? gInstance : nullptr;
}

// The pointer is into records_, so it holds only until a Start grows the vector.
Routines::Record* Routines::Resolve(uint32_t slot, uint32_t generation) {
    if (generation == 0 || slot >= records_.size()) return nullptr;
    Record& r = records_[slot];
    return r.waiting && r.generation == generation ? &r : nullptr;
}

Routine Routines::Start(Component& owner, float waitSeconds, Callback step) {
    GameObject& object = owner.gameObject();
    if (!object.activeInHierarchy() || object.isDestroying()) {
        Warning("routine started on a component of '" + object.name +
                "', which is inactive or being destroyed: it will not run");
        return Routine();
    }
    if (!std::isfinite(waitSeconds) || waitSeconds < 0.0f) {
        Warning("routine wait of " + std::to_string(waitSeconds) + " s (must be 0 or more): waiting 0");
        waitSeconds = 0.0f;
    }
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(records_.size());
        records_.emplace_back();
    }
    Record& r = records_[slot];
    r.owner = Ref<Component>(&owner);
    // Remembered so that Update can tell if the object was switched off and on again between two
    // updates.
    r.deactivationCount = object.deactivationCount();
    r.waiting = true;
    r.startTime = app_.time().time;
    r.dueTime = r.startTime + static_cast<double>(waitSeconds);
    r.step = std::move(step);
    order_.push_back(slot);
    return Routine(slot, r.generation, serial_);
}

// Raising the generation makes existing handles stale. The slot stays in order_ and is not freed
// here: reusing it before Update's sweep would list it twice.
void Routines::Finish(uint32_t slot) {
    Record& r = records_[slot];
    r.waiting = false;
    r.generation = NextGeneration(r.generation);
    r.owner.Reset();
    r.step.Reset();
}

int Routines::StopAll(const Component& owner) {
    int stopped = 0;
    for (const uint32_t slot : order_) {
        Record& r = records_[slot];
        if (r.waiting && r.owner.Get() == &owner) {
            Finish(slot);
            ++stopped;
        }
    }
    return stopped;
}

int Routines::RunningCount() const {
    int n = 0;
    // Stopped routines remain listed until the next sweep, hence the check.
    for (const uint32_t slot : order_)
        n += records_[slot].waiting ? 1 : 0;
    return n;
}

void Routines::Update() {
    const Clock& clock = app_.time();
    // Steps may append to order_ while the loop runs. The fixed count leaves those for a later
    // frame, and indexing survives a reallocation.
    const size_t count = order_.size();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t slot = order_[i];
        Record& r = records_[slot];
        if (!r.waiting) continue;
        const Component* owner = r.owner.Get();
        const bool stopped = !owner || !owner->gameObject().activeInHierarchy() ||
                             owner->gameObject().deactivationCount() != r.deactivationCount;
        if (stopped) {
            Finish(slot);
            continue;
        }
        // The first test matters for a wait of 0, where both times are equal and the step would
        // otherwise run at once. Started at 2.0 with a wait of 0.5, a routine is passed over at
        // 2.4 and runs at 2.6.
        if (clock.time <= r.startTime || clock.time < r.dueTime) continue;
        // Moved out first: the step may start routines, which can move the records.
        Callback step = std::move(r.step);
        // Finished before the call, so within its own step the routine reads as not running and
        // stopping it does nothing.
        Finish(slot);
        step();
    }
    // Compacts in place, keeping the starting order, and frees the slots of routines that ran or
    // were stopped since the last sweep.
    size_t kept = 0;
    for (const uint32_t slot : order_) {
        if (records_[slot].waiting)
            order_[kept++] = slot;
        else
            free_.push_back(slot);
    }
    order_.resize(kept);
}

void Routine::Stop() {
    if (Routines* routines = Routines::Find(owner_)) {
        // Without this check an old handle could stop a newer routine that reuses its slot.
        if (routines->Resolve(slot_, generation_)) routines->Finish(slot_);
    }
}

bool Routine::IsRunning() const {
    Routines* routines = Routines::Find(owner_);
    return routines && routines->Resolve(slot_, generation_) != nullptr;
}

Routine StartRoutine(Component& owner, float waitSeconds, Callback step) {
    Routines& routines = gInstance ? *gInstance : App::Get().Service<Routines>();
    return routines.Start(owner, waitSeconds, std::move(step));
}

} // namespace engine
