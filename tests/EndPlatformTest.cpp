/*
 * Checks how a level ends: the platform's rows of blocks and its chest, what breaking or touching
 * them pays and saves, and the panel that follows. Tests that need another layout change the save
 * and then reload, because the platform takes its rows, chest and marker from the save when it is
 * built. A touch is made by calling the block's or the stand's trigger handler directly, and
 * frames at 60 per second then carry the test past the delay. Small counters attached to the
 * game's events record what was raised, and each is detached before its test ends.
 */
#include "finale/Chest.h"
#include "finale/ChestStand.h"
#include "finale/EndTarget.h"
#include "platform/PublisherSdk.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "player/SwaypeController.h"
#include "support/LevelFlowFixture.h"
#include "support/SeatAttacker.h"
#include "ui/LevelComplate.h"
#include "ui/MoneyUI.h"
#include "ui/RewardBurst.h"

#include <fstream>
#include <sstream>

namespace {

class EndPlatform : public LevelFlowFixture {
protected:
    // The list runs row by row, three blocks to a row, so blocks[4] is the middle one of the
    // second row. Take it after Reload(), since a reload builds a new platform.
    std::vector<EndTarget*> Blocks() {
        std::vector<EndTarget*> out;
        platform().gameObject().GetComponentsInChildren<EndTarget>(out, true);
        return out;
    }
    ChestStand& stand() { return *platform().gameObject().GetComponentInChildren<ChestStand>(true); }
    LevelComplate& complete() { return *app->world().FindObjectOfType<LevelComplate>(true); }
    // A log that cannot be opened gives an empty string, so the search in it fails and not the
    // read.
    std::string Analytics() {
        std::ifstream in(app->Service<engine::PublisherSdk>().logFile());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

// The event carries true when the chest ended the level and false when a block did.
struct CompleteCounter {
    int chest = 0, target = 0;
    void ComplateLevelFunc(bool obj) { ++(obj ? chest : target); }
};

struct MoneyAnimCounter {
    std::vector<float> amounts;
    void ShowMoneyAnimFunc(float v) { amounts.push_back(v); }
};

} // namespace

TEST_F(EndPlatform, RowsAndTheChestFollowTheChestsOpened) {
    BootFlow();
    const std::vector<int>& rows = save().generalData.endTargetCount;
    struct Case {
        int opened, rowIndex, chest;
    };
    // The number of opened chests picks the entry of endTargetCount, held to index 8, and the
    // chest model, held to 4. Twelve opened chests therefore give entry 8 and Chest4.
    for (const Case c : {Case{0, 0, 0}, Case{3, 3, 3}, Case{4, 4, 4}, Case{12, 8, 4}}) {
        save().playerData.openCastCount = c.opened;
        Reload();
        SCOPED_TRACE("chests opened " + std::to_string(c.opened));
        const int r = rows[c.rowIndex];
        const std::vector<EndTarget*> blocks = Blocks();
        ASSERT_EQ(static_cast<int>(blocks.size()), 3 * r);
        EXPECT_EQ(platform().buildCount(), 1) << "a fresh platform is built once";
        for (size_t i = 0; i < blocks.size(); ++i) {
            const int row = static_cast<int>(i) / 3;
            // Block 4 is row 1, column 1: x is (1 - 1) * 1.3 = 0 and z is 3 * 1 = 3.
            const glm::vec3 at = blocks[i]->transform().localPosition();
            EXPECT_EQ(at, glm::vec3((static_cast<int>(i) % 3 - 1) * 1.3f, 1.0f, 3.0f * row));
            EXPECT_EQ(blocks[i]->hitValue, static_cast<float>(save().generalData.endTargetValue[row]));
        }
        EXPECT_EQ(stand().chestIndex(), c.chest);
        // The last row stands at 3 * (r - 1), so the chest is 5 units beyond it.
        EXPECT_EQ(stand().transform().localPosition(), glm::vec3(0.0f, 1.0f, 3.0f * r + 2.0f));
        ASSERT_TRUE(stand().chest);
        EXPECT_EQ(stand().chest->gameObject().name, "Chest" + std::to_string(c.chest));
    }
}

TEST_F(EndPlatform, WithNoRowsTheChestStandsJustPastTheStartAndTheMarkerFollowsTheBest) {
    BootFlow();
    // With zero in all nine entries, whichever one is picked gives no rows, and the chest lands at
    // 3 * 0 + 2 = 2.
    save().generalData.endTargetCount = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    save().playerData.hingScoreLocalPos = 0.0f;
    Reload();
    EXPECT_TRUE(Blocks().empty());
    EXPECT_EQ(stand().transform().localPosition(), glm::vec3(0.0f, 1.0f, 2.0f));
    EXPECT_FALSE(platform().hingScoreTable->activeSelf()) << "no best yet: no marker";

    // The marker takes its z straight from the saved best, while x and y are fixed.
    save().playerData.hingScoreLocalPos = 6.0f;
    Reload();
    ASSERT_TRUE(platform().hingScoreTable->activeSelf());
    EXPECT_EQ(platform().hingScoreTable->transform().localPosition(), glm::vec3(-2.0f, 0.75f, 6.0f));
}

TEST_F(EndPlatform, HitsCountDownAndTheBlockThatReachesZeroBreaksAndPaysOnce) {
    BootFlow();
    MoneyAnimCounter anims;
    EventManager::ShowMoneyAnim.Attach<&MoneyAnimCounter::ShowMoneyAnimFunc>(&anims);
    EndTarget& block = *Blocks().front();
    // A known value replaces the one from the save, so that hits of 4 and 6 end exactly on zero.
    block.Initalize(10.0f);
    const float before = MainGameManager::Get().GetMoneyCount();
    block.Hit(4.0f);
    EXPECT_EQ(block.hitValue, 6.0f);
    EXPECT_EQ(block.targetValueText->text(), "6");
    EXPECT_FALSE(block.isBroken());
    block.Hit(6.0f); // exactly to zero
    ASSERT_TRUE(block.isBroken());
    // Breaking switches off the collider, the renderer and the two child objects one by one. The
    // block's own object stays active, so it can still take the late hit below.
    EXPECT_FALSE(block.gameObject().GetComponent<engine::Collider>()->enabled());
    EXPECT_FALSE(block.gameObject().GetComponent<engine::MeshRenderer>()->enabled());
    EXPECT_FALSE(block.canvas->activeSelf());
    EXPECT_FALSE(block.money->activeSelf());
    EXPECT_TRUE(block.gameObject().activeSelf()) << "the block's object stays";
    EXPECT_GE(block.reward(), 40);
    EXPECT_LE(block.reward(), 50);
    EXPECT_EQ(MainGameManager::Get().GetMoneyCount(), before + static_cast<float>(block.reward()));
    ASSERT_EQ(anims.amounts.size(), 1u);
    EXPECT_EQ(anims.amounts[0], static_cast<float>(block.reward()));
    // The fragments are switched on and handed over to physics by the break.
    for (const auto& piece : block.pieces) {
        ASSERT_TRUE(piece);
        EXPECT_TRUE(piece->gameObject().activeSelf());
        EXPECT_FALSE(piece->isKinematic);
    }
    block.Hit(5.0f); // a projectile that was already flying
    EXPECT_EQ(anims.amounts.size(), 1u) << "a broken block pays once";
    Frame(90); // 1.5 s: the fragments are gone
    // Each entry tests false once its fragment is destroyed, so the list itself can still be
    // walked.
    for (const auto& piece : block.pieces)
        EXPECT_FALSE(piece) << "fragments are destroyed 1.4 s after the break";
    EventManager::ShowMoneyAnim.Detach<&MoneyAnimCounter::ShowMoneyAnimFunc>(&anims);
}

TEST_F(EndPlatform, RewardsOfBrokenBlocksStayWithinFortyToFifty) {
    BootFlow();
    save().playerData.openCastCount = 8; // the most rows
    Reload();
    // Each starts at the opposite bound, so the first reward within range replaces both. If the
    // rewards were all equal, or there were no blocks (50 < 40), the last check would fail.
    int low = 50, high = 40;
    for (EndTarget* b : Blocks()) {
        b->Hit(1e6f);
        low = std::min(low, b->reward());
        high = std::max(high, b->reward());
    }
    EXPECT_GE(low, 40);
    EXPECT_LE(high, 50);
    EXPECT_LT(low, high) << "rewards are drawn, not fixed";
}

TEST_F(EndPlatform, TheFirstBlockTouchedEndsTheLevelOnceTwoSecondsLaterAndTheEndingIsSaved) {
    BootFlow();
    CompleteCounter counter;
    EventManager::ComplateLevel.Attach<&CompleteCounter::ComplateLevelFunc>(&counter);
    save().playerData.inComeLevel = 4;
    save().playerData.hingScoreLocalPos = 0.0f;
    const std::vector<EndTarget*> blocks = Blocks();
    const float moneyBefore = MainGameManager::Get().GetMoneyCount();

    // The best is raised only by a greater z, so a touch at 0 leaves it alone but still ends the
    // level.
    blocks[0]->InTrig(leader()); // first row: local z 0
    EXPECT_TRUE(GameStatus::LevelEnd());
    EXPECT_EQ(save().playerData.hingScoreLocalPos, 0.0f) << "0 is not beyond a best of 0";
    // This block stands at z 3, so the best would become 3 if a second touch were counted.
    blocks[4]->InTrig(leader()); // a second block, further on, the same level
    blocks[0]->InTrig(static_cast<TriggerResult*>(nullptr));
    EXPECT_EQ(save().playerData.hingScoreLocalPos, 0.0f) << "only the first touch counts";

    // 118 frames are 1.97 s and four more make 2.03 s, which puts the 2 s mark between the two
    // checks.
    Frame(118);
    EXPECT_EQ(counter.target, 0) << "not before 2 s";
    Frame(4);
    EXPECT_EQ(counter.target, 1);
    EXPECT_EQ(counter.chest, 0);
    // Another 2.5 s is long enough for a second delay, had the later touches started one.
    Frame(150);
    EXPECT_EQ(counter.target, 1) << "the level completes once";
    EventManager::ComplateLevel.Detach<&CompleteCounter::ComplateLevelFunc>(&counter);

    EXPECT_TRUE(Shown("LevelCompletePanel"));
    EXPECT_EQ(MainGameManager::Get().GetMoneyCount(), moneyBefore + 150.0f) << "4 income levels: 4 x 25 + 50";
    EXPECT_EQ(TextOf("MoneyReward"), "150") << "the count-up settles on the amount";
    EXPECT_EQ(save().levelData.realLevel, 1);
    // The log names the level just finished, 0, although realLevel has already moved on to 1.
    EXPECT_NE(Analytics().find(R"("event":"level_completed","level":0)"), std::string::npos) << Analytics();
    // Saved at once: the store already holds the finished level, as a crash would find it.
    const engine::Json stored = Stored();
    EXPECT_EQ(stored["levelData"]["realLevel"], 1);
    EXPECT_EQ(stored["playerData"]["moneyVal"], moneyBefore + 150.0f);
}

TEST_F(EndPlatform, AHigherBlockRaisesTheBest) {
    BootFlow();
    save().playerData.hingScoreLocalPos = 1.0f;
    // The touched block's local z, 3, becomes the new best because it is beyond 1.
    Blocks()[4]->InTrig(leader()); // second row: local z 3
    EXPECT_EQ(save().playerData.hingScoreLocalPos, 3.0f);
}

TEST_F(EndPlatform, TheChestCountsAtTouchOpensInTwoSecondsAndPaysTheChestReward) {
    BootFlow();
    CompleteCounter counter;
    EventManager::ComplateLevel.Attach<&CompleteCounter::ComplateLevelFunc>(&counter);
    const int diamondsBefore = MainGameManager::Get().GetDiamontCount();
    const float moneyBefore = MainGameManager::Get().GetMoneyCount();
    stand().InTrig(leader());
    EXPECT_EQ(save().playerData.openCastCount, 1) << "counted at the touch, before the panel";
    EXPECT_FALSE(Shown("LevelCompletePanel"));
    stand().InTrig(leader());
    EXPECT_EQ(save().playerData.openCastCount, 1) << "a second touch is not a second chest";
    Frame(118);
    EXPECT_EQ(counter.chest, 0);
    Frame(4);
    EXPECT_EQ(counter.chest, 1);
    EventManager::ComplateLevel.Detach<&CompleteCounter::ComplateLevelFunc>(&counter);
    EXPECT_TRUE(Shown("LevelCompletePanel"));
    // The count rises at the touch, before the reward is worked out, so the first chest pays as
    // for one opened: 5 diamonds and 2000 money.
    EXPECT_EQ(MainGameManager::Get().GetDiamontCount(), diamondsBefore + 5);
    EXPECT_EQ(MainGameManager::Get().GetMoneyCount(), moneyBefore + 2000.0f);
    const glm::quat open = engine::EulerToQuat({-100.0f, 0.0f, 0.0f});
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(stand().chest->chestCover->transform().localRotation(), open)), 1.0f, 1e-4f)
        << "the lid stands open";
}

