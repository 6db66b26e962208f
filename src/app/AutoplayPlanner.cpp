#include "app/AutoplayPlanner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace {

using Kind = TrackThingKind;

constexpr int kLanes = SteeringPlanner::kLanes;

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

} // namespace

float SteeringPlanner::RowZ(int r) const {
    return snap_->z + PlannerLimits::kRowStep * static_cast<float>(r);
}

int SteeringPlanner::RowAt(float z) const {
    return static_cast<int>(std::floor((z - snap_->z) / PlannerLimits::kRowStep));
}

bool SteeringPlanner::LanesWithin(float cx, float reach, int& first, int& last) {
    first = kLanes;
    last = -1;
    for (int l = 0; l < kLanes; ++l) {
        if (std::fabs(LaneX(l) - cx) >= reach) continue;
        first = std::min(first, l);
        last = l;
    }
    return last >= 0;
}

void SteeringPlanner::Spread(float zNear, float zFar, float cx, float reach, float total, int thing,
                             int touching) {
    // Every stack gets the same lanes, only later rows: add up each row's share once, then lay the
    // rows over the lanes, rather than lane by lane for every stack.
    int firstLane = 0, lastLane = 0;
    if (!LanesWithin(cx, reach, firstLane, lastLane)) return;
    const float perStack = total / static_cast<float>(touching);
    // Stack i touches the rows of stack 0 shifted i tail steps on: the first's near row and the
    // last's far row bound them all.
    const float lastLag = tailStep_ * static_cast<float>(touching - 1);
    const int lo = std::max(RowAt(zNear), 0), hi = std::min(RowAt(zFar + lastLag), kRows - 1);
    if (lo > hi) return;
    std::fill(rowShare_.begin() + lo, rowShare_.begin() + hi + 1, 0.0f);
    for (int i = 0; i < touching; ++i) {
        const float lag = tailStep_ * static_cast<float>(i);
        const int first = RowAt(zNear + lag), last = RowAt(zFar + lag);
        const float each = perStack / static_cast<float>(std::max(1, last - first + 1));
        for (int r = std::max(first, lo); r <= std::min(last, hi); ++r)
            rowShare_[r] += each;
    }
    for (int r = lo; r <= hi; ++r) {
        const float share = rowShare_[r];
        if (share == 0.0f) continue;
        Row& reward = reward_[r];
        for (int l = firstLane; l <= lastLane; ++l)
            reward[l] += share;
        if (share <= 0.0f) continue;
        LaneIndex& good = firstGood_[r];
        for (int l = firstLane; l <= lastLane; ++l) {
            if (good[l] < 0) good[l] = thing;
        }
    }
}

void SteeringPlanner::AddThing(const TrackThing& t, int index) {
    const float good = t.halfWidth + kStackHalfWidth - 0.25f; // well inside, even for a lagging tail
    const float bad = t.halfWidth + kStackHalfWidth + 0.15f;  // well clear
    const float shot = t.halfWidth + kShotHalfWidth;
    // What the formation touches: from the near edge of the first stack to the far edge of the last.
    const float zNear = t.z - kStackHalfDepth, zFar = t.z + t.depth + kStackHalfDepth;
    switch (t.kind) {
    case Kind::RAISE_GATE:
        Spread(zNear, zFar, t.x, good, std::exp2(std::clamp(t.value, 0.0f, 14.0f)) - 1.0f, index, stacks_);
        break;
    case Kind::LOWER_GATE:
        Spread(zNear, zFar, t.x, bad, -kLowerGateWeight * (1.0f - std::exp2(-std::max(t.value, 0.0f))), index,
               stacks_);
        break;
    case Kind::OBSTACLE:
        Spread(zNear, zFar, t.x, bad, -kObstacleLoss, index, stacks_);
        break;
    case Kind::FREE_STACK: {
        // Joins the formation: worth its power against the formation's, and more for what the gates
        // ahead will add to it. Only the first stack to touch it gets it.
        const float share =
            std::exp2(t.value - static_cast<float>(snap_->tier)) / static_cast<float>(stacks_);
        Spread(zNear, zFar, t.x, good + 0.1f, std::max(0.15f, 1.5f * share), index);
        break;
    }
    case Kind::SPEED_UP:
    case Kind::JUMP_PAD:
        Spread(zNear, zFar, t.x, good, kStripValue, index);
        break;
    case Kind::SLOW_DOWN:
        Spread(zNear, zFar, t.x, bad, -kStripValue, index);
        break;
    case Kind::FIRE_GATE:
        if (!snap_->attack) break; // gate points before the first attack are not kept
        Spread(zNear, zFar, t.x, t.value >= 0 ? good : bad,
               kFireGatePassPerPoint * (t.value >= 0 ? t.value + 1.0f : t.value), index);
        AddAim(t, shot, kFireGateAim, index);
        break;
    case Kind::WALL:
        Spread(zNear, zFar, t.x, bad, snap_->attack ? -kWallTouch : -kRunBounceLoss, index);
        if (snap_->attack) AddAim(t, shot, kWallAim, index);
        break;
    case Kind::TARGET:
        Spread(zNear, zFar, t.x, bad, snap_->attack ? -kTargetTouch : -kRunBounceLoss, index);
        if (snap_->attack) AddAim(t, shot, kTargetAim, index);
        break;
    case Kind::END_BLOCK:
        // Touching one ends the run: keep a wider berth than from anything else.
        Spread(zNear, zFar, t.x, bad + 0.1f, -kBlockTouch, index);
        if (snap_->attack) AddAim(t, shot, kBlockAim, index);
        break;
    case Kind::CHEST:
        Spread(zNear, zFar, t.x, good + 1.0f, kChestValue, index);
        break;
    }
}

