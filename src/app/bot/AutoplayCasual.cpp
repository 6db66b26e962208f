#include "app/bot/AutoplayCasual.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsGate(const TrackThing& t) {
    return t.kind == TrackThingKind::RAISE_GATE || t.kind == TrackThingKind::LOWER_GATE;
}

} // namespace

void CasualMind::Start(float x, float now) {
    aimX_ = decidedX_ = decidedFor_ = x;
    decidedAt_ = now;
    // The next level's track starts again near zero.
    wrongUntilZ_ = gateRowRolledZ_ = -1e9f;
}

void CasualMind::ChooseGate(const TrackSnapshot& snap, const SteeringPlan& plan) {
    float rowZ = 1e9f;
    for (const TrackThing& t : snap.things)
        if (IsGate(t) && t.z > snap.z && t.z - snap.z < kGateRowSight) rowZ = std::min(rowZ, t.z);
    if (rowZ >= 1e9f || rowZ <= gateRowRolledZ_ + kGateRowDepth) return;
    gateRowRolledZ_ = rowZ; // chosen for once
    const float planX = PathTarget(plan, rowZ - PlannerLimits::kRowStep);
    auto inRow = [&](const TrackThing& t) { return IsGate(t) && std::fabs(t.z - rowZ) <= kGateRowDepth; };
    auto planned = [&](const TrackThing& t) { return std::fabs(t.x - planX) <= t.halfWidth; };
    bool through = false;
    int others = 0;
    for (const TrackThing& t : snap.things) {
        if (!inRow(t)) continue;
        if (planned(t))
            through = true;
        else
            ++others;
    }
    // Only where the plan takes a gate of the row is there another to take instead.
    if (!through || others == 0 || slips_.Range(0.0f, 1.0f) >= kWrongGateChance) return;
    int pick = static_cast<int>(slips_.Next() % static_cast<uint64_t>(others));
    for (const TrackThing& t : snap.things) {
        if (!inRow(t) || planned(t) || pick-- != 0) continue;
        wrongGateX_ = t.x;
        wrongUntilZ_ = t.z + t.depth;
        ++wrongGates_;
        return;
    }
}

void CasualMind::Look(const TrackSnapshot& snap, const SteeringPlan& plan, float now) {
    if (snap.z >= wrongUntilZ_) ChooseGate(snap, plan);
    const float target = snap.z < wrongUntilZ_ ? wrongGateX_ : PathTarget(plan, snap.z + kLookAhead);
    if (std::fabs(target - decidedFor_) <= kNewTarget) return;
    // A new mind: acted on a reaction time later, and now and then a good part of a lane off.
    Aim(now); // a decision still waiting is taken up first if its time has come
    decidedFor_ = target;
    float error = slips_.Range(-kJitter, kJitter);
    if (slips_.Range(0.0f, 1.0f) < kMisjudgeChance) {
        error = slips_.Range(kMisjudgeMin, kMisjudgeMax) * (slips_.Next() & 1 ? 1.0f : -1.0f);
        ++misjudged_;
    }
    decidedX_ = target + error;
    decidedAt_ = now + slips_.Range(kReactionMin, kReactionMax);
}

float CasualMind::Aim(float now) {
    if (now >= decidedAt_) aimX_ = decidedX_;
    return aimX_;
}

int CasualMind::Choose(const std::vector<UpgradeOffer>& offers, float balance) {
    if (slips_.Range(0.0f, 1.0f) < kStopShoppingChance) return -1;
    return ChooseAffordableUpgrade(offers, balance, slips_.Next());
}
