#pragma once
// The bot's pure decisions: where the steered object should be, from a snapshot of the track ahead,
// and which upgrade to buy next. Nothing here reads or changes the scene, so a table of small
// snapshots tests it.
//
// Steering is a search over lanes (x from -1.6 to 1.6) and thin rows along the track ahead: each row
// gives every lane the value of what the formation touches there, a lane may only move as far per row
// as a finger can drag the formation in the time the row takes to run, and the best path's lane a
// moment ahead is the target. The formation snakes behind its leader, so the stacks behind it pass
// an object in the lane the leader holds a little further on: an object's value is spread over the
// rows its last stack needs, so a path that swerves away too early gets only part of a gate, and a
// narrow floor must be held until the tail is past its edge.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// What the planner knows about a thing on the track, by what it does to the formation.
enum class TrackThingKind {
    RAISE_GATE, ///< raises every passing stack by `value` tiers
    LOWER_GATE, ///< lowers every passing stack by `value` tiers
    FREE_STACK, ///< joins the formation; `value` is its tier
    OBSTACLE,   ///< knocks out every stack that touches it
    SPEED_UP,   ///< boost strip
    SLOW_DOWN,  ///< tar strip
    JUMP_PAD,   ///< throws the first stack up
    FIRE_GATE,  ///< `value` is its number: run through when green (>= 0), shoot it up when red
    WALL,       ///< standing wall: bounces the runner back, breaks under fire
    TARGET,     ///< shooting target: bounces the runner back, pays when shot
    END_BLOCK,  ///< value block of the end platform: touching it ends the run
    CHEST,      ///< the chest: reaching it ends the level at its best
};

struct TrackThing {
    TrackThingKind kind;
    float x = 0.0f, z = 0.0f; ///< centre across, near edge along the track (world units)
    float halfWidth = 0.5f;   ///< half its size across the track
    float depth = 0.4f;       ///< its size along the track
    float value = 1.0f;       ///< see the kind
};

/// A stretch of floor: x centre, z from near to far, half its width.
struct FloorStretch {
    float x = 0.0f, zNear = 0.0f, zFar = 0.0f, halfWidth = 2.2f;
};

struct TrackSnapshot {
    float z = 0.0f;      ///< the leader's z
    float x = 0.0f;      ///< the steered object's x now
    float speed = 3.0f;  ///< forward speed, units per second
    int stacks = 1;      ///< stacks in the formation (1 for the attacker)
    int tier = 0;        ///< the leader's (or attacker's) tier
    bool attack = false; ///< the attacker runs and shoots
    float range = 10.0f; ///< how far the attacker's shots fly
    std::vector<TrackThing> things;
    std::vector<FloorStretch> floors;
};

struct SteeringPlan {
    float targetX = 0.0f;    ///< where the steered object should be a row from now
    float z = 0.0f;          ///< the leader's z when the plan was made
    std::vector<float> path; ///< the best path's x, one per row of PlannerLimits::kRowStep from `z`
    float score = 0.0f;      ///< the best path's value (for the state dump)
    std::string aim;         ///< what the chosen path goes for first, e.g. "raise gate" or "clear"
};

/// Limits of the search, and how fast the bot's finger may move the formation sideways.
struct PlannerLimits {
    static constexpr float kSideLimit = 1.6f;
    static constexpr float kLaneStep = 0.1f;
    static constexpr float kRowStep = 0.25f;
    static constexpr float kHorizon = 24.0f;
    /// How far behind the leader and beyond the horizon a look at the track reads things (world
    /// units): the tail still passes things behind the leader, and shots reach past the horizon.
    static constexpr float kReadBehind = 14.0f;
    static constexpr float kReadBeyond = 2.0f;
    float sideSpeed = 3.2f; ///< units per second
};

SteeringPlan PlanSteering(const TrackSnapshot& snap, const PlannerLimits& limits = {});

/// The same search with its grids kept between plans: a plan written into `out` allocates nothing
/// once `out` has held one plan. The bot keeps one of these (about 45 KB) for the whole run.
class SteeringPlanner {
public:
    static constexpr int kLanes =
        static_cast<int>(2.0f * PlannerLimits::kSideLimit / PlannerLimits::kLaneStep + 1.5f);
    static constexpr int kRows = static_cast<int>(PlannerLimits::kHorizon / PlannerLimits::kRowStep);

