#include "content/LevelGenerator.h"

#include "platform/Checksum.h"
#include "platform/Random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using engine::Json;

namespace {

// The two lanes of a track split in halves, as the authored levels place their gates.
constexpr float kLeftLane = -1.1f;
constexpr float kRightLane = 1.1f;
constexpr float kTrackWidth = 4.4f;

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

/// Rounds half away from zero into an int: the same on every machine for the same float.
int Round(float v) {
    return static_cast<int>(std::floor(v + 0.5f));
}

/// Positions in the files are written to two decimals, so the document's text is the same wherever made.
double Tidy(float v) {
    return std::round(static_cast<double>(v) * 100.0) / 100.0;
}

Json Vec(float x, float y, float z) {
    return Json::array({Tidy(x), Tidy(y), Tidy(z)});
}

/// Level numbers past the first made one (0 for it and any below).
int PastFirstMade(int levelNumber, const LevelGenTuning& t) {
    return std::max(levelNumber, t.firstMadeLevel) - t.firstMadeLevel;
}

/// 0 at the first made number, 1 from `fullDifficultyAfter` numbers later.
float Difficulty(int levelNumber, const LevelGenTuning& t) {
    const float steps = static_cast<float>(std::max(t.fullDifficultyAfter, 1));
    return std::clamp(static_cast<float>(std::min(PastFirstMade(levelNumber, t), 1 << 20)) / steps, 0.0f,
                      1.0f);
}

/// One level's document as it grows.
class Builder {
public:
    Builder(int levelNumber, int candidate, const LevelGenTuning& t) : t_(t) {
        // Both numbers mixed into one seed: neighbouring numbers and candidates give unrelated levels.
        uint64_t seed = static_cast<uint64_t>(static_cast<uint32_t>(levelNumber)) * 0x9E3779B97F4A7C15ull;
        seed ^= (static_cast<uint64_t>(static_cast<uint32_t>(candidate)) + 1) * 0xC2B2AE3D27D4EB4Full;
        rng_.Seed(seed);
        past_ = PastFirstMade(levelNumber, t);
        d_ = Difficulty(levelNumber, t);
        hard_ = t.hardLevelEvery > 0 && levelNumber >= t.firstHardLevel &&
                (levelNumber - t.firstHardLevel) % t.hardLevelEvery == 0;
        const int palette = rng_.Range(0, kPalettes);
        floorColor_ = kFloorColors[palette];
        narrowColor_ = kNarrowColors[palette];
    }

    Json Build() {
        Start();
        // The pay row's time comes out of the run, so the level still fits the minute.
        const float sectionsNow = Lerp(t_.sectionsAtStart, t_.sectionsAtFull, d_) -
                                  t_.sectionsPerPayRow * static_cast<float>(PayRows());
        const int sections = std::max(1, Round(sectionsNow + rng_.Range(0.0f, 1.0f)));
        int last = -1;
        for (int i = 0; i < sections; ++i) {
            int kind = PickSection(last, i == 0);
            last = kind;
            Section(kind);
        }
        Guard();
        Finish();
        return Json{{"objects", std::move(objects_)}};
    }

private:
    enum Kind { STACKS, GATES, SPIKES, NARROW, STRIPS, COUNTING, JUMP, KINDS };
    static constexpr int kPalettes = 4;
    static constexpr std::array<std::array<float, 3>, kPalettes> kFloorColors = {
        {{0.92f, 0.68f, 0.54f}, {0.64f, 0.58f, 0.82f}, {0.55f, 0.76f, 0.6f}, {0.6f, 0.72f, 0.86f}}};
    static constexpr std::array<std::array<float, 3>, kPalettes> kNarrowColors = {
        {{0.98f, 0.78f, 0.55f}, {0.76f, 0.7f, 0.9f}, {0.7f, 0.86f, 0.66f}, {0.74f, 0.82f, 0.94f}}};

    float At(float start, float full) const { return Lerp(start, full, d_); }
    bool Chance(float p) { return rng_.Value() < p; }
    float Lane() { return rng_.Value() < 0.5f ? kLeftLane : kRightLane; }
    int Count(float start, float full) {
        // The fraction of a count is a chance of one more.
        const float v = At(start, full);
        const int whole = static_cast<int>(std::floor(v));
        return whole + (Chance(v - static_cast<float>(whole)) ? 1 : 0);
    }

