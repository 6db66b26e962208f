// The casual player's mind on small snapshots: it acts on a new target only a reaction time after it
// saw it, lets small changes of the best lane pass, misjudges some lanes, now and then heads for the
// other gate of a row and holds to it, and shops at random, all by its seed.
#include "app/bot/AutoplayCasual.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

/// A plan whose path holds `x` all the way, made at the leader's `z`.
SteeringPlan PathAt(float x, float z = 0.0f) {
    SteeringPlan plan;
    plan.z = z;
    plan.targetX = x;
    plan.path.assign(SteeringPlanner::kRows, x);
    return plan;
}

/// The formation at x 0, z `z`, before a row of gates at z 6: a raising one on the left, a lowering
/// one on the right (or the raising one alone).
TrackSnapshot GateRow(float z, bool both = true) {
    TrackSnapshot snap;
    snap.z = z;
    snap.things.push_back({TrackThingKind::RAISE_GATE, -1.1f, 6.0f, 0.55f, 0.4f, 1.0f});
    if (both) snap.things.push_back({TrackThingKind::LOWER_GATE, 1.1f, 6.0f, 0.55f, 0.4f, 2.0f});
    return snap;
}

/// When the mind first steers for something else than where it started (seconds; -1: never within 2).
float ReactionTime(CasualMind& mind) {
    for (int step = 0; step <= 200; ++step) {
        const float t = 0.01f * static_cast<float>(step);
        if (mind.Aim(t) != 0.0f) return t;
    }
    return -1.0f;
}

TEST(CasualMind, ActsOnANewTargetOnlyAReactionTimeLaterAndLetsSmallChangesPass) {
    float earliest = 10.0f, latest = 0.0f;
    for (uint64_t seed = 1; seed <= 100; ++seed) {
        CasualMind mind(seed);
        mind.Start(0.0f, 0.0f);
        mind.Look(TrackSnapshot{}, PathAt(1.0f), 0.0f);
        const float t = ReactionTime(mind);
        ASSERT_GE(t, CasualMind::kReactionMin - 0.011f) << "seed " << seed << " reacted at once";
        ASSERT_LE(t, CasualMind::kReactionMax + 0.011f) << "seed " << seed;
        earliest = std::min(earliest, t);
        latest = std::max(latest, t);
        EXPECT_NEAR(mind.Aim(2.0f), 1.0f, CasualMind::kMisjudgeMax + 1e-4f);
    }
    EXPECT_GT(latest - earliest, 0.2f) << "every seed reacts alike";

    // The best lane a step away is not worth a move.
    CasualMind mind(3);
    mind.Start(0.0f, 0.0f);
    mind.Look(TrackSnapshot{}, PathAt(CasualMind::kNewTarget * 0.9f), 0.0f);
    EXPECT_EQ(mind.Aim(5.0f), 0.0f);
}

TEST(CasualMind, MisjudgesAShareOfItsLanesByAGoodPartOfALane) {
    int misjudged = 0;
    constexpr int kSeeds = 400;
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
        CasualMind mind(seed);
        mind.Start(0.0f, 0.0f);
        mind.Look(TrackSnapshot{}, PathAt(1.0f), 0.0f);
        const float error = std::fabs(mind.Aim(1.0f) - 1.0f);
        if (mind.misjudged() > 0) {
            ++misjudged;
            EXPECT_GE(error, CasualMind::kMisjudgeMin - 1e-4f);
            EXPECT_LE(error, CasualMind::kMisjudgeMax + 1e-4f);
        } else {
            EXPECT_LE(error, CasualMind::kJitter + 1e-4f) << "seed " << seed;
        }
    }
    EXPECT_NEAR(static_cast<float>(misjudged) / kSeeds, CasualMind::kMisjudgeChance, 0.07f);
}

TEST(CasualMind, NowAndThenTakesTheOtherGateOfARowAndHoldsToItUntilPast) {
    int wrong = 0;
    constexpr int kSeeds = 400;
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
        CasualMind mind(seed);
        mind.Start(0.0f, 0.0f);
        // The plan runs through the raising gate; looks every half unit on the way to the row.
        for (float z = 0.0f; z < 5.0f; z += 0.5f)
            mind.Look(GateRow(z), PathAt(-1.1f, z), z);
        ASSERT_LE(mind.wrongGates(), 1) << "a row is chosen for once, seed " << seed;
        const float aim = mind.Aim(100.0f);
        if (mind.wrongGates() == 1) {
            ++wrong;
            EXPECT_GT(aim, 0.3f) << "it chose the lowering gate but steers elsewhere, seed " << seed;
            // Past the row the plan has its way again.
            mind.Look(GateRow(6.5f), PathAt(-1.1f, 6.5f), 101.0f);
            EXPECT_LT(mind.Aim(200.0f), -0.3f) << "seed " << seed;
        } else {
            EXPECT_LT(aim, -0.3f) << "seed " << seed;
        }
    }
    EXPECT_NEAR(static_cast<float>(wrong) / kSeeds, CasualMind::kWrongGateChance, 0.07f);

    // A gate alone leaves nothing to take instead.
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        CasualMind mind(seed);
        mind.Start(0.0f, 0.0f);
        for (float z = 0.0f; z < 5.0f; z += 0.5f)
            mind.Look(GateRow(z, false), PathAt(-1.1f, z), z);
        EXPECT_EQ(mind.wrongGates(), 0);
    }
}

TEST(CasualMind, TheSameSeedMakesTheSameSlipsAndAnotherOthers) {
    auto trace = [](uint64_t seed) {
        CasualMind mind(seed);
        mind.Start(0.0f, 0.0f);
        std::vector<float> aims;
        const std::vector<UpgradeOffer> offers = {{"a", 100, true}, {"b", 200, true}, {"c", 300, true}};
        for (int i = 0; i < 40; ++i) {
            const float z = 0.5f * static_cast<float>(i);
            mind.Look(GateRow(z), PathAt(i % 8 < 4 ? -1.1f : 1.1f, z), 0.1f * static_cast<float>(i));
            aims.push_back(mind.Aim(0.1f * static_cast<float>(i)));
            aims.push_back(static_cast<float>(mind.Choose(offers, 1000)));
        }
        return aims;
    };
    EXPECT_EQ(trace(5), trace(5));
    EXPECT_NE(trace(5), trace(6));
}

TEST(CasualMind, ShopsAtRandomAmongWhatItCanAffordAndOftenNotAtAll) {
    const std::vector<UpgradeOffer> offers = {
        {"cheap", 100, true}, {"dear", 5000, true}, {"useless", 200, true, false}};
    int none = 0, cheap = 0, useless = 0;
    constexpr int kSeeds = 400;
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
        CasualMind mind(seed);
        switch (mind.Choose(offers, 300)) {
        case -1:
            ++none;
            break;
        case 0:
            ++cheap;
            break;
        case 2:
            ++useless;
            break;
        default:
            ADD_FAILURE() << "seed " << seed << " bought what it cannot pay for";
        }
    }
    EXPECT_NEAR(static_cast<float>(none) / kSeeds, CasualMind::kStopShoppingChance, 0.07f);
    EXPECT_GT(cheap, kSeeds / 5);
    EXPECT_GT(useless, kSeeds / 5) << "it does not weigh usefulness";
}

} // namespace
