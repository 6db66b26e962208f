/*
 * Setter calls only record state on an emitter found by its handle, and Step turns that state into
 * motion and new particles. Within Step each emitter in use ages its particles, works out how far
 * it moved, then emits through Spawn. BuildDrawList later reads the same particles and matrices
 * and writes quads through AppendBillboard, so it shows the state left by the last Step. Slots
 * stay in emitters_ for good: releasing makes the handle stale at once, while Recycle returns the
 * slot to freeSlots_ only when no particles are left to finish.
 */
#include "platform/fx/Particles.h"

#include "platform/Log.h"
#include "platform/Transform.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

constexpr int MAX_PARTICLES_PER_EMITTER = 4096;
// The low 16 bits of a handle hold the slot number plus one and the high 16 bits hold the
// generation. Slot index 2 in generation 1 gives 1 << 16 | 3 = 65539. The plus one keeps a low
// half of zero free to mean no emitter.
constexpr uint32_t SLOT_BITS = 16;
constexpr uint32_t SLOT_MASK = (1u << SLOT_BITS) - 1;
/// A jump farther than this in one step is a teleport (a level reset, a respawn), not a path to fill
/// with a trail.
constexpr float TELEPORT_DISTANCE = 25.0f;
/// New particles in one step beyond this are dropped: a huge rate or a long frame must not stall.
constexpr int MAX_SPAWNS_PER_STEP = 512;

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

Particles::Particles(App& app) : random_(app.config().seed ^ 0x9E3779B97F4A7C15ull) {
    // The hook captures this, so the facility has to stay alive for as long as the App may run the
    // hook.
    app.AddHook(FramePhase::AFTER_LATE_UPDATE, [this](float scaledDt, float) { Step(scaledDt); });
}

Particles::~Particles() = default;

// --- emitters ---------------------------------------------------------------------

ParticleEmitterDef Particles::Sanitised(const ParticleEmitterDef& in) {
    ParticleEmitterDef d = in;
    auto fix = [](auto& value, auto lo, auto hi, const char* name) {
        const auto v = value;
        // The test is written as a negated "in range" so that NaN, which fails both comparisons,
        // also lands here. NaN has no nearest bound, so it takes the low one.
        if (!(v >= lo && v <= hi)) {
            value = !(v == v) ? lo : std::clamp(v, lo, hi);
            Warning(std::string("particles: ") + name + " " + std::to_string(v) + " is out of range; using " +
                    std::to_string(value));
        }
    };
    fix(d.maxParticles, 1, MAX_PARTICLES_PER_EMITTER, "maxParticles");
    fix(d.rate, 0.0f, 10000.0f, "rate");
    fix(d.ratePerMeter, 0.0f, 1000.0f, "ratePerMeter");
    fix(d.burstCount, 0, MAX_PARTICLES_PER_EMITTER, "burstCount");
    fix(d.lifetimeMin, 0.01f, 60.0f, "lifetimeMin");
    // The lower bound is the minimum already corrected above, so the order of these two calls
    // matters. A range of 2 .. 1 becomes 2 .. 2, which keeps the range handed to the random
    // generator in Spawn from being reversed. The size factors below work the same way.
    fix(d.lifetimeMax, d.lifetimeMin, 60.0f, "lifetimeMax");
    fix(d.inheritVelocity, 0.0f, 1.0f, "inheritVelocity");
    fix(d.drag, 0.0f, 100.0f, "drag");
    fix(d.sizeRandomMin, 0.0f, 100.0f, "sizeRandomMin");
    fix(d.sizeRandomMax, d.sizeRandomMin, 100.0f, "sizeRandomMax");
    fix(d.stretch, 0.0f, 10.0f, "stretch");
    return d;
}

Particles::Emitter* Particles::Find(ParticleEmitterId id) {
    const uint32_t slot = (id.value & SLOT_MASK);
    if (slot == 0 || slot > emitters_.size()) return nullptr;
    Emitter& e = emitters_[slot - 1];
    // A released emitter may still be in use while its last particles finish, but no handle
    // reaches it any more. The generation check rejects handles from an earlier use of the same
    // slot.
    if (!e.inUse || e.released || e.generation != id.value >> SLOT_BITS) return nullptr;
    return &e;
}

const Particles::Emitter* Particles::Find(ParticleEmitterId id) const {
    return const_cast<Particles*>(this)->Find(id);
}