    Json& Add(const char* tmpl, float x, float y, float z) {
        objects_.push_back({{"template", tmpl}, {"position", Vec(x, y, z)}});
        return objects_.back();
    }
    void FreeStack(float x, float z) {
        Json& s = Add("FreeStack", x, 0.7f, z);
        if (Chance(At(t_.moverChanceAtStart, t_.moverChanceAtFull)))
            s["fields"] = {{"StackMover", {{"moveType", rng_.Range(1, 3)}}}};
    }
    void Gate(const char* tmpl, const char* field, float x, float z, int value) {
        Json& g = Add(tmpl, x, 0.0f, z);
        if (value != 1) g["fields"] = {{tmpl, {{field, value}}}};
    }
    void Floor(const char* name, float x, float z0, float z1, float width, bool narrow) {
        if (z1 - z0 < 0.5f) return;
        const auto& c = narrow ? narrowColor_ : floorColor_;
        Json& f = Add("Floor", x, 0.0f, z0);
        f["name"] = name;
        f["fields"] = {{"TrackFloor",
                        {{"length", Tidy(z1 - z0)},
                         {"width", Tidy(width)},
                         {"color", Json::array({Tidy(c[0]), Tidy(c[1]), Tidy(c[2])})}}}};
    }
    /// The wide floor so far ends at `z`, a narrow one of `length` follows.
    void Narrow(float x, float width, float length) {
        Floor("Wide", 0.0f, wideFrom_, z_, kTrackWidth, false);
        Floor("Narrow", x, z_, z_ + length, width, true);
        wideFrom_ = z_ + length;
    }
    void Torches(float z) {
        for (float side : {-2.6f, 2.6f})
            Add("Flame", side, 0.0f, z)["name"] = "Torch";
    }

    int PickSection(int last, bool first) {
        std::array<float, KINDS> w{};
        float total = 0.0f;
        for (int k = 0; k < KINDS; ++k) {
            w[k] = t_.sectionWeights[k];
            if (k == SPIKES) w[k] += t_.spikesWeightGrowth * d_;
            // A narrow floor or a jump as the very first thing leaves no time to line up.
            if (k == last || (first && (k == NARROW || k == JUMP))) w[k] = 0.0f;
            total += w[k];
        }
        float pick = rng_.Range(0.0f, total);
        for (int k = 0; k < KINDS; ++k) {
            if (pick < w[k] && w[k] > 0.0f) return k;
            pick -= w[k];
        }
        return STACKS;
    }

    void Start() {
        wideFrom_ = -8.0f;
        FreeStack(0.0f, 4.0f);
        FreeStack(rng_.Range(-1.0f, 1.0f), 7.0f);
        Torches(4.0f);
        z_ = 11.0f;
    }