/// Shots from the lanes in front of a thing, within range, hit it.
void SteeringPlanner::AddAim(const TrackThing& t, float reach, float total, int index) {
    const float range = std::max(snap_->range, kNearestShot + PlannerLimits::kRowStep);
    Spread(t.z - range, t.z - kNearestShot, t.x, reach, total, index);
}

/// A lane is off the floor at a row when a stack that later passes there in it would stand beyond
/// every floor's edge at that point.
void SteeringPlanner::AddFloors() {
    const std::vector<FloorStretch>& floors = snap_->floors;
    if (floors.empty()) return;
    static_assert(kLanes <= 64, "a lane set is one 64-bit mask");
    // Which lanes each floor holds a stack in, once per plan rather than once per stack and row.
    constexpr size_t kMaxMasks = 64;
    std::array<uint64_t, kMaxMasks> holds{};
    const size_t count = std::min(floors.size(), kMaxMasks);
    constexpr uint64_t kEveryLane = (uint64_t{1} << kLanes) - 1;
    bool narrow = false;
    for (size_t f = 0; f < count; ++f) {
        for (int l = 0; l < kLanes; ++l) {
            if (std::fabs(LaneX(l) - floors[f].x) <= floors[f].halfWidth - kStackHalfWidth + 0.05f)
                holds[f] |= uint64_t{1} << l;
        }
        narrow |= holds[f] != kEveryLane;
    }
    // Floors that hold a stack in every lane leave nothing to lose (most of a track).
    if (!narrow) return;
    const float perStack = kFallLossPerRow / static_cast<float>(stacks_);
    for (int r = 0; r < kRows; ++r) {
        Row& reward = reward_[r];
        // Stacks further back stand on ever nearer floor; neighbours mostly see the same floors, so
        // each run of stacks with the same lanes costs its lanes once.
        uint64_t runLanes = 0;
        int runLength = 0;
        auto flush = [&] {
            if (runLength == 0 || runLanes == kEveryLane) return;
            const float loss = perStack * static_cast<float>(runLength);
            for (int l = 0; l < kLanes; ++l) {
                if (!(runLanes >> l & 1u)) reward[l] -= loss;
            }
            runLength = 0;
        };
        for (int i = 0; i < stacks_; ++i) {
            const float z = RowZ(r) - tailStep_ * static_cast<float>(i);
            bool covered = false;
            uint64_t lanes = 0;
            for (size_t f = 0; f < count; ++f) {
                if (z < floors[f].zNear || z > floors[f].zFar) continue;
                covered = true;
                lanes |= holds[f];
            }
            if (!covered) continue; // a gap the whole track shares (a jump), or beyond the last floor
            if (runLength > 0 && lanes != runLanes) flush();
            runLanes = lanes;
            ++runLength;
        }
        flush();
    }
}