ParticleEmitterId Particles::CreateEmitter(const ParticleEmitterDef& def) {
    const ParticleEmitterDef sane = Sanitised(def);
    const size_t need = static_cast<size_t>(sane.maxParticles);
    uint32_t slot;
    // Three sources are tried in order: a free slot with enough storage, a brand new slot, and,
    // once the handle's 16 bits allow no more slots, any free slot whose storage then grows in the
    // reserve below.
    if (const std::optional<uint32_t> fit = TakeFittingSlot(need)) {
        slot = *fit;
    } else if (emitters_.size() < SLOT_MASK) {
        emitters_.emplace_back();
        slot = static_cast<uint32_t>(emitters_.size() - 1);
    } else if (!freeSlots_.empty()) {
        slot = freeSlots_.back(); // every slot made: grow the storage of the last one freed
        freeSlots_.pop_back();
    } else {
        Warning("particles: too many emitters; this one will show nothing");
        return {};
    }
    Emitter& e = emitters_[slot];
    // The generation and the particle storage must survive the reset to defaults. Losing the
    // generation could make old handles valid again, and losing the storage would force a new
    // allocation for each reuse.
    const uint32_t generation = e.generation;
    std::vector<Particle> storage = std::move(e.particles);
    e = Emitter{};
    e.generation = generation;
    e.particles = std::move(storage);
    e.particles.clear();
    e.def = sane;
    e.particles.reserve(need);
    e.inUse = true;
    return ParticleEmitterId{generation << SLOT_BITS | (slot + 1)};
}

std::optional<uint32_t> Particles::TakeFittingSlot(size_t need) {
    size_t best = freeSlots_.size();
    size_t bestCapacity = 0;
    // From the back: among slots of equal storage the one freed last, as a plain free list would.
    for (size_t i = freeSlots_.size(); i-- > 0;) {
        const size_t capacity = emitters_[freeSlots_[i]].particles.capacity();
        // Only a strictly smaller capacity replaces the current best. With free capacities 64, 256
        // and 128 and a need of 100, the scan takes 128, passes over 256 as larger, and rejects 64
        // as too small.
        if (capacity < need || (best != freeSlots_.size() && capacity >= bestCapacity)) continue;
        best = i;
        bestCapacity = capacity;
        if (capacity == need) break;
    }
    if (best == freeSlots_.size()) return std::nullopt;
    const uint32_t slot = freeSlots_[best];
    freeSlots_.erase(freeSlots_.begin() + static_cast<std::ptrdiff_t>(best));
    return slot;
}

size_t Particles::reservedParticles() const {
    size_t total = 0;
    for (const Emitter& e : emitters_)
        total += e.particles.capacity();
    return total;
}

void Particles::ReleaseEmitter(ParticleEmitterId id) {
    Emitter* e = Find(id);
    if (!e) return;
    e->released = true;
    e->emitting = false;
    e->pendingBurst = 0;
    e->follow = nullptr;
    // LOCAL particles need the emitter's matrix to be drawn, and a released emitter no longer
    // updates it.
    if (e->def.space == ParticleSpace::LOCAL) e->particles.clear();
    // Recycled by Step once its last particle is gone; the generation makes old ids stale now.
    e->generation = (e->generation + 1) & (0xFFFFFFFFu >> SLOT_BITS);
    // The generation wraps within its 16 bits: 65535 + 1 is masked to 0 and then becomes 1.
    if (e->generation == 0) e->generation = 1;
    if (!drawn_) Recycle(static_cast<uint32_t>(e - emitters_.data())); // it has no particles to finish
}

// This does not change the generation, so it is meant for slots that ReleaseEmitter has already
// made stale. Clearing the vector keeps its capacity, which TakeFittingSlot later compares.
void Particles::Recycle(uint32_t slot) {
    Emitter& e = emitters_[slot];
    e.particles.clear();
    e.inUse = false;
    e.released = false;
    freeSlots_.push_back(slot);
}

void Particles::SetDrawn(bool drawn) {
    if (drawn == drawn_) return;
    drawn_ = drawn;
    if (drawn) return;
    for (uint32_t slot = 0; slot < emitters_.size(); ++slot) {
        Emitter& e = emitters_[slot];
        if (!e.inUse) continue;
        e.pendingBurst = 0;
        // Step does nothing while drawing is off, so released emitters have to be recycled here or
        // their slots would stay taken. Live ones keep their handle and settings and lose just
        // their particles.
        if (e.released)
            Recycle(slot);
        else
            e.particles.clear();
    }
}

