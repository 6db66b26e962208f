#include "app/AutoplayPlanner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

using Kind = TrackThingKind;

constexpr int kLanes = static_cast<int>(2.0f * PlannerLimits::kSideLimit / PlannerLimits::kLaneStep + 1.5f);
constexpr int kRows = static_cast<int>(PlannerLimits::kHorizon / PlannerLimits::kRowStep);

// The formation rig: stacks hang 0.85 units apart behind the leader, and each slot closes a share of
// its sideways gap every physics step, so the last stacks lag the leader's swerves. A stack `i` places
// back passes a point in the lane the leader held this much further on, per place and per unit of
// forward speed (measured from the rig: 0.85 units apart, about 0.052 s of lag per place).
constexpr float kSlotSpacing = 0.85f;
constexpr float kLagSecondsPerSlot = 0.052f;
constexpr float kStackHalfWidth = 0.4f; // half the stack's contact volume across the track
constexpr float kStackHalfDepth = 0.4f;

// What touching things is worth, in shares of the formation's power (a +1 gate doubles it).
constexpr float kObstacleLoss = 1.5f;
constexpr float kLowerGateWeight =
    1.5f; // lowering hurts more than the same raise helps: tiers below 0 are lost
constexpr float kFallLossPerRow = 0.6f; // a stack over the edge falls; every row of it weighs this much
constexpr float kStripValue = 0.03f;    // boost, tar and jump pads matter little
constexpr float kRunBounceLoss = 0.3f;

// The attack: what the shots and the run through are worth.
constexpr float kFireGatePassPerPoint = 0.25f;
constexpr float kFireGateAim = 0.6f;
constexpr float kWallTouch = 1.0f, kWallAim = 0.5f;
constexpr float kTargetTouch = 0.8f, kTargetAim = 0.6f;
constexpr float kBlockTouch = 3.0f, kBlockAim = 0.4f;
constexpr float kChestValue = 5.0f;
constexpr float kShotHalfWidth = 0.2f;
constexpr float kNearestShot = 1.0f; // closer than this the runner touches what it shoots

// A tiny cost on each lane step and on distance from the middle keeps the finger still when nothing
// is at stake.
constexpr float kMoveCost = 0.0005f;
constexpr float kCentreCost = 0.0002f;

float LaneX(int lane) {
    return -PlannerLimits::kSideLimit + PlannerLimits::kLaneStep * static_cast<float>(lane);
}

int NearestLane(float x) {
    const float u = (x + PlannerLimits::kSideLimit) / PlannerLimits::kLaneStep;
    return std::clamp(static_cast<int>(std::lround(u)), 0, kLanes - 1);
}

const char* AimName(Kind k) {
    switch (k) {
    case Kind::RAISE_GATE:
        return "raise gate";
    case Kind::LOWER_GATE:
        return "lowering gate";
    case Kind::FREE_STACK:
        return "free stack";
    case Kind::OBSTACLE:
        return "obstacle";
    case Kind::SPEED_UP:
        return "boost";
    case Kind::SLOW_DOWN:
        return "tar";
    case Kind::JUMP_PAD:
        return "jump pad";
    case Kind::FIRE_GATE:
        return "fire gate";
    case Kind::WALL:
        return "wall";
    case Kind::TARGET:
        return "target";
    case Kind::END_BLOCK:
        return "end block";
    case Kind::CHEST:
        return "chest";
    }
    return "?";
}

using Grid = std::vector<std::array<float, kLanes>>;

class Planner {
public:
    Planner(const TrackSnapshot& snap, const PlannerLimits& limits)
        : snap_(snap), limits_(limits), reward_(kRows), firstGood_(kRows) {
        for (auto& row : reward_)
            row.fill(0.0f);
        for (auto& row : firstGood_)
            row.fill(-1);
        stacks_ = std::max(1, snap.stacks);
        const float speed = std::max(snap.speed, 1.0f);
        tailStep_ = std::max(0.0f, kSlotSpacing - kLagSecondsPerSlot * speed);
    }

    SteeringPlan Run() {
        for (size_t i = 0; i < snap_.things.size(); ++i)
            AddThing(snap_.things[i], static_cast<int>(i));
        AddFloors();
        return Search();
    }

private:
    float RowZ(int r) const { return snap_.z + PlannerLimits::kRowStep * static_cast<float>(r); }
    int RowAt(float z) const { return static_cast<int>(std::floor((z - snap_.z) / PlannerLimits::kRowStep)); }

