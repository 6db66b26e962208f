/*
 * Plays whole levels through the running app, frame by frame, and checks which stack leaves the
 * merge table as the attacker. Each test puts its level or start tier into the save, raises
 * RestartLevel so the load picks it up, then calls Play, which steers and notes the roster when
 * the merge area begins. The expected attacker comes from SurvivorOf, which works out the merge
 * rules apart from the game, or from a hand-written table. Tests that loop over cases drop the app
 * after each one, so game objects are looked up again through MainGameManager.
 */
#include "core/Level.h"
#include "finale/MergeTable.h"
#include "player/MainPlayer.h"
#include "player/SwaypeController.h"
#include "player/TriggerResult.h"
#include "player/WipeOutWatch.h"
#include "soldiers/SoliderStack.h"
#include "support/FarFinale.h"
#include "support/Finger.h"
#include "support/GameFixture.h"
#include "support/SteeringFinger.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

/// The tier a formation of these tiers ends as at the merge table, worked out the long way: stacks
/// arrive highest first, any two equal tiers become one of the next tier, the highest survives.
int SurvivorOf(std::vector<int> tiers) {
    std::stable_sort(tiers.begin(), tiers.end(), std::greater<>());
    std::vector<int> table;
    for (int t : tiers) {
        table.push_back(t);
        // One pair is merged per pass and the scan starts over, because the new stack can pair
        // with one already there. Five 0s show it: 0,0 gives 1; then 1,0,0 gives 1,1 and at once
        // 2; the last 0 finds no partner, so 2 survives.
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < table.size() && !merged; ++i)
                for (size_t j = i + 1; j < table.size() && !merged; ++j)
                    if (table[i] == table[j]) {
                        // Tier 14 is the cap: two 14s leave one 14. Two entries go and one comes
                        // back, so each merge shrinks the table and the loop ends.
                        const int next = std::min(table[i] + 1, 14);
                        // The later index goes first; erasing i first would shift j by one.
                        table.erase(table.begin() + static_cast<long>(j));
                        table.erase(table.begin() + static_cast<long>(i));
                        table.push_back(next);
                        merged = true;
                    }
        }
    }
    return table.empty() ? -1 : *std::max_element(table.begin(), table.end());
}

class LevelPlay : public GameFixture {
protected:
    MainPlayer& player() { return *MainGameManager::Get().player; }
    TriggerResult& roster() { return *player().triggerResult; }
    MergeTable& table() { return *MainGameManager::Get().level->mergeTable; }
    std::vector<int> RosterTiers() {
        std::vector<int> out;
        for (const auto& r : roster().soliderStacks)
            if (r) out.push_back(static_cast<int>(r->type));
        return out;
    }

    /// Plays with a finger that steers the formation's leader along (z, x) points, lifting and
    /// pressing again where the screen ends. Returns the roster's tiers as the table is reached.
    std::vector<int> Play(const std::vector<glm::vec2>& path, int frames) {
        SteeringFinger finger(*app, path);
        std::vector<int> atTable;
        for (int f = 0; f < frames; ++f) {
            Frame();
            // Read before Steer, whose callback can run further frames, and kept once filled, so
            // later merging cannot change it.
            if (atTable.empty() && GameStatus::MergeArea()) atTable = RosterTiers();
            finger.Steer([this] { Frame(); });
        }
        return atTable;
    }
    TempDir assets;
};

} // namespace

