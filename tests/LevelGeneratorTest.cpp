// The levels made past the authored ones: the same level for the same number, candidates that fail
// the trial give way to the next, and the sections grow harder with the number.
#include "content/LevelGenerator.h"

#include <climits>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

using engine::Json;

/// Entries of a level document whose template is `name`.
int CountOf(const Json& doc, const std::string& name) {
    int n = 0;
    for (const Json& e : doc["objects"])
        n += e["template"] == name;
    return n;
}

TEST(LevelGenerator, TheSameNumberGivesTheSameLevelAndNeighboursDiffer) {
    // Shared by all the numbers, so a repeat is caught between any two of them: insert().second is
    // false once the hash is already held.
    std::set<uint64_t> tracks;
    for (int number : {12, 13, 40, 99, 499, INT_MAX}) {
        const std::optional<MadeLevel> first = MakeLevel(number);
        const std::optional<MadeLevel> again = MakeLevel(number);
        // Stops the test if either optional is empty, since the lines below dereference both.
        ASSERT_TRUE(first && again) << number;
        EXPECT_EQ(first->doc, again->doc) << number;
        EXPECT_EQ(first->candidate, again->candidate) << number;
        EXPECT_TRUE(tracks.insert(TrackHash(first->doc)).second) << "level " << number << " repeats a track";
    }
}

TEST(LevelGenerator, EveryNumberOfTheFirstHundredIsMadeWithADifferentTrack) {
    std::set<uint64_t> tracks;
    for (int number = 12; number < 112; ++number) {
        const std::optional<MadeLevel> made = MakeLevel(number);
        ASSERT_TRUE(made) << "no candidate for level " << number << " passed its trial";
        EXPECT_TRUE(made->trial.kept);
        EXPECT_GE(made->trial.seconds, kLevelGenTuning.trialMinSeconds) << number;
        EXPECT_LE(made->trial.seconds, kLevelGenTuning.trialMaxSeconds) << number;
        EXPECT_TRUE(tracks.insert(TrackHash(made->doc)).second) << "level " << number << " repeats a track";
    }
}

// Each case damages a copy of a level that passes, checks that the trial refuses it, then hands it
// to MakeLevel as candidate 0. The maker passed in gives real candidates from index 1 on, so a
// level still comes out, and the reason for the refusal must stand first in the rejected list.
TEST(LevelGenerator, ACandidateThatFailsItsTrialGivesWayToTheNext) {
    const Json good = MakeLevel(30)->doc; // a candidate its trial keeps
    struct Broken {
        const char* what;
        std::function<void(Json&)> breakIt;
        const char* why; ///< a word of the trial's reason
    };
    const std::vector<Broken> cases = {
        {"no merge table",
         [](Json& d) {
             // Rebuilt without the table, because erasing from the array inside a range loop would
             // invalidate the loop's iterators.
             Json kept = Json::array();
             for (Json& e : d["objects"])
                 if (e["template"] != "MergeTable") kept.push_back(e);
             d["objects"] = kept;
         },
         "merge table"},
        {"spikes across every lane",
         [](Json& d) {
             for (float x : {-1.3f, 0.0f, 1.3f})
                 d["objects"].push_back({{"template", "Obstacle"}, {"position", {x, 0, 30}}});
         },
         "spikes"},
        {"a gap in the floor",
         [](Json& d) {
             // Only a floor entry that starts behind z = 0 is cut short, so the floor after it no
             // longer joins on.
             for (Json& e : d["objects"])
                 if (e["template"] == "Floor" && e["position"][2].get<float>() < 0.0f)
                     e["fields"]["TrackFloor"]["length"] = 10;
         },
         "floor"},
        {"a fight far too long for the time",
         [](Json& d) {
             for (Json& e : d["objects"])
                 if (e["template"] == "EndPlatform")
                     e["position"][2] = e["position"][2].get<float>() + 150.0f;
         },
         "window"},
    };
    for (const Broken& c : cases) {
        // A fresh copy for each case, so that one case's damage does not carry into the next.
        Json broken = good;
        c.breakIt(broken);
        EXPECT_FALSE(TrialLevel(broken).kept) << c.what;
        const std::optional<MadeLevel> made = MakeLevel(30, 0, [&](int number, int candidate) {
            EXPECT_EQ(number, 30);
            return candidate == 0 ? broken : MakeLevelCandidate(number, candidate);
        });
        ASSERT_TRUE(made) << c.what;
        // At least 1 and not exactly 1, because the real candidate 1 may fail its own trial too.
        EXPECT_GE(made->candidate, 1) << c.what;
        ASSERT_FALSE(made->rejected.empty()) << c.what;
        EXPECT_NE(made->rejected[0].find(c.why), std::string::npos) << c.what << ": " << made->rejected[0];
    }
    EXPECT_TRUE(TrialLevel(good, TrialTuningFor(30)).kept) << TrialLevel(good, TrialTuningFor(30)).why;
}