    /// Spreads `total` evenly over the rows from zNear to zFar, in the lanes where |x - cx| < reach.
    void Spread(float zNear, float zFar, float cx, float reach, float total, int thing) {
        const int first = RowAt(zNear), last = RowAt(zFar);
        const int count = std::max(1, last - first + 1);
        const float each = total / static_cast<float>(count);
        for (int r = std::max(first, 0); r <= std::min(last, kRows - 1); ++r) {
            for (int l = 0; l < kLanes; ++l) {
                if (std::fabs(LaneX(l) - cx) >= reach) continue;
                reward_[r][l] += each;
                if (each > 0.0f && firstGood_[r][l] < 0) firstGood_[r][l] = thing;
            }
        }
    }

    /// The value `perStack` for every stack of the formation touching the thing, each in the lane
    /// its leader held when the stack got there.
    void SpreadOverFormation(const TrackThing& t, float reach, float total, int thing, int touching) {
        const float perStack = total / static_cast<float>(touching);
        for (int i = 0; i < touching; ++i) {
            const float lag = tailStep_ * static_cast<float>(i);
            Spread(t.z - kStackHalfDepth + lag, t.z + t.depth + kStackHalfDepth + lag, t.x, reach, perStack,
                   thing);
        }
    }

    void AddThing(const TrackThing& t, int index) {
        const float good = t.halfWidth + kStackHalfWidth - 0.25f; // well inside, even for a lagging tail
        const float bad = t.halfWidth + kStackHalfWidth + 0.15f;  // well clear
        const float shot = t.halfWidth + kShotHalfWidth;
        switch (t.kind) {
        case Kind::RAISE_GATE:
            SpreadOverFormation(t, good, std::exp2(std::clamp(t.value, 0.0f, 14.0f)) - 1.0f, index, stacks_);
            break;
        case Kind::LOWER_GATE:
            SpreadOverFormation(t, bad, -kLowerGateWeight * (1.0f - std::exp2(-std::max(t.value, 0.0f))),
                                index, stacks_);
            break;
        case Kind::OBSTACLE:
            SpreadOverFormation(t, bad, -kObstacleLoss, index, stacks_);
            break;
        case Kind::FREE_STACK: {
            // Joins the formation: worth its power against the formation's, and more for what the gates
            // ahead will add to it. Only the first stack to touch it gets it.
            const float share =
                std::exp2(t.value - static_cast<float>(snap_.tier)) / static_cast<float>(stacks_);
            SpreadOverFormation(t, good + 0.1f, std::max(0.15f, 1.5f * share), index, 1);
            break;
        }
        case Kind::SPEED_UP:
        case Kind::JUMP_PAD:
            SpreadOverFormation(t, good, kStripValue, index, 1);
            break;
        case Kind::SLOW_DOWN:
            SpreadOverFormation(t, bad, -kStripValue, index, 1);
            break;
        case Kind::FIRE_GATE:
            if (!snap_.attack) break; // gate points before the first attack are not kept
            SpreadOverFormation(t, t.value >= 0 ? good : bad,
                                kFireGatePassPerPoint * (t.value >= 0 ? t.value + 1.0f : t.value), index, 1);
            AddAim(t, shot, kFireGateAim, index);
            break;
        case Kind::WALL:
            SpreadOverFormation(t, bad, snap_.attack ? -kWallTouch : -kRunBounceLoss, index, 1);
            if (snap_.attack) AddAim(t, shot, kWallAim, index);
            break;
        case Kind::TARGET:
            SpreadOverFormation(t, bad, snap_.attack ? -kTargetTouch : -kRunBounceLoss, index, 1);
            if (snap_.attack) AddAim(t, shot, kTargetAim, index);
            break;
        case Kind::END_BLOCK:
            // Touching one ends the run: keep a wider berth than from anything else.
            SpreadOverFormation(t, bad + 0.1f, -kBlockTouch, index, 1);
            if (snap_.attack) AddAim(t, shot, kBlockAim, index);
            break;
        case Kind::CHEST:
            SpreadOverFormation(t, good + 1.0f, kChestValue, index, 1);
            break;
        }
    }

    /// Shots from the lanes in front of a thing, within range, hit it.
    void AddAim(const TrackThing& t, float reach, float total, int index) {
        const float range = std::max(snap_.range, kNearestShot + PlannerLimits::kRowStep);
        Spread(t.z - range, t.z - kNearestShot, t.x, reach, total, index);
    }