    void Section(int kind) {
        switch (kind) {
        case STACKS: {
            const int n = std::max(1, Count(t_.freeStacksAtStart, t_.freeStacksAtFull));
            for (int i = 0; i < n; ++i)
                FreeStack(rng_.Range(-1.2f, 1.2f), z_ + 1.0f + 3.0f * static_cast<float>(i));
            z_ += 3.0f * static_cast<float>(n) + 2.0f;
            break;
        }
        case GATES: {
            const int rows = Chance(At(t_.secondChoiceAtStart, t_.secondChoiceAtFull)) ? 2 : 1;
            float raise = Lane();
            for (int r = 0; r < rows; ++r) {
                Gate("StackGate", "addLevelCount", raise, z_ + 1.0f,
                     rng_.Range(1, Count(t_.raiseMaxAtStart, t_.raiseMaxAtFull) + 1));
                Gate("DecStackGate", "decLevelCount", -raise, z_ + 1.0f,
                     rng_.Range(1, Count(t_.lowerMaxAtStart, t_.lowerMaxAtFull) + 1));
                z_ += 6.0f;
                // The second choice asks to cross over.
                raise = -raise;
            }
            FreeStack(rng_.Range(-1.2f, 1.2f), z_);
            z_ += 4.0f;
            break;
        }
        case SPIKES: {
            const float first = Chance(0.3f * d_) ? 0.0f : Lane();
            Add("Obstacle", first, 0.0f, z_ + 1.0f)["name"] = "Spikes";
            if (first == 0.0f) {
                FreeStack(Lane() * 1.1f, z_ + 4.0f);
            } else if (Chance(0.5f)) {
                Gate("StackGate", "addLevelCount", -first, z_ + 1.0f, 1);
            } else {
                FreeStack(-first, z_ + 3.0f);
            }
            float end = z_ + 5.0f;
            if (Chance(At(t_.secondSpikesAtStart, t_.secondSpikesAtFull))) {
                const float gap = At(t_.spikeGapAtStart, t_.spikeGapAtFull) + rng_.Range(0.0f, 1.0f);
                const float second = first == 0.0f ? Lane() : -first;
                Add("Obstacle", second, 0.0f, z_ + 1.0f + gap)["name"] = "Spikes";
                FreeStack(-second, z_ + 3.0f + gap);
                end = z_ + 5.0f + gap;
            }
            z_ = end;
            break;
        }
        case NARROW: {
            const bool middle = Chance(0.4f * d_);
            const float x = middle ? 0.0f : Lane();
            const float width = At(t_.narrowWidthAtStart, t_.narrowWidthAtFull);
            const float length = 8.0f + rng_.Range(0.0f, 3.0f);
            z_ += 2.0f;
            Narrow(x, width, length);
            FreeStack(x, z_ + 3.0f);
            if (Chance(0.6f)) Add("AddBooster", x, 0.0f, z_ + 6.0f)["name"] = "Arrows on the narrow";
            // A run out of the narrow before anything else: the tail is still on it.
            z_ += length + 4.0f;
            break;
        }
        case STRIPS: {
            const float fast = Lane();
            Add("AddBooster", fast, 0.0f, z_ + 1.0f)["name"] = "Arrows";
            Add("DecBooster", -fast, 0.0f, z_ + 1.0f)["name"] = "Tar";
            FreeStack(fast, z_ + 6.0f);
            z_ += 8.0f;
            break;
        }
        case COUNTING: {
            const int req = Count(t_.countingReqAtStart, t_.countingReqAtFull);
            Json& g = Add("AddedStackGate", 0.0f, 0.0f, z_ + 2.0f);
            g["name"] = "Counting gate";
            g["fields"] = {{"AddedStackGate", {{"addReqCount", req}, {"addLevelCount", 1}}}};
            FreeStack(-1.2f, z_ + 5.0f);
            FreeStack(1.2f, z_ + 5.0f);
            z_ += 8.0f;
            break;
        }
        case JUMP: {
            const float lane = Lane();
            Add("JumpPlatfom", lane, 0.0f, z_ + 1.0f)["name"] = "Spring";
            Add("Obstacle", 0.0f, 0.0f, z_ + 7.0f)["name"] = "Spikes";
            FreeStack(-1.3f, z_ + 10.0f);
            FreeStack(1.3f, z_ + 10.0f);
            z_ += 12.0f;
            break;
        }
        default:
            break;
        }
        if (z_ - lastTorch_ >= 28.0f) {
            Torches(z_);
            lastTorch_ = z_;
        }
    }

    /// Spikes in the middle past every free stack there, so a formation that is never steered reaches
    /// the table empty. Later levels follow them with rows that shut the middle and one lane, the
    /// other lane each time, so the formation must cross over between rows and a late finger costs
    /// it. A stack in the open lane past each row is for a player who lost some to it; past the last
    /// row a hard level leaves it out, so what was lost on the way stays lost.
    void Guard() {
        const int rows = std::max(1, Count(t_.guardRowsAtStart, t_.guardRowsAtFull));
        float open = Lane();
        for (int r = 0; r < rows; ++r) {
            Add("Obstacle", 0.0f, 0.0f, z_ + 2.0f)["name"] = "Guard spikes";
            if (r > 0) Add("Obstacle", -open, 0.0f, z_ + 2.0f)["name"] = "Guard spikes";
            if (r + 1 < rows) {
                Add("FreeStack", open * 1.2f, 0.7f, z_ + 5.0f);
            } else if (!hard_) {
                Add("FreeStack", open * 1.2f, 0.7f, z_ + 5.0f);
            }
            z_ += At(t_.guardGapAtStart, t_.guardGapAtFull);
            open = -open;
        }
    }

