#pragma once
// The casual player's mind, apart from the scene so that small snapshots test it: from the plan of
// each look at the track it decides where it wants to be, and it gets that wrong now and then. It
// picks the lane the plan holds a little way ahead (not the next small step towards it) and ignores
// smaller changes of it than a third of a lane's width; a new target is acted on only a reaction time
// after the look that saw it and is now and then misjudged by a good part of a lane; at a row of
// gates it sometimes heads for another gate than the plan's and holds to it until past the row. Its
// draws come from a stream of its own.
#include "app/bot/AutoplayPlanner.h"
#include "app/bot/BotRandom.h"
#include "app/bot/UpgradeChoice.h"

#include <cstdint>

class CasualMind {
public:
    static constexpr float kReactionMin = 0.3f, kReactionMax = 0.7f; ///< seconds
    static constexpr float kNewTarget = 0.3f; ///< a target this far from the last decided one is new
    static constexpr float kLookAhead = 2.5f; ///< world units, about a second of running
    static constexpr float kJitter = 0.1f;    ///< the error of a well-judged lane, either side
    static constexpr float kMisjudgeChance = 0.25f;
    static constexpr float kMisjudgeMin = 0.3f, kMisjudgeMax = 0.7f; ///< a gate is about 1.1 wide
    static constexpr float kWrongGateChance = 0.2f;
    static constexpr float kGateRowSight = 9.0f;       ///< how far ahead the gate of a row is chosen
    static constexpr float kGateRowDepth = 0.8f;       ///< gates this close along the track stand in one row
    static constexpr float kStopShoppingChance = 0.4f; ///< before each purchase: it just goes on

    explicit CasualMind(uint64_t seed) : slips_(seed) {}
    /// A run begins with the steered object at `x`: nothing decided yet, no gate row chosen.
    void Start(float x, float now);
    /// A look at the track, with the plan made (or followed) from it.
    void Look(const TrackSnapshot& snap, const SteeringPlan& plan, float now);
    /// Where the finger steers for at `now`: the last target decided on whose reaction time is over.
    float Aim(float now);
    /// On a panel, the offer to buy next (an index into `offers`), or -1: it starts or goes on.
    int Choose(const std::vector<UpgradeOffer>& offers, float balance);

    int wrongGates() const { return wrongGates_; }
    int misjudged() const { return misjudged_; }

private:
    void ChooseGate(const TrackSnapshot& snap, const SteeringPlan& plan);

    BotRandom slips_;
    float aimX_ = 0.0f;       ///< what the finger steers for
    float decidedX_ = 0.0f;   ///< the last decision, acted on from `decidedAt_`
    float decidedFor_ = 0.0f; ///< the target it was decided from (before its error)
    float decidedAt_ = 0.0f;
    float wrongGateX_ = 0.0f;
    float wrongUntilZ_ = -1e9f;    ///< a wrong gate is held to until the leader is past this
    float gateRowRolledZ_ = -1e9f; ///< the last gate row whose choice was made
    int wrongGates_ = 0, misjudged_ = 0;
};