    /// A lane is off the floor at a row when a stack that later passes there in it would stand beyond
    /// every floor's edge at that point.
    void AddFloors() {
        if (snap_.floors.empty()) return;
        const float perStack = kFallLossPerRow / static_cast<float>(stacks_);
        for (int r = 0; r < kRows; ++r) {
            for (int i = 0; i < stacks_; ++i) {
                const float z = RowZ(r) - tailStep_ * static_cast<float>(i);
                bool covered = false;
                float lo = std::numeric_limits<float>::infinity(), hi = -lo;
                std::array<bool, kLanes> onFloor{};
                for (const FloorStretch& f : snap_.floors) {
                    if (z < f.zNear || z > f.zFar) continue;
                    covered = true;
                    lo = std::min(lo, f.x - f.halfWidth);
                    hi = std::max(hi, f.x + f.halfWidth);
                    for (int l = 0; l < kLanes; ++l) {
                        if (std::fabs(LaneX(l) - f.x) <= f.halfWidth - kStackHalfWidth + 0.05f)
                            onFloor[l] = true;
                    }
                }
                if (!covered) continue; // a gap the whole track shares (a jump), or beyond the last floor
                for (int l = 0; l < kLanes; ++l) {
                    if (!onFloor[l]) reward_[r][l] -= perStack;
                }
            }
        }
    }

    SteeringPlan Search() {
        const float speed = std::max(snap_.speed, 1.0f);
        const int reach = std::max(1, static_cast<int>(limits_.sideSpeed * PlannerLimits::kRowStep / speed /
                                                       PlannerLimits::kLaneStep));
        Grid best(kRows);
        std::vector<std::array<int, kLanes>> next(kRows);
        for (int l = 0; l < kLanes; ++l)
            best[kRows - 1][l] = reward_[kRows - 1][l];
        for (int r = kRows - 2; r >= 0; --r) {
            for (int l = 0; l < kLanes; ++l) {
                float top = -std::numeric_limits<float>::infinity();
                int arg = l;
                for (int m = std::max(0, l - reach); m <= std::min(kLanes - 1, l + reach); ++m) {
                    const float v = best[r + 1][m] - kMoveCost * static_cast<float>(std::abs(m - l));
                    // Ties keep the lane: the finger stays still unless moving gains something.
                    if (v > top + 1e-6f || (std::fabs(v - top) <= 1e-6f && m == l)) {
                        top = v;
                        arg = m;
                    }
                }
                best[r][l] = reward_[r][l] - kCentreCost * std::fabs(LaneX(l)) + top;
                next[r][l] = arg;
            }
        }
        // Follow the best path from where the formation is. The finger moves at the speed the search
        // allows per row, so aiming one row ahead keeps it on the path, never early beside a block.
        int lane = NearestLane(snap_.x);
        SteeringPlan plan;
        plan.z = snap_.z;
        plan.score = best[0][lane];
        plan.aim = "clear";
        plan.path.reserve(kRows);
        bool aimFound = false;
        for (int r = 0; r < kRows; ++r) {
            plan.path.push_back(LaneX(lane));
            if (!aimFound && firstGood_[r][lane] >= 0) {
                plan.aim = AimName(snap_.things[static_cast<size_t>(firstGood_[r][lane])].kind);
                aimFound = true;
            }
            if (r + 1 < kRows) lane = next[r][lane];
        }
        plan.targetX = plan.path[1];
        return plan;
    }

    const TrackSnapshot& snap_;
    PlannerLimits limits_;
    Grid reward_;
    std::vector<std::array<int, kLanes>> firstGood_;
    int stacks_ = 1;
    float tailStep_ = 0.0f;
};

} // namespace

SteeringPlan PlanSteering(const TrackSnapshot& snap, const PlannerLimits& limits) {
    return Planner(snap, limits).Run();
}

int ChooseUpgrade(const std::vector<UpgradeOffer>& offers, float balance, float reserve) {
    int fewest = std::numeric_limits<int>::max();
    for (const UpgradeOffer& o : offers) {
        if (o.available && o.useful) fewest = std::min(fewest, o.bought);
    }
    int choice = -1;
    float bestCost = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < offers.size(); ++i) {
        const UpgradeOffer& o = offers[i];
        if (!o.available || !o.useful || o.price <= 0.0f || balance - o.price < reserve) continue;
        // Each purchase more than the least-bought upgrade makes this one look 60% dearer.
        const float weighed = o.price * (1.0f + 0.6f * static_cast<float>(o.bought - fewest));
        if (weighed < bestCost) {
            bestCost = weighed;
            choice = static_cast<int>(i);
        }
    }
    return choice;
}

float PathTarget(const SteeringPlan& plan, float z) {
    if (plan.path.empty()) return plan.targetX;
    const int row = static_cast<int>(std::floor((z - plan.z) / PlannerLimits::kRowStep)) + 1;
    return plan.path[static_cast<size_t>(std::clamp(row, 0, static_cast<int>(plan.path.size()) - 1))];
}

uint64_t BotRandom::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float BotRandom::Range(float lo, float hi) {
    const float u = static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24);
    return lo + (hi - lo) * u;
}