void SteeringPlanner::Search(SteeringPlan& out) {
    const float speed = std::max(snap_->speed, 1.0f);
    const int reach = std::clamp(
        static_cast<int>(limits_.sideSpeed * PlannerLimits::kRowStep / speed / PlannerLimits::kLaneStep), 1,
        kLanes - 1);
    constexpr float kNone = -std::numeric_limits<float>::infinity();
    // The sweeps cover the lanes in whole groups of four (what one vector instruction takes), the
    // lanes past kLanes never read as results.
    constexpr int kLaneSweep = (kLanes + 3) / 4 * 4;
    static_assert(kLaneSweep <= kLaneRoom);
    // The centre's cost per lane, once rather than for every row.
    Row centre{};
    for (int l = 0; l < kLanes; ++l)
        centre[l] = kCentreCost * std::fabs(LaneX(l));
    // The row below, with kLanes - 1 lanes of nothing on either side: every lane's reach lies in it,
    // so the sweeps below need no bounds of their own.
    constexpr int kMargin = kLanes - 1;
    std::array<float, kLaneRoom + 2 * kMargin> after;
    after.fill(kNone);
    best_[kRows - 1] = reward_[kRows - 1];
    for (int r = kRows - 2; r >= 0; --r) {
        std::copy_n(best_[r + 1].begin(), kLanes, after.begin() + kMargin);
        // The best of the lanes each lane can reach, as one sweep over the lanes per sideways step
        // rather than a scan of each lane's reach: a loop the compiler does several lanes at a time.
        Row top;
        top.fill(kNone);
        for (int d = -reach; d <= reach; ++d) {
            const float move = kMoveCost * static_cast<float>(std::abs(d));
            const float* from = after.data() + kMargin + d;
            for (int l = 0; l < kLaneSweep; ++l)
                top[l] = std::max(top[l], from[l] - move);
        }
        Row& best = best_[r];
        for (int l = 0; l < kLaneSweep; ++l)
            best[l] = reward_[r][l] - centre[l] + top[l];
    }
    reach_ = reach;
    planZ_ = snap_->z;
    planned_ = true;
    followRow_ = -1;
    // Follow the best path from where the formation is. The finger moves at the speed the search
    // allows per row, so aiming one row ahead keeps it on the path, never early beside a block.
    int lane = NearestLane(snap_->x);
    out.z = snap_->z;
    out.score = best_[0][lane];
    out.aim = "clear";
    out.path.clear();
    out.path.reserve(kRows);
    bool aimFound = false;
    for (int r = 0; r < kRows; ++r) {
        out.path.push_back(LaneX(lane));
        const int good = firstGood_[r][lane];
        if (!aimFound && good >= 0) {
            out.aim = AimName(snap_->things[good].kind);
            aimFound = true;
        }
        if (r + 1 == kRows) break;
        lane = NextLane(r, lane);
    }
    out.targetX = out.path[1];
}

int SteeringPlanner::NextLane(int r, int lane) const {
    constexpr float kNone = -std::numeric_limits<float>::infinity();
    float top = kNone;
    int arg = lane;
    for (int m = std::max(0, lane - reach_); m <= std::min(kLanes - 1, lane + reach_); ++m) {
        const float v = best_[r + 1][m] - kMoveCost * static_cast<float>(std::abs(m - lane));
        // Ties keep the lane: the finger stays still unless moving gains something.
        if (v > top + 1e-6f || (std::fabs(v - top) <= 1e-6f && m == lane)) {
            top = v;
            arg = m;
        }
    }
    return arg;
}

bool SteeringPlanner::Follow(float x, float z, float& targetX) const {
    if (!planned_) return false;
    const float rows = std::floor((z - planZ_) / PlannerLimits::kRowStep);
    if (!(rows >= 0.0f && rows + 1.0f < static_cast<float>(kRows))) return false;
    // Frames mostly ask again from the row and lane of the frame before.
    const int row = static_cast<int>(rows), lane = NearestLane(x);
    if (row != followRow_ || lane != followLane_) {
        followRow_ = row;
        followLane_ = lane;
        followTarget_ = LaneX(NextLane(row, lane));
    }
    targetX = followTarget_;
    return true;
}

void SteeringPlanner::Plan(const TrackSnapshot& snap, SteeringPlan& out, const PlannerLimits& limits) {
    snap_ = &snap;
    limits_ = limits;
    for (auto& row : reward_)
        row.fill(0.0f);
    for (auto& row : firstGood_)
        row.fill(-1);
    stacks_ = std::max(1, snap.stacks);
    const float speed = std::max(snap.speed, 1.0f);
    tailStep_ = std::max(0.0f, kSlotSpacing - kLagSecondsPerSlot * speed);
    for (size_t i = 0; i < snap.things.size(); ++i)
        AddThing(snap.things[i], static_cast<int>(i));
    AddFloors();
    Search(out);
    snap_ = nullptr;
}

SteeringPlan PlanSteering(const TrackSnapshot& snap, const PlannerLimits& limits) {
    SteeringPlan plan;
    auto planner = std::make_unique<SteeringPlanner>();
    planner->Plan(snap, plan, limits);
    return plan;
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
        const float weighed =
            o.price / std::max(o.worth, 1e-6f) * (1.0f + 0.6f * static_cast<float>(o.bought - fewest));
        if (weighed < bestCost) {
            bestCost = weighed;
            choice = static_cast<int>(i);
        }
    }
    return choice;
}

