/*
 * Checks the merge phase to the frame by touching the table by hand instead of running a formation
 * into it. The fixture boots a generated level, Formation sets the roster's tiers, and Touch calls
 * InTrig and runs frames while MergeRecorder stamps the events the table and camera cause. At
 * turns seconds after the touch into a frame number, so it has a meaning only once an arrival is
 * recorded. Later tests follow the stacks made ahead at a load: how merges and start stacks use
 * them up, and how the next load fills them again.
 */
#include "finale/MergeTable.h"
#include "core/Level.h"
#include "platform/render/Camera.h"
#include "player/CameraController.h"
#include "player/MainPlayer.h"
#include "player/SwaypeController.h"
#include "player/TriggerResult.h"
#include "soldiers/SoliderStack.h"
#include "support/FarFinale.h"
#include "support/GameFixture.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

/// Everything the merge phase tells the rest of the game, with the frame it happened in.
struct MergeRecorder {
    // With merged false the value is the power of the whole formation, counted once; with merged
    // true it is the tier a merge made.
    struct Power {
        int frame, value;
        bool merged;
    };
    engine::App* app = nullptr;
    std::vector<Power> powers;
    // -1 means the event has not been heard. A repeated event overwrites the number, so each field
    // holds the latest frame.
    int arrival = -1, mergeEnd = -1, playerMergeEnd = -1, levelMergeEnd = -1;
    // The count moves on before Frame() returns: inside a handler this is the running frame, but
    // between frames it is the next one, which is why Touch subtracts one.
    int now() const { return static_cast<int>(app->time().frameCount); }
    void MergeAreaArrivalFunc() { arrival = now(); }
    void AddMergePowerFunc(int value, bool merged) { powers.push_back({now(), value, merged}); }
    void MergeEndFunc() { mergeEnd = now(); }
    void PlayerMergeEndFunc() { playerMergeEnd = now(); }
    void LevelMergeEndFunc() { levelMergeEnd = now(); }
    // The events keep a pointer to this recorder, so every Attach here needs its partner in
    // Detach.
    void Attach() {
        EventManager::MergeAreaArrival.Attach<&MergeRecorder::MergeAreaArrivalFunc>(this);
        EventManager::AddMergePower.Attach<&MergeRecorder::AddMergePowerFunc>(this);
        EventManager::MergeEnd.Attach<&MergeRecorder::MergeEndFunc>(this);
        EventManager::PlayerMergeEnd.Attach<&MergeRecorder::PlayerMergeEndFunc>(this);
        EventManager::LevelMergeEnd.Attach<&MergeRecorder::LevelMergeEndFunc>(this);
    }
    void Detach() {
        EventManager::MergeAreaArrival.Detach<&MergeRecorder::MergeAreaArrivalFunc>(this);
        EventManager::AddMergePower.Detach<&MergeRecorder::AddMergePowerFunc>(this);
        EventManager::MergeEnd.Detach<&MergeRecorder::MergeEndFunc>(this);
        EventManager::PlayerMergeEnd.Detach<&MergeRecorder::PlayerMergeEndFunc>(this);
        EventManager::LevelMergeEnd.Detach<&MergeRecorder::LevelMergeEndFunc>(this);
    }
};

