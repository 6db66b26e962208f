#include "app/bot/AutoplayTrack.h"

#include "core/Level.h"
#include "core/MainGameManager.h"
#include "finale/ChestStand.h"
#include "finale/EndTarget.h"
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "player/MainPlayer.h"
#include "player/SwaypeController.h"
#include "player/TriggerResult.h"
#include "soldiers/Solider.h"
#include "soldiers/SoliderStack.h"
#include "track/AddBooster.h"
#include "track/AddedStackGate.h"
#include "track/BreakableWall.h"
#include "track/DecBooster.h"
#include "track/DecStackGate.h"
#include "track/FireGate.h"
#include "track/GoldTarget.h"
#include "track/JumpPlatfom.h"
#include "track/JumpTarget.h"
#include "track/Obstacle.h"
#include "track/SandWach.h"
#include "track/StackGate.h"
#include "track/StandartTarget.h"
#include "track/TrackFloor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <typeinfo>

namespace {

// Room for a long level's catalogue and its nearby part, so the first levels do not grow the lists.
constexpr size_t kEntriesRoom = 1024;
constexpr size_t kThingsRoom = 256;
constexpr size_t kFloorsRoom = 32;
// How far a catalogued object may have moved along the track since the walk and still be read where
// it is now (track things stand still; this covers a nudge).
constexpr float kMovedAlong = 4.0f;

/// The box collider the bot measures an object by: its own, or the first active one below it.
const engine::BoxCollider* LiveBox(const engine::GameObject& o) {
    if (const engine::BoxCollider* own = o.GetComponent<engine::BoxCollider>()) return own;
    return o.GetComponentInChildren<engine::BoxCollider>();
}

// The component classes the bot reads an object by, in the order it asks for them (the first an
// object has decides what it is), each with what it is to the bot (AutoplayTrack::Source; ReadThings
// says what the planner makes of each). This list is all the bot knows of the track's classes:
// tests/BotTrackKnowledgeTest.cpp fails for a registered template with no class on it here, unless its
// table says why the bot leaves it out (docs/adding-a-track-object.md).
#define LR_BOT_KNOWN_CLASSES(X)                                                                              \
    X(TrackFloor, FLOOR)                                                                                     \
    X(StackGate, STACK_GATE)                                                                                 \
    X(AddedStackGate, ADDED_STACK_GATE)                                                                      \
    X(DecStackGate, DEC_STACK_GATE)                                                                          \
    X(Obstacle, OBSTACLE)                                                                                    \
    X(AddBooster, ADD_BOOSTER)                                                                               \
    X(DecBooster, DEC_BOOSTER)                                                                               \
    X(JumpPlatfom, JUMP_PAD)                                                                                 \
    X(FireGate, FIRE_GATE)                                                                                   \
    X(BreakableWall, WALL)                                                                                   \
    X(StandartTarget, TARGET)                                                                                \
    X(GoldTarget, TARGET)                                                                                    \
    X(JumpTarget, TARGET)                                                                                    \
    X(SandWach, TARGET)                                                                                      \
    X(EndTarget, END_TARGET)                                                                                 \
    X(ChestStand, CHEST)                                                                                     \
    X(SoliderStack, SOLIDER_STACK)

// One bit each, in the list's order.
enum KnownBit {
#define LR_KNOWN_BIT(Class, source) Class##_BIT,
    LR_BOT_KNOWN_CLASSES(LR_KNOWN_BIT)
#undef LR_KNOWN_BIT
        KNOWN_CLASSES
};
static_assert(KNOWN_CLASSES <= 32, "the known classes are bits of a uint32_t");

constexpr const char* kKnownClassNames[KNOWN_CLASSES] = {
#define LR_KNOWN_NAME(Class, source) #Class,
    LR_BOT_KNOWN_CLASSES(LR_KNOWN_NAME)
#undef LR_KNOWN_NAME
};

// Once per concrete type and class (the answer is kept below): a plain cast, as the engine's cast
// table would only fill up with pairs nothing else asks for.
template <class T> uint32_t BitIf(const engine::Component* c, KnownBit bit) {
    return dynamic_cast<const T*>(c) ? uint32_t{1} << bit : 0u;
}

/// Which of the known classes a component is. Asking each class of each component of a thousand
/// objects costs more than a level's whole walk should, so the answer is kept per concrete type, in a
/// small table found by the type's address.
uint32_t KnownBits(const engine::Component* c) {
    struct Known {
        const std::type_info* type;
        uint32_t bits;
    };
    constexpr size_t kSlots = 256;               // several times the game's component classes
    constexpr size_t kMostKept = kSlots / 4 * 3; // leaves free slots, so a probe always ends
    static std::array<Known, kSlots> known{};    // main thread only, as every scene call
    static size_t kept = 0;
    const std::type_info* type = &typeid(*c);
    const auto address = reinterpret_cast<uintptr_t>(type);
    size_t slot = ((address >> 4) ^ (address >> 12)) % kSlots;
    while (known[slot].type) {
        if (known[slot].type == type) return known[slot].bits;
        slot = (slot + 1) % kSlots;
    }
    uint32_t bits = 0;
#define LR_KNOWN_BIT_IF(Class, source) bits |= BitIf<Class>(c, Class##_BIT);
    LR_BOT_KNOWN_CLASSES(LR_KNOWN_BIT_IF)
#undef LR_KNOWN_BIT_IF
    if (kept < kMostKept) {
        known[slot] = {type, bits};
        ++kept;
    }
    return bits;
}

/// Where a box lies along the track: its near edge and its size.
void BoxAlong(const engine::BoxCollider& box, float& zNear, float& depth) {
    const engine::Transform& bt = box.transform();
    const float centre = bt.TransformPoint(box.center).z;
    depth = std::fabs(box.size.z * bt.lossyScale().z);
    zNear = centre - depth * 0.5f;
}

} // namespace