    /// The run in, the merge table, the fight and the end platform.
    void Finish() {
        z_ += 4.0f;
        const float table = z_ + 2.0f;
        for (float side : {-3.2f, 3.2f}) {
            Json& b = Add("Flame", side, 0.0f, table - 2.0f);
            b["name"] = "Brazier";
            b["fields"] = {{"Flame", {{"stand", 1}, {"size", 1.3}}}};
        }
        Json& smoke = Add("Smoke", 0.0f, 0.2f, table + 2.5f);
        smoke["name"] = "Table landing";
        smoke["fields"] = {{"Smoke", {{"size", Json::array({4.4, 1.2, 6.0})}}}};
        Add("MergeTable", 0.0f, 0.0f, table);

        float z = table + 8.0f;
        const int rows = Count(t_.fightRowsAtStart, t_.fightRowsAtFull);
        int gates = 0;
        // Each of the three kinds of fight row once, in a drawn order, before any drawn at random: a
        // fight that happened to draw all gold or all walls would pay far more or less than its
        // neighbours for the same attacker.
        std::array<int, 3> order = {0, 1, 2};
        for (int i = 2; i > 0; --i)
            std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(rng_.Range(0, i + 1))]);
        for (int r = 0; r < rows; ++r) {
            const int kind = r < 3 ? order[static_cast<size_t>(r)] : rng_.Range(0, 3);
            if (kind == 0) {
                FireGate(z, gates++, rng_.Range(0, 2) == 0 ? -rng_.Range(1, 4) : rng_.Range(1, 4));
                Add(Chance(0.5f) ? "GoldTarget" : "JumpTarget", 1.3f, 0.0f, z);
                z += 5.0f;
            } else if (kind == 1) {
                // A wall guards the fire gate just behind it.
                const bool bricks = Chance(At(t_.brickChanceAtStart, t_.brickChanceAtFull));
                const std::string gate = GateName(gates);
                Json& wall = Add(bricks ? "Bricks" : "Planks", 0.0f, 0.0f, z);
                wall["fields"] = {{bricks ? "Bricks" : "Planks", {{"fireGateName", gate}}}};
                Json& dust = Add("Smoke", 0.0f, 0.2f, z - 0.5f);
                dust["name"] = "Wall dust";
                dust["fields"] = {{"Smoke", {{"size", Json::array({4.4, 1.2, 1.5})}}}};
                FireGate(z + 4.0f, gates++, rng_.Range(1, 4));
                z += 8.0f;
            } else {
                Json& target = Add("StandartTarget", -0.3f, 0.0f, z);
                target["fields"] = {{"StandartTarget",
                                     {{"hitValue", Round(At(t_.targetHitAtStart, t_.targetHitAtFull) *
                                                         rng_.Range(0.8f, 1.2f))}}}};
                Add("GoldTarget", 1.3f, 0.0f, z);
                z += 5.0f;
            }
        }
        // The pay rows: soft targets across the whole track, more rows every few levels, so a made
        // level pays more than the one before it however strong the attacker came out of the table.
        // Whatever lane the attacker keeps, one target of each row stands in its line of fire, and
        // even a weak attacker bursts it in a shot or two.
        const int pay = PayRows();
        for (int i = 0; i < pay; ++i) {
            for (float x : {-1.4f, 0.0f, 1.4f}) {
                Json& target = Add("StandartTarget", x, 0.0f, z);
                target["name"] = "Pay target";
                target["fields"] = {{"StandartTarget", {{"hitValue", t_.payTargetHit}}}};
            }
            z += t_.payRowGap;
        }
        Json& bag = Add("SandWach", -0.3f, 0.0f, z);
        bag["fields"] = {{"SandWach",
                          {{"powerValue", Round(At(t_.sandbagPowerAtStart, t_.sandbagPowerAtFull) *
                                                rng_.Range(0.8f, 1.2f))}}}};
        const float end = z + 5.0f;
        Floor("Wide", 0.0f, wideFrom_, table + 4.0f, kTrackWidth, false);
        Floor("Fight", 0.0f, table + 4.0f, end + 26.0f, kTrackWidth, false);
        for (float side : {-3.2f, 3.2f}) {
            Json& b = Add("Flame", side, 0.0f, end - 3.0f);
            b["name"] = "Brazier by the end";
            b["fields"] = {{"Flame", {{"stand", 1}, {"firstDelay", 1.5}, {"size", 1.3}}}};
        }
        Add("EndPlatform", 0.0f, 0.0f, end);
    }

    int PayRows() const {
        return std::min(t_.payRowsAtStart + past_ / std::max(t_.levelsPerPayRow, 1), t_.payRowsMost);
    }

    static std::string GateName(int i) { return "Fire gate " + std::to_string(i + 1); }
    void FireGate(float z, int index, int value) {
        // The first gate always quickens the fire: what a fight pays follows the cadence above all, so
        // one level's attacker is not a slow one and the next a fast one by the luck of the draw.
        const bool first = index == 0;
        const char* kind = first || Chance(0.5f) ? "FireRateGate" : "FireRangeGate";
        if (first) value = std::max(value, 2);
        Json& g = Add(kind, -0.9f, 0.0f, z);
        g["name"] = GateName(index);
        g["fields"] = {{kind, {{"gateValue", value}}}};
    }

    const LevelGenTuning& t_;
    int past_ = 0; ///< level numbers past the first made one
    engine::Random rng_;
    float d_ = 0.0f;
    bool hard_ = false;
    float z_ = 0.0f;
    float wideFrom_ = 0.0f;
    float lastTorch_ = 4.0f;
    std::array<float, 3> floorColor_{}, narrowColor_{};
    Json objects_ = Json::array();
};

