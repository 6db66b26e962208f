// --start-level: a new game placed at a level with a careful player's progress, which the game loads
// as any save; a store that already holds a save is never replaced by it.
#include "app/StartLevel.h"
#include "content/CampaignProgress.h"
#include "support/GameFixture.h"

namespace {

class StartLevel : public GameFixture {};

} // namespace

TEST_F(StartLevel, ANewGameStartsAtTheLevelWithTheProgressOfThatLevel) {
    MakeApp();
    std::string error;
    // Level 15 as the label counts: 14 levels completed, the third template after a wrap of twelve.
    ASSERT_TRUE(PlaceStartLevel(*app, 15, error)) << error;
    Boot();
    const CampaignProgress p = SkilledProgressAt(14);
    EXPECT_EQ(save().levelData.realLevel, 14);
    EXPECT_EQ(save().levelData.playCount, 14);
    EXPECT_EQ(save().levelData.level, 14 % save().levelData.totalLevel);
    EXPECT_FLOAT_EQ(save().playerData.moneyVal, p.money);
    EXPECT_EQ(save().playerData.diamontVal, p.diamonds);
    EXPECT_EQ(save().playerData.startSoliderLevel * 10 + save().playerData.startSoliderLevelIndex,
              p.startTierSteps);
    EXPECT_EQ(save().playerData.fireRateLevel, p.fireRateLevel);
    EXPECT_EQ(save().playerData.inComeLevel, p.inComeLevel);
    EXPECT_EQ(save().playerData.openCastCount, p.chestsOpened);
}

TEST_F(StartLevel, AStoreThatHoldsASaveIsRefusedAndKeptAsItWas) {
    Boot();
    save().playerData.moneyVal = 77.0f;
    MyGameDataManager::Get().SaveNow();
    const auto before = store().GetAll();
    app.reset();
    GameStatus::ResetForNewProcess();
    MakeApp();
    std::string error;
    EXPECT_FALSE(PlaceStartLevel(*app, 5, error));
    EXPECT_NE(error.find("already holds a save, which is kept as it is"), std::string::npos) << error;
    EXPECT_EQ(store().GetAll(), before);
}

TEST(CampaignProgress, GrowsPastTheMeasuredLevelsWithinWhatASaveHolds) {
    CampaignProgress last = SkilledProgressAt(0);
    for (int level : {1, 10, 39, 40, 41, 100, 1000, kMaxStartLevel}) {
        const CampaignProgress p = SkilledProgressAt(level);
        EXPECT_GE(p.startTierSteps, last.startTierSteps) << level;
        EXPECT_GE(p.fireRateLevel, last.fireRateLevel) << level;
        EXPECT_GE(p.chestsOpened, last.chestsOpened) << level;
        EXPECT_LE(p.startTierSteps, 150) << level;
        EXPECT_LE(p.fireRateLevel, 1000) << level;
        EXPECT_LE(p.inComeLevel, 1000) << level;
        EXPECT_GE(p.money, 0.0f) << level;
        last = p;
    }
}