const char* AutoplayTrack::KnownClassOf(const engine::GameObject& o) {
    uint32_t bits = 0;
    for (const auto& c : o.components())
        bits |= KnownBits(c.get());
    for (int bit = 0; bit < KNOWN_CLASSES; ++bit)
        if (bits >> bit & 1u) return kKnownClassNames[bit];
    return nullptr;
}

AutoplayTrack::AutoplayTrack() {
    entries_.reserve(kEntriesRoom);
}

void AutoplayTrack::Reserve(TrackSnapshot& out) {
    out.things.reserve(kThingsRoom);
    out.floors.reserve(kFloorsRoom);
}

template <class T> bool AutoplayTrack::Take(engine::GameObject& o, Source s) {
    T* c = o.GetComponent<T>();
    if (!c) return false;
    // The first box below, inactive ones included: one that is hidden now may show later, and a
    // read that finds the remembered one hidden asks the object again.
    engine::BoxCollider* box = o.GetComponent<engine::BoxCollider>();
    if (!box) box = o.GetComponentInChildren<engine::BoxCollider>(true);
    float zNear = o.transform().position().z, length = 0.0f;
    if constexpr (std::is_same_v<T, TrackFloor>) {
        length = c->length;
    } else if (box) {
        BoxAlong(*box, zNear, length);
    }
    longest_ = std::max(longest_, length);
    entries_.push_back(Entry{s, engine::Ref<engine::GameObject>(&o), engine::Ref<engine::Component>(c),
                             static_cast<const void*>(c), engine::Ref<engine::BoxCollider>(box),
                             box != nullptr, zNear, static_cast<uint32_t>(entries_.size())});
    return true;
}

bool AutoplayTrack::Stale(engine::App& app) {
    const MainGameManager* gm = MainGameManager::Find();
    // Objects that went are no reason to walk again: a catalogued one reads as gone, and the others
    // were nothing to the bot.
    objectCount_ = std::min(objectCount_, app.world().objectCount());
    return !built_ || app.world().sceneLoadCount() != sceneLoads_ ||
           app.world().objectCount() > objectCount_ || (gm && gm->level.Get() != level_.Get());
}