TEST_F(EndPlatform, WhileTheChestOpensNoPressOrKeyMovesTheAttacker) {
    BootFlow();
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the app and the finger
        // are passed in.
        void (*press)(engine::App&, Finger&);
    };
    const Case cases[] = {
        {"a tap at the chest",
         [](engine::App&, Finger& f) {
             f.Down(270, 300);
             f.Up(270, 300);
         }},
        {"a press and a swipe",
         [](engine::App&, Finger& f) {
             f.Down(270, 300);
             f.Move(500, 300);
         }},
        {"the tap key",
         [](engine::App& a, Finger&) {
             a.input().Push(engine::ButtonEvent{engine::InputButton::SUBMIT, true});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoliderStack& attacker = SeatAttacker(0);
        Frame(10);
        ASSERT_GT(player().transform().position().z, 0.0f) << "the attacker runs";
        stand().InTrig(*attacker.gameObject().GetComponent<SoliderStackResult>());
        // Both positions are read after the touch and before the press, so a later change can come
        // only from the frames that follow.
        const glm::vec3 at = player().transform().position();
        const float seatX = player().GetAtackarTransfom()->position().x;
        c.press(*app, *finger);
        Frame(60); // halfway through the lid's 2 s
        EXPECT_EQ(player().transform().position(), at);
        EXPECT_EQ(player().GetAtackarTransfom()->position().x, seatX);
        // Finger and key are both released whichever one the case pressed, so that no held input
        // leaks into the next case.
        finger->Up(500, 300);
        app->input().Push(engine::ButtonEvent{engine::InputButton::SUBMIT, false});
        // Together with the 60 frames above this makes 130, about 2.17 s, so the lid's 2 s are
        // over and the panel is up.
        Frame(70);
        ASSERT_TRUE(Shown("LevelCompletePanel"));
        EXPECT_EQ(player().transform().position(), at);
        // Leaving through the panel brings up the next level, where the next case seats a new
        // attacker.
        Tap("NextButton");
    }
    finger->Down(270, 600); // the next level's run starts and goes as ever
    Frame(30);
    EXPECT_TRUE(GameStatus::LevelStart());
    EXPECT_GT(player().transform().position().z, 0.0f);
}

TEST_F(EndPlatform, ChestRewardsByChestsOpened) {
    BootFlow();
    struct Case {
        int opened, diamonds;
        float money;
    };
    // Money is 1000 * (opened + 1) up to 8000, and diamonds are 4 + opened up to 6. Six opened
    // chests give 7000 and 6, and from seven on both stay at their limits.
    for (const Case c : {Case{0, 4, 1000}, Case{1, 5, 2000}, Case{2, 6, 3000}, Case{6, 6, 7000},
                         Case{7, 6, 8000}, Case{100, 6, 8000}}) {
        save().playerData.openCastCount = c.opened;
        EXPECT_EQ(complete().GetChestDiamonCount(), c.diamonds) << c.opened;
        EXPECT_EQ(complete().GetChestMoneyCount(), c.money) << c.opened;
    }
}

TEST(LevelStars, TheEndingDecidesTheStars) {
    struct Case {
        bool chest;
        int row, rows, stars;
    };
    // With 8 rows the second star begins at row 4, with 3 rows at row 1. A lone row earns one star
    // although it is also the last, and so does a platform without rows.
    const Case cases[] = {
        {true, -1, 4, 3},  {true, 0, 0, 3}, // the chest, whatever the rows
        {false, 0, 8, 1},  {false, 3, 8, 1},  {false, 4, 8, 2}, {false, 7, 8, 2},
        {false, 0, 3, 1},  {false, 1, 3, 2},  {false, 0, 1, 1}, {false, 0, 0, 1},
        {false, 99, 8, 2}, {false, -1, 8, 1}, // out-of-range rows are held to the platform
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelComplate::StarsFor(c.chest, c.row, c.rows), c.stars)
            << "chest " << c.chest << ", row " << c.row << " of " << c.rows;
    }
}