// ---- The trial ----

/// What the trial reads of an entry.
struct Piece {
    enum Kind {
        FLOOR,
        STACK,
        RAISE,
        LOWER,
        COUNTING,
        SPIKES,
        FAST,
        SLOW,
        JUMP,
        TABLE,
        END,
        WALL,
        BRICKS,
        SANDBAG,
        TARGET,
        OTHER
    };
    Kind kind = OTHER;
    float x = 0.0f, z = 0.0f;
    float halfWidth = 0.0f, depth = 0.0f;
    float value = 1.0f;
    bool moving = false;
};

/// The stacks behind the leader cut the corner when it swerves, so they pass a little off its line:
/// the lane must be clear this far before and after a spike, and the leader must be lined up with a
/// narrow stretch this far before it and stay in its lane this far after it.
constexpr float kTailLag = 2.0f;

float FieldOr(const Json& entry, const char* component, const char* field, float fallback) {
    const auto f = entry.find("fields");
    if (f == entry.end() || !f->is_object()) return fallback;
    const auto c = f->find(component);
    if (c == f->end() || !c->is_object()) return fallback;
    const auto v = c->find(field);
    return v != c->end() && v->is_number() ? v->get<float>() : fallback;
}

std::vector<Piece> ReadPieces(const Json& doc) {
    std::vector<Piece> out;
    const auto objs = doc.find("objects");
    if (objs == doc.end() || !objs->is_array()) return out;
    for (const Json& e : *objs) {
        if (!e.is_object()) continue;
        const auto t = e.find("template");
        if (t == e.end() || !t->is_string()) continue;
        const std::string& name = t->get_ref<const std::string&>();
        Piece p;
        if (const auto pos = e.find("position"); pos != e.end() && pos->is_array() && pos->size() == 3) {
            p.x = (*pos)[0].is_number() ? (*pos)[0].get<float>() : 0.0f;
            p.z = (*pos)[2].is_number() ? (*pos)[2].get<float>() : 0.0f;
        }
        if (const auto a = e.find("active"); a != e.end() && a->is_boolean() && !a->get<bool>()) continue;
        if (name == "Floor") {
            p.kind = Piece::FLOOR;
            p.depth = FieldOr(e, "TrackFloor", "length", 60.0f);
            p.halfWidth = FieldOr(e, "TrackFloor", "width", kTrackWidth) * 0.5f;
        } else if (name == "FreeStack") {
            p.kind = Piece::STACK;
            p.moving = FieldOr(e, "StackMover", "moveType", 0.0f) != 0.0f;
        } else if (name == "StackGate") {
            p = {Piece::RAISE, p.x, p.z, 1.0f, 0.4f, FieldOr(e, "StackGate", "addLevelCount", 1.0f)};
        } else if (name == "DecStackGate") {
            p = {Piece::LOWER, p.x, p.z, 1.0f, 0.4f, FieldOr(e, "DecStackGate", "decLevelCount", 1.0f)};
        } else if (name == "AddedStackGate") {
            p = {Piece::COUNTING, p.x, p.z, 1.0f, 0.4f, FieldOr(e, "AddedStackGate", "addReqCount", 5.0f)};
        } else if (name == "Obstacle") {
            p = {Piece::SPIKES, p.x, p.z - kTailLag, 0.65f, 0.5f + 2.0f * kTailLag};
        } else if (name == "AddBooster" || name == "DecBooster") {
            p = {name == "AddBooster" ? Piece::FAST : Piece::SLOW, p.x, p.z, 1.0f, 3.0f};
        } else if (name == "JumpPlatfom") {
            p = {Piece::JUMP, p.x, p.z - kTailLag, 0.7f, 1.4f + 2.0f * kTailLag};
        } else if (name == "MergeTable") {
            p.kind = Piece::TABLE;
        } else if (name == "EndPlatform") {
            p.kind = Piece::END;
        } else if (name == "Planks" || name == "Bricks") {
            p.kind = name == "Bricks" ? Piece::BRICKS : Piece::WALL;
        } else if (name == "SandWach") {
            p.kind = Piece::SANDBAG;
            p.value = FieldOr(e, "SandWach", "powerValue", 50.0f);
        } else if (name == "StandartTarget" || name == "JumpTarget") {
            p.kind = Piece::TARGET;
            p.value = FieldOr(e, name.c_str(), "hitValue", 10.0f);
        }
        if (p.kind != Piece::OTHER) out.push_back(p);
    }
    return out;
}