/// A formation standing before a merge table; tests set its tiers and touch the table.
class MergeTableTest : public GameFixture {
protected:
    // The order matters: the level file exists before the app is made, the assets folder is set
    // before Boot reads it, and the recorder is attached last so that events of the boot are not
    // recorded.
    void SetUp() override {
        GameFixture::SetUp();
        std::filesystem::create_directories(assets.path() / "levels");
        std::ofstream(assets.path() / "levels" / "level0.json") << R"({ "objects": [
                 { "template": "Floor", "position": [0, 0, -8], "fields": { "TrackFloor": { "length": 80 } } },
                 { "template": "MergeTable", "position": [0, 0, 30] })"
                                                                << kFarEndPlatform << " ] }";
        MakeApp();
        app->SetAssetsDir(assets.path());
        Boot();
        recorder.app = app.get();
        recorder.Attach();
    }
    void TearDown() override {
        // Detached before the base takes the app down, because the handlers read the frame count
        // through a raw app pointer.
        recorder.Detach();
        GameFixture::TearDown();
    }

    /// Money in hand for a few start stacks, and the level loaded again: the load makes stacks ahead
    /// for the start stacks the panel can sell, each with the merge it adds.
    void AbleToBuyStartStacks() {
        save().playerData.moneyVal = 1000.0f; // 100 + 200 + 300 + 400: four
        // The money must be in the save before this load, since the load decides how many stacks
        // to make ahead.
        EventManager::RestartLevel.Raise();
        Frame(2);
        // A failed ASSERT leaves just this helper, not the calling test.
        ASSERT_TRUE(SettlePools());
    }

    MainPlayer& player() { return *MainGameManager::Get().player; }
    TriggerResult& roster() { return *player().triggerResult; }
    MergeTable& table() { return *MainGameManager::Get().level->mergeTable; }

    /// The roster holds exactly these tiers, in this order.
    void Formation(const std::vector<int>& tiers) {
        // The roster is only grown here, so call this on a freshly loaded level that holds its
        // single start stack. Three tiers then add two stacks; a larger roster left from before
        // would keep its extra stacks.
        while (roster().soliderStacks.size() < tiers.size())
            roster().AddStartStack();
        if (tiers.empty()) {
            // The pointer is taken before the roster changes, so KillStack does not depend on a
            // slot that DecStack may have removed.
            SoliderStack* only = roster().soliderStacks[0].Get();
            roster().DecStack(*only);
            only->KillStack();
        }
        for (size_t i = 0; i < tiers.size(); ++i)
            roster().soliderStacks[i]->SetLevel(tiers[i]);
        // The tiers have just changed, and the timeline test compares localPower with the first
        // power the table reports.
        roster().SetLocalPower();
        Frame();
    }
    std::vector<int> TableTiers() {
        std::vector<int> out;
        // A destroyed stack still in the list shows as -1 instead of vanishing, so a stale slot
        // makes a layout of its own.
        for (const auto& ref : table().mergeListTable)
            out.push_back(ref ? static_cast<int>(ref->type) : -1);
        return out;
    }
    /// Touches the table before the next frame and runs `seconds`, noting each new table layout.
    struct Layout {
        int frame;
        std::vector<int> tiers;
    };
    std::vector<Layout> Touch(float seconds) {
        table().InTrig(nullptr);
        std::vector<Layout> layouts;
        std::vector<int> last;
        // Rounded, because a float product a hair under a whole number would lose a frame if
        // truncated.
        const int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i) {
            Frame();
            // Compared once per frame and by tier alone: a state that comes and goes inside one
            // frame is not seen, nor is a swap of equal tiers. As `last` begins empty, the empty
            // table before the first landing is not noted.
            if (TableTiers() != last) {
                last = TableTiers();
                layouts.push_back({recorder.now() - 1, last}); // the frame just run
            }
        }
        return layouts;
    }
    /// The frame that ends `seconds` after the touch (the touching frame ends at 1/60 s).
    int At(float seconds) const {
        // The arrival frame counts as the first, hence the -1: At(0.5f) is 30 frames, which makes
        // arrival + 29.
        return recorder.arrival - 1 + static_cast<int>(std::lround(seconds * 60.0f));
    }

    TempDir assets;
    MergeRecorder recorder;
};

} // namespace

TEST_F(MergeTableTest, TheWorkedTimelineOfTiers3532ComesOutToTheFrame) {
    Formation({3, 5, 3, 2});
    // Read before the touch, while the roster is still untouched by the table.
    const int power = roster().localPower;
    const std::vector<Layout> layouts = Touch(4.0f);
    // Stops here without an arrival, since each expected frame below is counted from it.
    ASSERT_GE(recorder.arrival, 0);

    // The stacks go in as 5, 3, 3, 2. The 5 lands at 0.5 s and the 3s at 0.2 s steps after it. The
    // second 3 needs 0.4 s to jump onto the first, giving a 4 at 1.3 s. The 2 lands at 1.5 s; with
    // no pair left the 4 is gathered onto the 5 at 1.9 s and the 2 at 2.3 s. MergeEnd follows 0.6
    // s after that and PlayerMergeEnd another 0.4 s later.
    const std::vector<Layout> expected = {
        {At(0.5f), {5}},       {At(0.7f), {5, 3}}, {At(0.9f), {5, 3, 3}}, {At(1.3f), {5, 4}},
        {At(1.5f), {5, 4, 2}}, {At(1.9f), {5, 2}}, {At(2.3f), {5}},
    };
    ASSERT_EQ(layouts.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(layouts[i].frame, expected[i].frame) << "layout " << i;
        EXPECT_EQ(layouts[i].tiers, expected[i].tiers) << "layout " << i;
    }
    ASSERT_EQ(recorder.powers.size(), 2u);
    EXPECT_EQ(recorder.powers[0].frame, At(0.3f));
    EXPECT_EQ(recorder.powers[0].value, power);
    EXPECT_FALSE(recorder.powers[0].merged);
    EXPECT_EQ(recorder.powers[1].frame, At(1.3f));
    EXPECT_EQ(recorder.powers[1].value, 4);
    EXPECT_TRUE(recorder.powers[1].merged);
    EXPECT_EQ(recorder.mergeEnd, At(2.9f));
    EXPECT_EQ(recorder.playerMergeEnd, At(3.3f));
    // This event belongs to an empty formation, so it must stay silent when there is a survivor.
    EXPECT_EQ(recorder.levelMergeEnd, -1);

    ASSERT_NE(player().atackerSolider.Get(), nullptr);
    EXPECT_EQ(player().atackerSolider->type, SOLIDER_TYPE::GUN);
    EXPECT_EQ(player().atackerSolider->transform().parent(), player().GetAtackarTransfom());
    EXPECT_EQ(table().phase(), MergeTable::Phase::FINISHED);
}