TEST_F(EndPlatform, ThePanelLightsTheStarsOfTheEndingItShows) {
    struct Case {
        const char* ending;
        int block; ///< index into Blocks(), or -1 for the chest
        int stars;
    };
    // The -2 stands for the last block, whose index depends on the row count: below, a negative
    // value other than -1 falls through to blocks.size() - 1.
    const Case cases[] = {{"the first row", 0, 1}, {"the last row", -2, 2}, {"the chest", -1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        BootFlow();
        save().playerData.openCastCount = 4; // several rows of blocks
        Reload();
        // On a platform of one row the last row would also be the first and earn a single star,
        // not the two expected here.
        ASSERT_GE(platform().rowCount(), 3);
        const std::vector<EndTarget*> blocks = Blocks();
        if (c.block == -1)
            stand().InTrig(leader());
        else
            blocks[c.block >= 0 ? static_cast<size_t>(c.block) : blocks.size() - 1]->InTrig(leader());
        Frame(130);
        ASSERT_TRUE(Shown("LevelCompletePanel"));
        EXPECT_EQ(complete().lastStars(), c.stars);
        int lit = 0;
        // A star counts as lit by its colour, green above 0.81 with blue below 0.5, and the
        // comparison adds 0 or 1.
        for (const auto& star : complete().stars)
            lit += star->color.g > 0.81f && star->color.b < 0.5f;
        EXPECT_EQ(lit, c.stars) << "lit stars on the panel";
        // The app is destroyed here so that the next case boots from nothing.
        app.reset();
    }
}

TEST_F(EndPlatform, TheOpenedChestSendsItsTreasureToTheCountersWhichCountUpToThePaidTotal) {
    BootFlow();
    auto* burst = RewardBurst::Find();
    ASSERT_TRUE(burst);
    auto& money = *app->world().FindObjectOfType<MoneyUI>();
    const float before = MainGameManager::Get().GetMoneyCount();
    stand().InTrig(leader());
    // This stops about two frames short of the burst, and the four frames after it step just past
    // it.
    Frame(static_cast<int>(Chest::kBurstDelay * 60.0f) - 2);
    EXPECT_EQ(burst->flying(), 0) << "nothing flies before the lid is well up";
    Frame(4);
    EXPECT_EQ(burst->flying(), Chest::kBurstCoins + Chest::kBurstGems) << "the treasure bursts out";
    EXPECT_EQ(money.shownValue(), before) << "nothing is paid while it flies";
    // Brings the total to about two frames past the lid's opening time, when the reward has been
    // paid and the panel shown.
    Frame(static_cast<int>((Chest::kOpenTime - Chest::kBurstDelay) * 60.0f));
    ASSERT_TRUE(Shown("LevelCompletePanel"));
    const float paid = MainGameManager::Get().GetMoneyCount();
    ASSERT_GT(paid, before);
    // Ten frames fall inside the count-up, so the shown value must lie strictly between the old
    // total and the paid one.
    Frame(10);
    EXPECT_GT(money.shownValue(), before) << "the counter counts up as the coins land";
    EXPECT_LT(money.shownValue(), paid);
    // The full count-up time plus half a second of slack covers icons that land late.
    Frame(static_cast<int>(MoneyUI::kCountUpTime * 60.0f) + 30);
    EXPECT_EQ(money.shownValue(), paid) << "and settles on the exact total";
    EXPECT_EQ(burst->flying(), 0) << "every icon has landed";
    // During a run a payout shows at once.
    Reload();
    // No frame runs between the payout and the check, so the counter has to change within the call
    // itself.
    MainGameManager::Get().AddMoney(45.0f);
    EXPECT_EQ(money.shownValue(), MainGameManager::Get().GetMoneyCount());
}