void Particles::SetEmitterDef(ParticleEmitterId id, const ParticleEmitterDef& def) {
    Emitter* e = Find(id);
    if (!e) return;
    e->def = Sanitised(def);
    // When the new limit is lower, the particles past it are dropped. When it is higher, the
    // storage grows here, so that Spawn never has to reallocate during a step.
    if (e->particles.size() > static_cast<size_t>(e->def.maxParticles))
        e->particles.resize(static_cast<size_t>(e->def.maxParticles));
    e->particles.reserve(static_cast<size_t>(e->def.maxParticles));
}

void Particles::SetEmitterFollow(ParticleEmitterId id, const Transform* follow) {
    if (Emitter* e = Find(id)) e->follow = follow;
}

void Particles::SetEmitterTransform(ParticleEmitterId id, const glm::mat4& localToWorld) {
    Emitter* e = Find(id);
    if (!e) return;
    e->matrix = localToWorld;
    // The first placement also becomes the previous position, so the next Step sees no travel.
    // Later placements leave it alone, and the step measures the path from there. If the emitter
    // follows a transform, Step overwrites this matrix.
    if (!e->placed) e->previousPosition = glm::vec3(localToWorld[3]);
    e->placed = true;
}

void Particles::SetEmitting(ParticleEmitterId id, bool emitting) {
    if (Emitter* e = Find(id)) e->emitting = emitting;
}

void Particles::Burst(ParticleEmitterId id, int count) {
    // Nothing is queued while drawing is off, so old bursts do not all appear when it is switched
    // on again.
    if (!drawn_) return;
    if (Emitter* e = Find(id))
        e->pendingBurst = std::clamp(e->pendingBurst + std::max(count, 0), 0, MAX_SPAWNS_PER_STEP);
}

void Particles::SetTint(ParticleEmitterId id, const glm::vec4& tint) {
    if (Emitter* e = Find(id)) e->tint = glm::max(tint, glm::vec4(0.0f));
}

void Particles::SetRateScale(ParticleEmitterId id, float scale) {
    // An infinite or NaN scale counts as 0, since it would otherwise stay in the emission carry
    // from step to step.
    if (Emitter* e = Find(id)) e->rateScale = std::isfinite(scale) ? std::max(scale, 0.0f) : 0.0f;
}

void Particles::Clear(ParticleEmitterId id) {
    if (Emitter* e = Find(id)) e->particles.clear();
}

bool Particles::emitting(ParticleEmitterId id) const {
    const Emitter* e = Find(id);
    return e && e->emitting;
}

int Particles::liveParticles(ParticleEmitterId id) const {
    const Emitter* e = Find(id);
    return e ? static_cast<int>(e->particles.size()) : 0;
}

int Particles::liveParticles() const {
    size_t n = 0;
    // Released emitters that are still finishing count here, whereas the version taking a handle
    // answers 0 for them.
    for (const Emitter& e : emitters_)
        n += e.inUse ? e.particles.size() : 0;
    return static_cast<int>(n);
}

int Particles::emitterCount() const {
    return static_cast<int>(
        std::count_if(emitters_.begin(), emitters_.end(), [](const Emitter& e) { return e.inUse; }));
}

// --- simulation -------------------------------------------------------------------

void Particles::Spawn(Emitter& e, const glm::vec3& at, float ageOffset) {
    // A full emitter drops the request. The callers still count it as done, so the missing
    // particles are not made up later.
    if (e.particles.size() >= static_cast<size_t>(e.def.maxParticles)) return;
    const ParticleEmitterDef& d = e.def;
    const glm::vec3 box(random_.Range(-1.0f, 1.0f) * d.spawnBox.x, random_.Range(-1.0f, 1.0f) * d.spawnBox.y,
                        random_.Range(-1.0f, 1.0f) * d.spawnBox.z);
    glm::vec3 v = d.velocity + glm::vec3(random_.Range(-1.0f, 1.0f) * d.velocityRandom.x,
                                         random_.Range(-1.0f, 1.0f) * d.velocityRandom.y,
                                         random_.Range(-1.0f, 1.0f) * d.velocityRandom.z);
    Particle p;
    p.life = random_.Range(d.lifetimeMin, d.lifetimeMax);
    p.sizeScale = random_.Range(d.sizeRandomMin, d.sizeRandomMax);
    // A particle born partway through the frame starts with that age, capped at half its life so
    // that a long frame cannot create one that is already dead.
    p.age = std::min(ageOffset, p.life * 0.5f);
    if (d.space == ParticleSpace::LOCAL) {
        p.position = box;
        p.velocity = v;
    } else {
        // The 3x3 part turns and scales the box offset and start velocity into world axes without
        // adding the translation, which is already in `at`.
        const glm::mat3 linear(e.matrix);
        p.position = at + linear * box;
        p.velocity = linear * v + e.velocity * d.inheritVelocity;
    }
    // Moves the particle along by the time it has already lived: at 2 units per second and an age
    // of 0.01 s it starts 0.02 units further on.
    p.position += p.velocity * p.age;
    e.particles.push_back(p);
}