/// The formation as the search carries it along one path.
struct Formation {
    int stacks = 1; ///< the player's own start stack
    int tier = 0;   ///< the tier of the stacks that passed the gates (the formation's leader)
    float seconds = 0.0f;
    bool alive = false;
    /// What a careful player weighs: more stacks, and higher tiers above all.
    float Worth() const {
        return static_cast<float>(stacks) * static_cast<float>(1 << std::clamp(tier, 0, 14));
    }
};

// The trial's model of play, measured on the game as the skilled bot plays it.
constexpr float kRowStep = 0.5f;
constexpr float kLaneStep = 0.1f;
constexpr int kLanes = 33;               // x from -1.6 to 1.6
constexpr float kRunSpeed = 3.0f;        ///< the formation's speed, units per second
constexpr float kFastFactor = 2.0f;      ///< on arrows
constexpr float kSlowFactor = 0.5f;      ///< in tar
constexpr float kSideSpeed = 3.2f;       ///< how fast a finger drags it across
constexpr float kStackHalfWidth = 0.35f; ///< half a stack's width, with room for the snake's swing
/// A big formation is a clump this much longer behind the leader for each stack (up to 12) beyond its
/// first, so its tail passes a spike some way after the leader, in much the same lane.
constexpr float kTailPerStack = 0.1f;
constexpr float kPickReach = 0.6f; ///< how near a stack must pass a free one to take it
constexpr int kMinStacksAtTable = 2;
// From the merge table on (the merge, the attacker's run and shots, the end platform and the reward),
// fitted to the skilled bot's times (seed 1) on the twelve authored levels and on 85 made levels of
// 13 to 100: the whole estimate's error has a spread of 2.1 s, and is within 4.5 s on every authored
// level and 6.5 s on every made one.
constexpr float kAfterTableSeconds = 12.6f;
constexpr float kFightSecondsPerUnit = 0.316f;
constexpr float kWallSeconds = 0.443f;

float LaneX(int lane) {
    return -1.6f + kLaneStep * static_cast<float>(lane);
}

} // namespace

Json MakeLevelCandidate(int levelNumber, int candidate, const LevelGenTuning& tuning) {
    return Builder(levelNumber, candidate, tuning).Build();
}