TEST(LevelGenerator, AnAttackerOffTheBandIsTakenOnlyWhenNoCandidateIsInsideIt) {
    // The band is a preference: a made level off it beats a level file played again, but any
    // candidate inside it wins, and a candidate that fails anything else is never the fallback.
    LevelGenTuning none = kLevelGenTuning;
    // Both pairs get the same values, so the band is 40 to 50 whichever of them applies to level
    // 30.
    none.attackerAtLeast = none.attackerAtLeastAtFull = 40.0f; // no formation makes such an attacker
    none.attackerAtMost = none.attackerAtMostAtFull = 50.0f;
    const std::optional<MadeLevel> fallback = MakeLevel(30, 0, {}, none);
    ASSERT_TRUE(fallback);
    EXPECT_TRUE(fallback->trial.kept);
    EXPECT_GE(fallback->trial.seconds, none.trialMinSeconds);
    // The list holds as many reasons as there are candidates before the one taken: index 3 goes
    // with three reasons.
    EXPECT_EQ(fallback->rejected.size(), static_cast<size_t>(fallback->candidate));

    // Built with the same tuning as the later candidates, so the platform's extra 150 along z is
    // all that sets it apart.
    Json tooLong = MakeLevelCandidate(30, 0, none);
    for (Json& e : tooLong["objects"])
        if (e["template"] == "EndPlatform") e["position"][2] = e["position"][2].get<float>() + 150.0f;
    const std::optional<MadeLevel> skipped = MakeLevel(
        30, 0, [&](int n, int k) { return k == 0 ? tooLong : MakeLevelCandidate(n, k, none); }, none);
    ASSERT_TRUE(skipped);
    EXPECT_GE(skipped->candidate, 1) << "a candidate too long for the minute became the fallback";

    const std::optional<MadeLevel> banded = MakeLevel(30);
    ASSERT_TRUE(banded);
    // Each doubling of the stacks counts as one tier: tier 3 with 4 stacks gives 3 + 2 = 5, the
    // same as tier 5 with a single stack.
    const float attacker = static_cast<float>(banded->trial.tierAtTable) +
                           std::log2(static_cast<float>(banded->trial.stacksAtTable));
    EXPECT_GE(attacker, TrialTuningFor(30).attackerAtLeast);
    EXPECT_LE(attacker, TrialTuningFor(30).attackerAtMost);
}

TEST(LevelGenerator, LaterLevelsHoldMoreSpikesStrongerWallsSandbagsAndPay) {
    struct Tally {
        int spikes = 0, bricks = 0, walls = 0, pay = 0, levels = 0;
        double sandbag = 0.0, lowering = 0.0;
    };
    // The end is left out, so 12 to 32 covers levels 12 to 31. The ranges compared below all hold
    // twenty levels, which lets raw totals stand in for averages.
    auto tally = [](int from, int to) {
        Tally t;
        for (int n = from; n < to; ++n) {
            const Json doc = MakeLevel(n)->doc;
            ++t.levels;
            t.spikes += CountOf(doc, "Obstacle");
            t.bricks += CountOf(doc, "Bricks");
            t.walls += CountOf(doc, "Bricks") + CountOf(doc, "Planks");
            for (const Json& e : doc["objects"]) {
                // An entry without a name falls back to an empty string and adds 0; a match adds
                // 1.
                t.pay += e.value("name", "") == "Pay target";
                if (e["template"] == "SandWach")
                    t.sandbag += e["fields"]["SandWach"]["powerValue"].get<double>();
                // A gate entry without fields of its own counts as lowering by 1.
                if (e["template"] == "DecStackGate")
                    t.lowering += e.contains("fields")
                                      ? e["fields"]["DecStackGate"]["decLevelCount"].get<double>()
                                      : 1.0;
            }
        }
        return t;
    };
    const Tally early = tally(12, 32), late = tally(100, 120);
    // Multiplied before dividing, as these are ints: 7 * 3 / 2 is 10, while 3 / 2 alone would
    // round down to 1.
    EXPECT_GT(late.spikes, early.spikes * 3 / 2);
    // Compares bricks / walls of both ranges by cross-multiplying, which avoids integer division:
    // 30 of 40 against 10 of 40 becomes 1200 > 400.
    EXPECT_GT(late.bricks * early.walls, early.bricks * late.walls); // a larger share of bricks
    EXPECT_GT(late.sandbag, early.sandbag * 3.0);
    EXPECT_GT(late.lowering, early.lowering);
    // What a fight pays grows too, so a later level pays more than an earlier one.
    EXPECT_GT(late.pay, early.pay * 3 / 2);
    const Tally next = tally(32, 52);
    EXPECT_GT(next.pay, early.pay);
}

} // namespace