void Particles::Step(float dt) {
    if (!drawn_) return;
    // The negated test also turns a NaN step into 0.
    if (!(dt >= 0.0f)) dt = 0.0f;
    for (uint32_t slot = 0; slot < emitters_.size(); ++slot) {
        Emitter& e = emitters_[slot];
        if (!e.inUse) continue;
        const ParticleEmitterDef& d = e.def;

        // Age and move the live particles; the dead are swapped out (order is not kept, nor needed).
        const float damping = 1.0f / (1.0f + d.drag * dt);
        for (size_t i = 0; i < e.particles.size();) {
            Particle& p = e.particles[i];
            p.age += dt;
            if (p.age >= p.life) {
                // The last particle takes the dead one's place and i does not advance, so the
                // moved particle is aged in this same step too.
                p = e.particles.back();
                e.particles.pop_back();
                continue;
            }
            p.velocity = (p.velocity + d.acceleration * dt) * damping;
            p.position += p.velocity * dt;
            ++i;
        }
        // This comes after ageing, so that the last particles of a released emitter can die, and
        // before anything that emits.
        if (e.released) {
            if (e.particles.empty()) Recycle(slot);
            continue;
        }

        // Where the emitter is now, and how it got there.
        if (e.follow) {
            e.matrix = e.follow->localToWorldMatrix();
            if (!e.placed) e.previousPosition = glm::vec3(e.matrix[3]);
            e.placed = true;
        }
        const glm::vec3 now(e.matrix[3]);
        glm::vec3 from = e.previousPosition;
        float travelled = glm::distance(from, now);
        // The negated comparison also catches a NaN distance, so a bad previous position costs one
        // step of path and no more. A jump starts afresh at the new place, with no trail and no
        // velocity to inherit.
        if (!Finite(now) || !(travelled < TELEPORT_DISTANCE)) {
            from = now;
            travelled = 0.0f;
        }
        e.velocity = dt > 0.0f ? (now - from) / dt : glm::vec3(0.0f);
        // Updated even when the emitter is not emitting, so that switching emission on later does
        // not fill in the path travelled meanwhile.
        e.previousPosition = now;

        // One budget is shared by bursts, timed emission and trails, in that order, so a large
        // burst leaves less for the other two.
        int budget = MAX_SPAWNS_PER_STEP;
        for (; e.pendingBurst > 0 && budget > 0; --e.pendingBurst, --budget)
            Spawn(e, now, 0.0f);
        if (!e.emitting) continue;
        // Continuous emission: spread over the frame's path and ages, so a fast or slow frame looks the
        // same as several even ones.
        e.rateCarry += d.rate * e.rateScale * dt;
        // Only whole particles are emitted and the fraction waits for the next step. At a rate of
        // 50 and 1/60 s, the first step adds 0.83 and emits none, and the second reaches 1.67,
        // emits one and keeps 0.67.
        const int timed = static_cast<int>(e.rateCarry);
        e.rateCarry -= static_cast<float>(timed);
        for (int i = 0; i < timed && budget > 0; ++i, --budget) {
            // Each particle gets a random moment within its own equal share of the frame. An f of
            // 0 is the present place at age 0, and an f near 1 is the previous place at nearly the
            // full dt.
            const float f = (static_cast<float>(i) + random_.Value()) / static_cast<float>(timed);
            Spawn(e, glm::mix(now, from, f), f * dt);
        }
        if (d.ratePerMeter > 0.0f && travelled > 0.0f) {
            // Trails: one particle every 1 / ratePerMeter units of the path, whatever the frame rate.
            const float spacing = 1.0f / (d.ratePerMeter * std::max(e.rateScale, 1e-6f));
            // distanceCarry is the path covered since the last trail particle. With spacing 0.25,
            // carry 0.1 and 0.5 travelled, particles fall at 0.15 and 0.40 and the new carry is
            // 0.1.
            float along = spacing - e.distanceCarry;
            for (; along <= travelled && budget > 0; along += spacing, --budget) {
                const float f = 1.0f - along / travelled; // 0 at the emitter, 1 where it was
                Spawn(e, glm::mix(now, from, f), f * dt);
            }
            e.distanceCarry = travelled - (along - spacing);
            // Distance covered at a rate scale of 0 is forgotten, so it does not bring the first
            // particle forward once the scale rises.
            if (e.rateScale <= 0.0f) e.distanceCarry = 0.0f;
        }
    }
}