void AutoplayTrack::Rebuild(engine::App& app) {
    entries_.clear();
    longest_ = 0.0f;
    // Creation order, as the scene lists its objects: the planner's ties fall the same way each run.
    // The first kind that matches decides, so an object is read as one thing.
    app.world().ForEachObject([this](engine::GameObject& o) {
        if (o.isDestroying()) return;
        uint32_t bits = 0;
        for (const auto& c : o.components())
            bits |= KnownBits(c.get());
        if (!bits) return;
        auto has = [bits](KnownBit b) { return (bits >> b & 1u) != 0; };
#define LR_TAKE_KNOWN(Class, source) (has(Class##_BIT) && Take<Class>(o, Source::source)) ||
        (void)(LR_BOT_KNOWN_CLASSES(LR_TAKE_KNOWN) false);
#undef LR_TAKE_KNOWN
    });
    // Along the track, ties in creation order: a look reads only the stretch near the formation, and
    // the planner's ties fall the same way each run.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return a.zNear < b.zNear || (a.zNear == b.zNear && a.made < b.made);
    });
    const MainGameManager* gm = MainGameManager::Find();
    level_ = gm ? gm->level.Get() : nullptr;
    objectCount_ = app.world().objectCount();
    sceneLoads_ = app.world().sceneLoadCount();
    built_ = true;
    ++rebuilds_;
}

void AutoplayTrack::Read(engine::App& app, TrackSnapshot& out, bool withTrack) {
    out.things.clear();
    out.floors.clear();
    Reserve(out);
    out.x = out.z = 0.0f;
    out.speed = TrackSnapshot{}.speed;
    out.stacks = 1;
    out.tier = 0;
    out.attack = false;
    out.range = TrackSnapshot{}.range;

    MainGameManager* gm = MainGameManager::Find();
    MainPlayer* player = gm ? gm->player.Get() : nullptr;
    if (!player) return;
    SwaypeController* steering = player->swaypeController.Get();
    const SoliderStack* attacker = player->atackerSolider.Get();
    engine::GameObject* moved = steering ? steering->moveTransform.Get() : nullptr;
    const glm::vec3 at = moved ? moved->transform().position() : player->transform().position();
    out.x = at.x;
    out.z = player->transform().position().z;
    out.speed = steering ? steering->speed : SwaypeController::kNormalSpeed;
    out.attack = attacker != nullptr;
    if (attacker) {
        out.stacks = 1;
        out.tier = static_cast<int>(attacker->type);
        out.z = at.z;
        if (const Solider* s = attacker->solider.Get(); s && s->fire) out.range = s->fire->range;
    } else if (const TriggerResult* roster = player->triggerResult.Get()) {
        int alive = 0, top = 0;
        for (const auto& ref : roster->soliderStacks) {
            if (const SoliderStack* s = ref.Get()) {
                ++alive;
                top = std::max(top, static_cast<int>(s->type));
            }
        }
        out.stacks = std::max(1, alive);
        out.tier = top;
    }
    if (!withTrack) return;
    const float nearZ = out.z - PlannerLimits::kReadBehind;
    const float farZ = out.z + PlannerLimits::kHorizon + PlannerLimits::kReadBeyond;
    if (Stale(app)) Rebuild(app);
    if (ReadThings(out, nearZ, farZ)) return;
    // Something catalogued was destroyed since the walk: walk again and read what is there now.
    out.things.clear();
    out.floors.clear();
    Rebuild(app);
    ReadThings(out, nearZ, farZ);
}