LevelTrial TrialLevel(const Json& doc, const LevelGenTuning& tuning) {
    LevelTrial trial;
    const std::vector<Piece> pieces = ReadPieces(doc);
    float table = -1.0f, end = -1.0f;
    int walls = 0;
    for (const Piece& p : pieces) {
        if (p.kind == Piece::TABLE && std::abs(p.x) <= 1.6f && (table < 0.0f || p.z < table)) table = p.z;
        if (p.kind == Piece::END && std::abs(p.x) <= 1.6f && (end < 0.0f || p.z < end)) end = p.z;
    }
    if (table <= 0.0f) return {false, "no merge table in the lane ahead of the start"};
    if (end <= table) return {false, "no end platform in the lane beyond the merge table"};
    for (const Piece& p : pieces) {
        if (p.z < table || p.z > end) continue;
        walls += p.kind == Piece::WALL || p.kind == Piece::BRICKS;
    }

    // The search: per row, per lane, the best formation that can be there.
    const int rows = static_cast<int>(std::ceil(table / kRowStep));
    const int reach = std::max(1, static_cast<int>(kSideSpeed * (kRowStep / kRunSpeed) / kLaneStep));
    std::array<Formation, kLanes> now{}, next{};
    for (int l = 0; l < kLanes; ++l) {
        now[l].alive = std::abs(LaneX(l)) < 0.05f; // the formation starts in the middle
    }
    // Which pieces a row holds: pieces are few, so each row looks at all of them.
    for (int r = 0; r < rows; ++r) {
        const float z0 = static_cast<float>(r) * kRowStep, z1 = z0 + kRowStep;
        for (int l = 0; l < kLanes; ++l) {
            Formation best;
            for (int from = std::max(0, l - reach); from <= std::min(kLanes - 1, l + reach); ++from)
                if (now[from].alive && (!best.alive || now[from].Worth() > best.Worth())) best = now[from];
            if (!best.alive) {
                next[l] = best;
                continue;
            }
            const float x = LaneX(l);
            const float halfWidth = kStackHalfWidth;
            const float tail = kTailPerStack * static_cast<float>(std::min(best.stacks - 1, 12));
            // Both ends of the row must stand on a floor (one ends where the next begins).
            bool nearOnFloor = false, farOnFloor = false;
            float speed = kRunSpeed;
            for (const Piece& p : pieces) {
                const bool inRow = p.z < z1 && p.z + std::max(p.depth, 0.01f) >= z0;
                if (p.kind == Piece::FLOOR) {
                    const bool within = std::abs(x - p.x) + halfWidth <= p.halfWidth;
                    if (inRow && within) {
                        nearOnFloor = nearOnFloor || (p.z <= z0 && p.z + p.depth > z0);
                        farOnFloor = farOnFloor || (p.z < z1 && p.z + p.depth >= z1);
                    }
                    const bool narrow = p.halfWidth < kTrackWidth * 0.5f - 0.01f;
                    const bool lead = z1 > p.z - kTailLag && z0 < p.z;
                    const bool runOut = z1 > p.z + p.depth && z0 < p.z + p.depth + kTailLag + tail;
                    if (narrow && !within && (lead || runOut)) best.alive = false;
                    continue;
                }
                const bool touches = std::abs(x - p.x) < p.halfWidth + halfWidth;
                if (p.kind == Piece::SPIKES || p.kind == Piece::JUMP) {
                    // A careful player keeps off the spring too: it throws the leader off the line.
                    if (touches && p.z < z1 && p.z + p.depth + tail >= z0) best.alive = false;
                    continue;
                }
                if (!inRow) continue;
                const bool startsHere = p.z >= z0 && p.z < z1;
                switch (p.kind) {
                case Piece::STACK:
                    if (startsHere && std::abs(x - p.x) < (p.moving ? kPickReach * 0.6f : kPickReach))
                        ++best.stacks;
                    break;
                case Piece::RAISE:
                    if (startsHere && std::abs(x - p.x) < p.halfWidth) best.tier += static_cast<int>(p.value);
                    break;
                case Piece::LOWER:
                    if (startsHere && std::abs(x - p.x) < p.halfWidth) best.tier -= static_cast<int>(p.value);
                    break;
                case Piece::COUNTING:
                    if (startsHere && std::abs(x - p.x) < p.halfWidth &&
                        best.stacks >= static_cast<int>(p.value))
                        ++best.tier;
                    break;
                case Piece::FAST:
                    if (touches) speed = kRunSpeed * kFastFactor;
                    break;
                case Piece::SLOW:
                    if (touches) speed = kRunSpeed * kSlowFactor;
                    break;
                default:
                    break;
                }
            }
            // A tier below the first loses the stacks: a careful player never goes there.
            if (!nearOnFloor || !farOnFloor || best.tier < 0) best.alive = false;
            best.seconds += kRowStep / speed;
            next[l] = best;
        }
        std::swap(now, next);
        bool any = false;
        for (const Formation& f : now)
            any = any || f.alive;
        if (!any) {
            trial.why = "no lane gets the formation past z = " + std::to_string(static_cast<int>(z0)) +
                        " on the floor and clear of the spikes";
            return trial;
        }
    }
    Formation best;
    for (const Formation& f : now)
        if (f.alive && (!best.alive || f.Worth() > best.Worth())) best = f;
    trial.stacksAtTable = best.stacks;
    trial.tierAtTable = best.tier;
    if (best.stacks < kMinStacksAtTable) {
        trial.why = "the best path reaches the merge table with " + std::to_string(best.stacks) + " stack";
        return trial;
    }
    // After the table: the merge, the attacker's run and shots, the end platform. Fitted costs.
    const float fight = end - table;
    trial.seconds = best.seconds + kAfterTableSeconds + fight * kFightSecondsPerUnit +
                    static_cast<float>(walls) * kWallSeconds;
    if (trial.seconds < tuning.trialMinSeconds + tuning.trialMarginSeconds ||
        trial.seconds > tuning.trialMaxSeconds - tuning.trialMarginSeconds) {
        trial.why = "it would take about " + std::to_string(static_cast<int>(trial.seconds)) +
                    " s, outside the window";
        return trial;
    }
    // What the table makes of the best formation: pairs merge, so each doubling of the stacks is a tier.
    const float attacker = static_cast<float>(best.tier) + std::log2(static_cast<float>(best.stacks));
    if (attacker < tuning.attackerAtLeast || attacker > tuning.attackerAtMost) {
        trial.why = "its best formation makes an attacker of about tier " + std::to_string(Round(attacker)) +
                    " (the trial's count, before the player's own stacks), outside the band";
        trial.outsideBandOnly = true;
        return trial;
    }
    trial.kept = true;
    return trial;
}