TEST_F(MergeTableTest, TheCameraEndsTheMergePhaseOnlyWhenItsMoveOntoTheAttackerEnds) {
    Formation({1});
    EventManager::LevelStart.Raise(); // the run was under way
    table().InTrig(nullptr);
    // The bound is on the app's total frame count, so a stalled table fails the assert below
    // instead of hanging the test.
    while (recorder.playerMergeEnd < 0 && recorder.now() < 600)
        Frame();
    ASSERT_GE(recorder.playerMergeEnd, 0);
    CameraController& cam = *app->world().FindObjectOfType<CameraController>();
    EXPECT_EQ(cam.target.Get(), &player().GetSoliderTransform()->gameObject());
    // At 60 frames a second 0.3 s is 18 frames: after 17 the merge area must still be on, and the
    // next frame ends it.
    Frame(17);
    EXPECT_TRUE(GameStatus::MergeArea()) << "0.3 s move still running";
    Frame();
    EXPECT_FALSE(GameStatus::MergeArea());
    const engine::Transform& lens = cam.mainCam->transform();
    EXPECT_NEAR(glm::distance(lens.localPosition(), glm::vec3(0.6f, 0.0f, 4.0f)), 0.0f, 1e-4f);
    const glm::vec3 angles = lens.localEulerAngles();
    EXPECT_NEAR(angles.x, 32.0f, 1e-2f);
    // Angles are compared in the 0 to 360 range, where a yaw of -5.37 reads 354.63.
    EXPECT_NEAR(angles.y, 360.0f - 5.37f, 1e-2f);
    EXPECT_EQ(cam.initialZ, 9.0f);

    // The attacker runs on from the table's end, and the rig keeps 9 behind and 5.2 above its soldier.
    const float startZ = player().transform().position().z;
    EXPECT_NEAR(startZ, table().tableEndPos->transform().position().z, 1e-4f);
    Frame(60);
    // 60 frames are one second, so the speed is 3 units a second; the tolerance is a little over
    // one frame's travel of 0.05.
    EXPECT_NEAR(player().transform().position().z - startZ, 3.0f, 0.06f);
    const glm::vec3 soldier = player().GetSoliderTransform()->position();
    EXPECT_NEAR(cam.transform().position().z, soldier.z - 9.0f, 1e-3f);
    EXPECT_NEAR(cam.transform().position().y, soldier.y + 5.2f, 1e-2f);
}

struct MergeCase {
    const char* name;
    std::vector<int> tiers;
    int attacker;
    std::vector<int> mergedTiers; ///< the tiers AddMergePower reports for merges, in order
};