bool AutoplayTrack::ReadThings(TrackSnapshot& out, float nearZ, float farZ) {
    // From the first entry that could reach into sight: one that began `longest_` before it, and
    // moved a little since.
    const float from = nearZ - longest_ - kMovedAlong, to = farZ + kMovedAlong;
    auto first = std::lower_bound(entries_.begin(), entries_.end(), from,
                                  [](const Entry& e, float z) { return e.zNear < z; });
    for (auto it = first; it != entries_.end() && it->zNear <= to; ++it) {
        const Entry& e = *it;
        engine::GameObject* o = e.object.Get();
        if (!o || !e.component.Get()) return false;
        if (o->isDestroying() || !o->activeInHierarchy()) continue;
        if (e.source == Source::FLOOR) {
            const auto* f = static_cast<const TrackFloor*>(e.typed);
            const glm::vec3 p = o->transform().position();
            if (p.z > farZ || p.z + f->length < nearZ) continue;
            out.floors.push_back({p.x, p.z, p.z + f->length, f->width * 0.5f});
            continue;
        }
        TrackThing t{TrackThingKind::OBSTACLE};
        switch (e.source) {
        case Source::STACK_GATE:
            t = {TrackThingKind::RAISE_GATE};
            t.value = static_cast<float>(static_cast<const StackGate*>(e.typed)->addLevelCount);
            break;
        case Source::ADDED_STACK_GATE:
            t = {TrackThingKind::RAISE_GATE};
            t.value = static_cast<float>(static_cast<const AddedStackGate*>(e.typed)->addLevelCount);
            break;
        case Source::DEC_STACK_GATE:
            t = {TrackThingKind::LOWER_GATE};
            t.value = static_cast<float>(static_cast<const DecStackGate*>(e.typed)->decLevelCount);
            break;
        case Source::OBSTACLE:
            break;
        case Source::ADD_BOOSTER:
            if (static_cast<const AddBooster*>(e.typed)->login) continue;
            t = {TrackThingKind::SPEED_UP};
            break;
        case Source::DEC_BOOSTER:
            if (static_cast<const DecBooster*>(e.typed)->login) continue;
            t = {TrackThingKind::SLOW_DOWN};
            break;
        case Source::JUMP_PAD:
            t = {TrackThingKind::JUMP_PAD};
            break;
        case Source::FIRE_GATE: {
            const auto* g = static_cast<const FireGate*>(e.typed);
            if (g->IsClosed()) continue;
            t = {TrackThingKind::FIRE_GATE};
            t.value = static_cast<float>(g->gateValue);
            break;
        }
        case Source::WALL:
            if (static_cast<const BreakableWall*>(e.typed)->IsOpen()) continue;
            t = {TrackThingKind::WALL};
            break;
        case Source::TARGET:
            t = {TrackThingKind::TARGET};
            break;
        case Source::END_TARGET: {
            const auto* b = static_cast<const EndTarget*>(e.typed);
            if (b->isBroken()) continue;
            t = {TrackThingKind::END_BLOCK};
            t.value = b->hitValue;
            break;
        }
        case Source::CHEST:
            t = {TrackThingKind::CHEST};
            break;
        case Source::SOLIDER_STACK: {
            const auto* s = static_cast<const SoliderStack*>(e.typed);
            if (s->GetAdded() || s->IsRemoving() || s->GetPlayer() || out.attack) continue;
            t = {TrackThingKind::FREE_STACK};
            t.value = static_cast<float>(s->type);
            break;
        }
        case Source::FLOOR:
            continue;
        }
        const engine::BoxCollider* box = e.box.Get();
        if (!box || !box->gameObject().activeInHierarchy()) box = e.hadBox ? LiveBox(*o) : nullptr;
        if (!box || !box->enabled()) continue;
        const engine::Transform& bt = box->transform();
        const glm::vec3 centre = bt.TransformPoint(box->center);
        const glm::vec3 size = glm::abs(box->size * bt.lossyScale());
        t.x = centre.x;
        t.z = centre.z - size.z * 0.5f;
        t.halfWidth = size.x * 0.5f;
        t.depth = size.z;
        if (t.z + t.depth < nearZ || t.z > farZ) continue;
        out.things.push_back(t);
    }
    return true;
}