int ChooseAffordableUpgrade(const std::vector<UpgradeOffer>& offers, float balance, uint64_t draw) {
    auto affordable = [&](const UpgradeOffer& o) {
        return o.available && o.price > 0.0f && o.price <= balance;
    };
    const auto count = static_cast<uint64_t>(std::count_if(offers.begin(), offers.end(), affordable));
    if (count == 0) return -1;
    uint64_t pick = draw % count;
    for (size_t i = 0; i < offers.size(); ++i)
        if (affordable(offers[i]) && pick-- == 0) return static_cast<int>(i);
    return -1;
}

namespace {

// A plan stays good while the formation runs this far on (world units): by then the rows that came
// into sight at the horizon are worth weighing, and long before the plan's own end.
constexpr float kPlanRun = 8.0f;
// Speed sets how far a finger moves the formation per row and how far the tail lags.
constexpr float kPlanSpeedChange = 0.1f;
// Smaller moves than these leave every lane's value as it was (a tenth of a lane, a fifth of a row).
constexpr float kPlanMoveAcross = 0.01f;
constexpr float kPlanMoveAlong = 0.05f;
// Further ahead a thing may move more before the plan must see it (some free stacks walk about):
// the finger still has time to follow a move of this share of what it can drag the formation
// sideways on the way there.
constexpr float kPlanMoveShareOfReach = 0.1f;

/// Whether a thing's value is weighed (an end block's hits left, for one, are not).
bool ValueWeighed(Kind k) {
    return k == Kind::RAISE_GATE || k == Kind::LOWER_GATE || k == Kind::FREE_STACK || k == Kind::FIRE_GATE;
}

bool Near(float a, float b, float tolerance) {
    return std::fabs(a - b) <= tolerance;
}

/// Whether the two lists hold the same items within the window, in the same order.
template <class T, class InWindow, class Same>
bool SameWithin(const std::vector<T>& a, const std::vector<T>& b, InWindow inWindow, Same same) {
    size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && !inWindow(a[i]))
            ++i;
        while (j < b.size() && !inWindow(b[j]))
            ++j;
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (!same(a[i], b[j])) return false;
        ++i;
        ++j;
    }
}

} // namespace

bool NeedsNewPlan(const TrackSnapshot& planned, const TrackSnapshot& now) {
    if (now.attack != planned.attack || now.stacks != planned.stacks) return true;
    // The leader's tier weighs free stacks only.
    const auto freeStack = [](const TrackThing& t) { return t.kind == Kind::FREE_STACK; };
    if (now.tier != planned.tier && std::any_of(now.things.begin(), now.things.end(), freeStack)) return true;
    if (now.z < planned.z || now.z - planned.z > kPlanRun) return true;
    const float speed = std::max(planned.speed, 1.0f);
    if (std::fabs(std::max(now.speed, 1.0f) - speed) > kPlanSpeedChange * speed) return true;
    if (!Near(now.range, planned.range, kPlanMoveAlong)) return true;
    // What both looks had in reach, a little inside either end so a thing at the edge of one read and
    // not the other is not taken for a change, and nothing the last stack has passed already.
    const float tail = kSlotSpacing * static_cast<float>(std::max(now.stacks, 1) - 1) + kStackHalfDepth;
    const float lo = std::max(now.z - PlannerLimits::kReadBehind + 1.0f, now.z - tail - 0.5f);
    const float hi = planned.z + PlannerLimits::kHorizon + PlannerLimits::kReadBeyond - 1.0f;
    const float reachPerUnit = kPlanMoveShareOfReach * PlannerLimits{}.sideSpeed / speed;
    auto slack = [&](float z) { return reachPerUnit * std::max(0.0f, z - now.z); };
    auto thingIn = [lo, hi](const TrackThing& t) { return t.z + t.depth >= lo && t.z <= hi; };
    auto sameThing = [&](const TrackThing& a, const TrackThing& b) {
        const float across = kPlanMoveAcross + slack(b.z), along = kPlanMoveAlong + slack(b.z);
        return a.kind == b.kind && (a.value == b.value || !ValueWeighed(a.kind)) && Near(a.x, b.x, across) &&
               Near(a.halfWidth, b.halfWidth, across) && Near(a.z, b.z, along) &&
               Near(a.depth, b.depth, along);
    };
    auto floorIn = [lo, hi](const FloorStretch& f) { return f.zFar >= lo && f.zNear <= hi; };
    auto sameFloor = [&](const FloorStretch& a, const FloorStretch& b) {
        return Near(a.x, b.x, kPlanMoveAcross) && Near(a.halfWidth, b.halfWidth, kPlanMoveAcross) &&
               Near(a.zNear, b.zNear, kPlanMoveAlong) && Near(a.zFar, b.zFar, kPlanMoveAlong);
    };
    return !SameWithin(planned.things, now.things, thingIn, sameThing) ||
           !SameWithin(planned.floors, now.floors, floorIn, sameFloor);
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