    void Plan(const TrackSnapshot& snap, SteeringPlan& out, const PlannerLimits& limits = {});
    /// Where the last search would have the formation at `x`, `z` be a row later: the best next lane
    /// from wherever it is now, without a new search. False (and `targetX` untouched) when there is no
    /// search yet or `z` lies outside its rows.
    bool Follow(float x, float z, float& targetX) const;

private:
    /// Rows are stored a little wider than the lanes, so a loop over a row has a fixed length that
    /// the compiler can do several lanes at a time; the lanes past kLanes are never read as results.
    static constexpr int kLaneRoom = (kLanes + 7) / 8 * 8;
    using Row = std::array<float, kLaneRoom>;
    using LaneIndex = std::array<int, kLaneRoom>;
    /// The first and last lane whose centre lies strictly within `reach` of `cx` (false: none).
    static bool LanesWithin(float cx, float reach, int& first, int& last);
    /// Spreads `total` over the rows from zNear to zFar, in the lanes within `reach` of `cx`, once for
    /// each of `touching` stacks (`total` / `touching` each), stack i that many tail steps later.
    void Spread(float zNear, float zFar, float cx, float reach, float total, int thing, int touching = 1);
    void AddThing(const TrackThing& t, int index);
    void AddAim(const TrackThing& t, float reach, float total, int index);
    void AddFloors();
    void Search(SteeringPlan& out);
    /// The lane to be in a row after row `r` when in `lane` now, by the values of the last search.
    int NextLane(int r, int lane) const;
    float RowZ(int r) const;
    int RowAt(float z) const;

    const TrackSnapshot* snap_ = nullptr;
    PlannerLimits limits_;
    int stacks_ = 1;
    float tailStep_ = 0.0f;
    int reach_ = 1;      ///< lanes a finger can move the formation per row, in the last search
    float planZ_ = 0.0f; ///< the leader's z at the last search
    // The last answer of Follow, by the row and lane it was asked from (-1: none since the search).
    mutable int followRow_ = -1, followLane_ = -1;
    mutable float followTarget_ = 0.0f;
    bool planned_ = false; ///< `best_` holds the values of a search
    std::array<Row, kRows> reward_;
    std::array<LaneIndex, kRows> firstGood_;
    std::array<Row, kRows> best_;
    std::array<float, kRows> rowShare_; // scratch: what one thing adds to each row
};

/// Whether a plan made from `planned` no longer fits the track as `now` shows it: the formation
/// changed (stacks, tier, attack, speed), it ran far enough on that the horizon has new rows, or a
/// thing or floor the plan weighed moved, changed or went (a gate used, a stack picked up, a block
/// broken). Things that came into sight beyond the planned horizon wait for the next plan.
bool NeedsNewPlan(const TrackSnapshot& planned, const TrackSnapshot& now);

/// Where the plan wants the steered object a row after the leader's `z` (the plan's end once run past).
float PathTarget(const SteeringPlan& plan, float z);

/// One upgrade button as the bot sees it.
struct UpgradeOffer {
    std::string name;       ///< the button's name, e.g. "StartTierButton"
    float price = 0.0f;     ///< in the button's currency
    bool available = false; ///< shown and interactable
    bool useful = true;     ///< buying more still helps
    int bought = 0;         ///< times the bot bought it this session
    /// What one purchase brings, in a unit shared by the offers of one currency (start tiers for the
    /// money upgrades); the price is weighed per unit of it.
    float worth = 1.0f;
};

/// The index of the offer to buy next, or -1: the one cheapest for its worth among the useful ones,
/// after weighing down what was bought most (so purchases rotate), and only while `balance` stays at
/// or above `reserve` after it.
int ChooseUpgrade(const std::vector<UpgradeOffer>& offers, float balance, float reserve);

/// What a player who does not weigh the offers buys: one of the available offers it can pay for
/// outright (keeping nothing in hand, useful or not), picked by `draw`; -1 when there is none.
int ChooseAffordableUpgrade(const std::vector<UpgradeOffer>& offers, float balance, uint64_t draw);

/// A small deterministic random source (splitmix64): the bot's reaction times and aim jitter.
class BotRandom {
public:
    explicit BotRandom(uint64_t seed) : state_(seed ^ 0x9E3779B97F4A7C15ull) {}
    uint64_t Next();
    /// Uniform in [lo, hi).
    float Range(float lo, float hi);

private:
    uint64_t state_;
};