LevelGenTuning TrialTuningFor(int levelNumber, const LevelGenTuning& tuning) {
    // The attacker's band widens with the difficulty: it keeps the early made levels' pay even, and
    // the hardest levels must be free to send weaker attackers to the table.
    LevelGenTuning t = tuning;
    const float d = Difficulty(levelNumber, tuning);
    t.attackerAtLeast = Lerp(tuning.attackerAtLeast, tuning.attackerAtLeastAtFull, d);
    t.attackerAtMost = Lerp(tuning.attackerAtMost, tuning.attackerAtMostAtFull, d);
    return t;
}

std::optional<MadeLevel> MakeLevel(int levelNumber, int from, const LevelCandidateSource& source,
                                   const LevelGenTuning& tuning) {
    const LevelGenTuning t = TrialTuningFor(levelNumber, tuning);
    MadeLevel made;
    std::optional<MadeLevel> spare; // the first that only missed the attacker's band
    for (int k = std::max(from, 0); k < tuning.candidates; ++k) {
        Json doc = source ? source(levelNumber, k) : MakeLevelCandidate(levelNumber, k, tuning);
        LevelTrial trial = TrialLevel(doc, t);
        if (!trial.kept) {
            made.rejected.push_back("candidate " + std::to_string(k) + ": " + trial.why);
            if (trial.outsideBandOnly && !spare) spare = MadeLevel{std::move(doc), k, std::move(trial), {}};
            continue;
        }
        made.doc = std::move(doc);
        made.candidate = k;
        made.trial = std::move(trial);
        return made;
    }
    if (!spare) return std::nullopt;
    // A made level whose attacker is off the band beats a level file played again.
    spare->trial.kept = true;
    spare->trial.why.clear();
    made.rejected.resize(static_cast<size_t>(spare->candidate - std::max(from, 0)));
    spare->rejected = std::move(made.rejected);
    return spare;
}

uint64_t TrackHash(const Json& doc) {
    return engine::Fnv1a64(doc.dump());
}

std::optional<LevelLoader::MadeLevel> MakeGeneratedLevel(int levelNumber, int from) {
    std::optional<MadeLevel> made = MakeLevel(levelNumber, from);
    if (!made) return std::nullopt;
    LevelLoader::MadeLevel out;
    out.trackHash = TrackHash(made->doc);
    out.doc = std::move(made->doc);
    out.candidate = made->candidate;
    return out;
}