TEST_F(LevelPlay, ASteeredRunThroughEachShippedLevelRaisesTiersMergesAndRunsOnAsTheAttacker) {
    struct Case {
        int level;
        std::vector<glm::vec2> path; ///< (z, x) of the leader
        int frames;
    };
    const Case cases[] = {
        {0, SteeringFinger::FirstLevelPath(), 1900},
        {SteeringFinger::kCombatLevel, SteeringFinger::CombatLevelPath(), 2050},
        {5,
         {{0, 0},
          {2, 1.0f},
          {4, 1.0f},
          {6, 0},
          {8, 0},
          {9.5f, 1.1f},
          {30.5f, 1.1f},
          {32, -1.1f},
          {36, -1.3f},
          {39, 0},
          {64, 0},
          {65.5f, 1.1f},
          {77, 1.2f},
          {80, -1.1f},
          {85, -1.1f},
          {90, -1.2f},
          {91.5f, 0}},
         2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Boot();
        save().levelData.level = c.level;
        EventManager::RestartLevel.Raise();
        Frame();
        ASSERT_EQ(MainGameManager::Get().level->gameObject().name, "level" + std::to_string(c.level));
        const std::vector<int> atTable = Play(c.path, c.frames);
        ASSERT_FALSE(atTable.empty()) << "the formation reached the table";
        EXPECT_GE(atTable.size(), 5u);
        EXPECT_GE(*std::max_element(atTable.begin(), atTable.end()), 3) << "the gates raised tiers";
        EXPECT_EQ(table().phase(), MergeTable::Phase::FINISHED);
        EXPECT_FALSE(GameStatus::MergeArea());
        ASSERT_NE(player().atackerSolider.Get(), nullptr);
        // The expectation is built from the tiers that really arrived, so a slightly different
        // formation needs no new number here as long as the checks above hold.
        EXPECT_EQ(static_cast<int>(player().atackerSolider->type), SurvivorOf(atTable));
        EXPECT_GT(player().atackerSolider->transform().position().z,
                  table().tableEndPos->transform().position().z + 1.0f)
            << "the attacker runs on past the table";
        app.reset();
    }
}

TEST_F(LevelPlay, AFormationThatIsNeverSteeredLosesEverythingOnASpikedLevel) {
    Boot();
    save().levelData.level = SteeringFinger::kCombatLevel;
    EventManager::RestartLevel.Raise();
    Frame();
    Play({}, 1900);
    EXPECT_TRUE(roster().soliderStacks.empty());
    EXPECT_TRUE(player().gameObject().GetComponent<WipeOutWatch>()->lost())
        << "with no free stack left ahead the run is lost on the track";
    // EMPTY is the phase of a table touched by a formation with no stacks, so this tells a loss on
    // the track from one at the table.
    EXPECT_NE(table().phase(), MergeTable::Phase::EMPTY) << "the table is never reached";
}

TEST_F(LevelPlay, EqualStacksFromTheStartTierEndAsTheAttackerTheMergeRulesGive) {
    struct Case {
        int count, tier, attacker;
    };
    const Case cases[] = {{1, 6, 6}, {2, 3, 4}, {3, 2, 3}, {4, 1, 3}, {5, 0, 2}, {8, 5, 8}, {2, 14, 14}};
    std::filesystem::create_directories(assets.path() / "levels");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " stacks of tier " + std::to_string(c.tier));
        std::string objects =
            R"({ "template": "Floor", "position": [0, 0, -8], "fields": { "TrackFloor": { "length": 60 } } })";
        // Starts at 1 because the level's own start stack is the first of the count: five stacks
        // need four free ones, at z 2.5 to 5.5, ahead of the table at 14.
        for (int i = 1; i < c.count; ++i)
            objects +=
                R"(, { "template": "FreeStack", "position": [0, 0.7, )" + std::to_string(1.5 + i) + "] }";
        objects += R"(, { "template": "MergeTable", "position": [0, 0, 14] })";
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // Boot; opening it again replaces the previous case's level.
        std::ofstream(assets.path() / "levels" / "level0.json")
            << R"({ "objects": [ )" << objects << kFarEndPlatform << " ] }";
        MakeApp();
        // Must come before Boot, so that the level is read from the generated folder.
        app->SetAssetsDir(assets.path());
        Boot();
        save().playerData.startSoliderLevel = c.tier;
        EventManager::RestartLevel.Raise(); // the save's start tier reaches the start stack and the free ones
        Frame();
        Play({}, 60 * 12);
        ASSERT_NE(player().atackerSolider.Get(), nullptr);
        EXPECT_EQ(static_cast<int>(player().atackerSolider->type), c.attacker);
        EXPECT_FALSE(GameStatus::MergeArea());
        app.reset();
    }
}