TEST_F(MergeTableTest, TheSurvivorFollowsTheMergeRules) {
    // In the chain case 6, 5, 5 land first: the 5s make a 6, which pairs with the waiting 6 into a
    // 7. Then the 4s make a 5, which has no partner and is gathered. The reported merges are
    // therefore 6, 7, 5, and the last one is not the attacker.
    const MergeCase cases[] = {
        {"one stack", {3}, 3, {}},
        {"four equal tiers merge three times", {2, 2, 2, 2}, 4, {3, 3, 4}},
        {"two DEVILs stay a DEVIL", {14, 14}, 14, {14}},
        {"no pairs: the highest survives", {1, 7, 4}, 7, {}},
        {"a merge chain reaches the top tier", {6, 5, 5, 4, 4}, 7, {6, 7, 5}},
        {"five equal tiers", {0, 0, 0, 0, 0}, 2, {1, 1, 2}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new load because Formation cannot shrink the roster the previous case
        // left.
        EventManager::RestartLevel.Raise();
        Frame();
        // Cleared after the load's frame, so nothing recorded up to then counts for this case.
        recorder.powers.clear();
        recorder.mergeEnd = recorder.playerMergeEnd = -1;
        Formation(c.tiers);
        Touch(6.0f);
        ASSERT_GE(recorder.playerMergeEnd, 0);
        ASSERT_NE(player().atackerSolider.Get(), nullptr);
        EXPECT_EQ(static_cast<int>(player().atackerSolider->type), c.attacker);
        std::vector<int> merged;
        for (const auto& p : recorder.powers)
            if (p.merged) merged.push_back(p.value);
        EXPECT_EQ(merged, c.mergedTiers);
    }
}

TEST_F(MergeTableTest, AStackDestroyedDuringAMergeJumpTakesNoNewStackAndTheOtherGoesOn) {
    Formation({3, 3});
    // Counts stacks in the whole world, but not those switched off, so stacks waiting in the pool
    // or gathered and hidden stay out.
    auto activeStacks = [this] {
        int n = 0;
        app->world().ForEachObject([&](engine::GameObject& o) {
            if (o.GetComponent<SoliderStack>() && o.activeInHierarchy()) ++n;
        });
        return n;
    };
    table().InTrig(nullptr);
    Frame(54); // 0.9 s: both 3s stand on the table and the second is in its jump onto the first
    ASSERT_EQ(TableTiers(), (std::vector<int>{3, 3}));
    const int pooled = MainGameManager::Get().PooledStackCount();
    app->world().Destroy(&table().mergeListTable[0]->gameObject());
    // One frame lets the destruction take effect before the standing stacks are counted.
    Frame();
    const int standing = activeStacks();
    Frame(180);
    // Both counts are needed: a stack taken from the pool lowers this one, while one cloned beside
    // an empty pool shows just in the active count.
    EXPECT_EQ(MainGameManager::Get().PooledStackCount(), pooled)
        << "a stack was taken for a merge with no pair";
    EXPECT_EQ(activeStacks(), standing) << "a stray stack was made";
    for (const auto& power : recorder.powers)
        EXPECT_FALSE(power.merged) << "a merge was counted";
    ASSERT_NE(player().atackerSolider.Get(), nullptr) << "the table stalled";
    EXPECT_EQ(player().atackerSolider->type, SOLIDER_TYPE::SPEAR);
    EXPECT_EQ(table().phase(), MergeTable::Phase::FINISHED);
}

TEST_F(MergeTableTest, OneStackBecomesTheAttackerSixTenthsAfterLanding) {
    Formation({3});
    Touch(2.0f);
    // 0.3 s until the formation's power is counted, 0.2 s for the jump onto the table, then 0.6 s
    // with nothing left to merge: 1.1 s in all.
    EXPECT_EQ(recorder.mergeEnd, At(0.3f + 0.2f + 0.6f));
    EXPECT_EQ(recorder.playerMergeEnd, At(1.5f));
}

TEST_F(MergeTableTest, EqualTiersLandInRosterOrder) {
    Formation({4, 6, 4});
    SoliderStack* firstFour = roster().soliderStacks[0].Get();
    SoliderStack* secondFour = roster().soliderStacks[2].Get();
    table().InTrig(nullptr);
    // One frame past 0.3 s: the table has its sorted list by now, but the first landing at 0.5 s
    // has not come.
    Frame(19);
    ASSERT_EQ(table().stackList.size(), 3u);
    EXPECT_EQ(table().stackList[0]->type, SOLIDER_TYPE::GUN2);
    // The two 4s are told apart by address, as their tiers are equal; an unstable sort in the
    // table could swap them.
    EXPECT_EQ(table().stackList[1].Get(), firstFour);
    EXPECT_EQ(table().stackList[2].Get(), secondFour);
    EXPECT_EQ(roster().soliderStacks[0].Get(), firstFour) << "the roster itself is not reordered";
}

TEST_F(MergeTableTest, AnEmptyFormationLosesTheLevelAndNothingElseHappens) {
    Formation({});
    Touch(3.0f);
    // The loss comes at the moment a formation with stacks would have its power counted.
    EXPECT_EQ(recorder.levelMergeEnd, At(0.3f));
    EXPECT_TRUE(recorder.powers.empty());
    EXPECT_EQ(recorder.mergeEnd, -1);
    EXPECT_EQ(recorder.playerMergeEnd, -1);
    // The merge area stays on: there is no attacker for the camera to move onto, and the end of
    // that move is what turns it off.
    EXPECT_TRUE(GameStatus::MergeArea());
    EXPECT_EQ(table().phase(), MergeTable::Phase::EMPTY);
}

TEST_F(MergeTableTest, OnlyTheFirstTouchCountsAndHitsDoNothing) {
    Formation({2, 2});
    table().InTrig(nullptr);
    Frame(5);
    // Five frames in, the formation's power is not yet counted (that takes 18), so a second pass
    // started here would show as an extra entry in powers.
    table().InTrig(nullptr);
    table().Hit(50.0f);
    const int first = recorder.arrival;
    Frame(300);
    EXPECT_EQ(recorder.arrival, first);
    ASSERT_EQ(recorder.powers.size(), 2u); // the formation once, one merge
    EXPECT_GE(recorder.playerMergeEnd, 0);
}

TEST_F(MergeTableTest, GatheredStacksAreHiddenMergedOnesDestroyedAndTheNextLoadClearsThemAway) {
    Formation({5, 3, 3});
    // Copied as refs, which turn false when their stack is destroyed; raw pointers could not be
    // asked afterwards.
    std::vector<engine::Ref<SoliderStack>> formation = roster().soliderStacks;
    Touch(2.0f); // 5 lands, the 3s merge into a 4, the 4 is gathered onto the 5
    EXPECT_TRUE(formation[0]) << "the survivor";
    EXPECT_FALSE(formation[1]);
    EXPECT_FALSE(formation[2]);
    SoliderStack* gathered = nullptr;
    app->world().ForEachObject([&](engine::GameObject& o) {
        // Asks activeSelf, so it finds a stack that was itself switched off, not one that is
        // inactive merely through its parent.
        if (auto* s = o.GetComponent<SoliderStack>(); s && !o.activeSelf()) gathered = s;
    });
    ASSERT_NE(gathered, nullptr);
    EXPECT_EQ(gathered->type, SOLIDER_TYPE::CROSSBOW);
    // Made while the stack is alive, so that the check after the load has something to ask.
    engine::Ref<SoliderStack> hidden(gathered);
    Frame(120);
    EventManager::RestartLevel.Raise();
    Frame();
    EXPECT_FALSE(hidden);
    EXPECT_FALSE(formation[0]) << "the previous run's attacker";
}

TEST_F(MergeTableTest, MergedAndStartStacksComeFromStacksMadeAtTheLoadAndEveryLoadRefillsThemToTheSameCount) {
    AbleToBuyStartStacks();
    const int pooled = MainGameManager::Get().PooledStackCount();
    ASSERT_GT(pooled, 3);
    Formation({3, 3}); // a second start stack taken
    // Formation needs two stacks and the level already has one, so a single stack leaves the pool.
    EXPECT_EQ(MainGameManager::Get().PooledStackCount(), pooled - 1);
    Touch(2.0f); // one merge, and the 4 it makes is taken too
    EXPECT_EQ(MainGameManager::Get().PooledStackCount(), pooled - 2);
    ASSERT_EQ(table().mergeListTable.size(), 1u);
    SoliderStack& survivor = *table().mergeListTable[0];
    EXPECT_EQ(survivor.type, SOLIDER_TYPE::CROSSBOW);
    EXPECT_TRUE(survivor.gameObject().activeInHierarchy()) << "a pooled stack wakes when it is taken";
    Frame(120);

    EventManager::RestartLevel.Raise();
    Frame(2);
    ASSERT_TRUE(SettlePools());
    EXPECT_EQ(MainGameManager::Get().PooledStackCount(), pooled);
    // Taken with the pool full, since waiting stacks are objects of the world too; the count at
    // the end is taken in the same state.
    const size_t objects = app->world().objectCount();
    // More start stacks than the pool holds: the rest are cloned as before.
    Formation(std::vector<int>(static_cast<size_t>(pooled) + 3, 2));
    // The level's own stack fills one slot, so pooled + 2 are asked for: the pool gives all it has
    // and two are cloned.
    EXPECT_EQ(MainGameManager::Get().PooledStackCount(), 0);
    for (const auto& ref : roster().soliderStacks) {
        ASSERT_TRUE(ref);
        EXPECT_EQ(ref->type, SOLIDER_TYPE::ARROW);
        EXPECT_TRUE(ref->gameObject().activeInHierarchy());
    }
    Touch(8.0f);
    EXPECT_EQ(table().mergeListTable.size(), 1u);
    Frame(120);
    EventManager::RestartLevel.Raise();
    Frame(2);
    ASSERT_TRUE(SettlePools());
    EXPECT_EQ(MainGameManager::Get().PooledStackCount(), pooled);
    EXPECT_EQ(app->world().objectCount(), objects) << "a load leaves the scene as the previous load found it";
}

TEST_F(MergeTableTest, StacksAreMadeAFewAFrameAfterALoadAndATakeBeforeTheFillEndsStillGetsOne) {
    AbleToBuyStartStacks();
    MainGameManager& gm = MainGameManager::Get();
    const int pooled = gm.PooledStackCount();
    const size_t objects = app->world().objectCount();
    Formation(std::vector<int>(static_cast<size_t>(pooled) + 1, 2)); // every pooled stack taken
    ASSERT_EQ(gm.PooledStackCount(), 0);
    Frame(60);

    EventManager::RestartLevel.Raise();
    Frame(2);
    // At least two must be missing, so that the fill is still under way after the clone below
    // stands in for one.
    ASSERT_GT(gm.MissingPooledStacks(), 1) << "the load leaves the stacks to the frames after it";
    EXPECT_LT(gm.PooledStackCount(), pooled);
    // Drain what is made so far: the next take finds the pool empty but still filling, and clones.
    std::vector<engine::Ref<engine::GameObject>> taken;
    // No frame runs inside this loop, so the fill cannot add stacks while the pool is drained.
    while (gm.PooledStackCount() > 0)
        taken.emplace_back(gm.CreateSolider());
    const int missing = gm.MissingPooledStacks();
    engine::GameObject* cloned = gm.CreateSolider();
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned->GetComponent<SoliderStack>(), nullptr);
    EXPECT_TRUE(cloned->activeInHierarchy());
    EXPECT_EQ(gm.MissingPooledStacks(), missing - 1) << "the clone stands in for a stack the fill would make";
    taken.emplace_back(cloned);
    ASSERT_TRUE(SettlePools());
    // With a full pool of 10, say, and 3 made so far, 7 are missing. Taking the 3 and one clone
    // leaves 6 to make, and 6 waiting plus 4 taken are 10 again.
    EXPECT_EQ(gm.PooledStackCount() + static_cast<int>(taken.size()), pooled)
        << "as many stacks as a full pool";
    // These stacks were never put in the roster or on the table, so the test removes them itself
    // before the objects are counted again.
    for (const auto& ref : taken)
        app->world().Destroy(ref.Get());

    // A quick retry while the fill still runs: the next load sets the size again, nothing doubled.
    EventManager::RestartLevel.Raise();
    Frame(2);
    // Proves that the second restart really lands in the middle of a fill.
    ASSERT_GT(gm.MissingPooledStacks(), 0);
    EventManager::RestartLevel.Raise();
    Frame(2);
    ASSERT_TRUE(SettlePools());
    EXPECT_EQ(gm.PooledStackCount(), pooled);
    EXPECT_EQ(app->world().objectCount(), objects) << "a load leaves the scene as the previous load found it";
}

TEST_F(MergeTableTest, EveryStartStackThePanelCanSellAndItsMergeComeFromTheStacksMadeAhead) {
    AbleToBuyStartStacks();
    MainGameManager& gm = MainGameManager::Get();
    const int pooled = gm.PooledStackCount();
    // The four stacks the money buys join the one the level starts with: five tier 2s merge three
    // times (2+2, 2+2, 3+3), and seven stacks are taken in all.
    Formation({2, 2, 2, 2, 2});
    Touch(8.0f);
    // The fifth 2 finds no partner and is gathered onto the 4, so one stack is left.
    ASSERT_EQ(TableTiers(), (std::vector<int>{4})) << "the table did not finish its merges";
    // The exact difference matters: a pool with fewer than seven stacks would stop at 0 and fail
    // here.
    EXPECT_EQ(gm.PooledStackCount(), pooled - 7) << "a stack was cloned in the middle of play";
}