// --- drawing ----------------------------------------------------------------------

void Particles::AppendBillboard(const Emitter& e, const Particle& p, const glm::vec3& cameraPos,
                                const glm::vec3& right, const glm::vec3& up, const glm::vec3& forward,
                                ParticleDrawList& out) const {
    const ParticleEmitterDef& d = e.def;
    const float t = p.age / p.life;
    // The size is in world units even for LOCAL particles: the emitter's matrix moves them but its
    // scale does not enlarge them.
    const float half = 0.5f * std::max(d.size.Evaluate(t), 0.0f) * p.sizeScale;
    const glm::vec4 c = d.color.Evaluate(t) * e.tint;
    if (half <= 0.0f || c.a <= 0.0f) return;
    glm::vec3 pos = p.position, vel = p.velocity;
    if (d.space == ParticleSpace::LOCAL) {
        pos = glm::vec3(e.matrix * glm::vec4(pos, 1.0f));
        vel = glm::mat3(e.matrix) * vel;
    }
    glm::vec3 a = right * half, b = up * half;
    if (d.stretch > 0.0f) {
        // Along the motion as seen from the camera; the streak keeps its width and grows in length.
        const glm::vec3 toCam = glm::normalize(cameraPos - pos + forward * 1e-4f);
        const glm::vec3 across = vel - toCam * glm::dot(vel, toCam);
        const float speed = glm::length(across);
        // Motion straight towards or away from the camera has no direction on screen, so the
        // billboard stays square.
        if (speed > 1e-4f) {
            const glm::vec3 dir = across / speed;
            // Half of the extra length goes to each end. With half 0.15, speed 10 and stretch
            // 0.03, the half length is 0.15 + 0.15 = 0.3, so a 0.3 wide streak is 0.6 long.
            a = dir * (half + speed * d.stretch * 0.5f);
            b = glm::normalize(glm::cross(toCam, dir)) * half;
        }
    }
    const uint32_t base = static_cast<uint32_t>(out.vertices.size());
    const uint8_t rgba[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& k : corners) {
        ParticleVertex v;
        v.position = pos + a * k[0] + b * k[1];
        v.corner = glm::vec2(k[0], k[1]);
        std::copy(rgba, rgba + 4, v.rgba);
        out.vertices.push_back(v);
    }
    // Both windings would do (no culling); this one faces the camera.
    const uint32_t quad[6] = {base, base + 2, base + 1, base, base + 3, base + 2};
    out.indices.insert(out.indices.end(), quad, quad + 6);
}

void Particles::BuildDrawList(const glm::vec3& cameraPos, const glm::vec3& right, const glm::vec3& up,
                              const glm::vec3& forward, ParticleDrawList& out) {
    out.Clear();
    sortKeys_.clear();
    for (uint32_t s = 0; s < emitters_.size(); ++s) {
        const Emitter& e = emitters_[s];
        if (!e.inUse || e.def.blend != ParticleBlend::ALPHA) continue;
        for (uint32_t i = 0; i < e.particles.size(); ++i) {
            glm::vec3 pos = e.particles[i].position;
            if (e.def.space == ParticleSpace::LOCAL) pos = glm::vec3(e.matrix * glm::vec4(pos, 1.0f));
            // The sort distance is the depth along the camera's forward axis, not the
            // straight-line distance. LOCAL positions are brought to world space first, so that
            // all emitters sort together.
            sortKeys_.push_back({glm::dot(pos - cameraPos, forward), s, i});
        }
    }
    std::sort(sortKeys_.begin(), sortKeys_.end(),
              [](const SortKey& a, const SortKey& b) { return a.distance > b.distance; });
    for (const SortKey& k : sortKeys_) {
        const Emitter& e = emitters_[k.emitter];
        AppendBillboard(e, e.particles[k.particle], cameraPos, right, up, forward, out);
    }
    // This has to be read between the two passes, as it marks where the ALPHA indices end. It
    // counts indices actually written, because AppendBillboard skips particles with no size or
    // opacity.
    out.alphaIndexCount = static_cast<uint32_t>(out.indices.size());
    for (const Emitter& e : emitters_) {
        if (!e.inUse || e.def.blend != ParticleBlend::ADDITIVE) continue;
        for (const Particle& p : e.particles)
            AppendBillboard(e, p, cameraPos, right, up, forward, out);
    }
}

} // namespace engine
