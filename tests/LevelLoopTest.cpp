// The whole loop of a level as a new player meets it, from a fresh data folder: tap to play, steer
// through the first shipped level, merge, fight down to the end platform, take the reward and press
// NEXT into the second level. Everything is read the way a player or a bot reads it: from the panels
// and buttons of the state summary, the save and the analytics log.
#include "app/dump/GameStateDump.h"
#include "core/Level.h"
#include "support/Finger.h"
#include "support/GameFixture.h"
#include "support/SteeringFinger.h"

#include <fstream>
#include <sstream>

namespace {

class LevelLoop : public GameFixture {
protected:
    engine::Json Interface() { return DumpGameState(*app)["interface"]; }
    bool PanelShown(const char* name) { return Interface()["panels"].value(name, false); }
    std::string AnalyticsLog() {
        std::ifstream in(data.path() / "analytics.jsonl");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

} // namespace

TEST_F(LevelLoop, AFreshPlayerCompletesTheFirstLevelIsPaidAndPlaysTheNext) {
    Boot();
    ASSERT_TRUE(PanelShown("tapToPlay"));
    const float money0 = save().playerData.moneyVal;
    {
        SteeringFinger finger(*app, SteeringFinger::FirstLevelPath());
        for (int f = 0; f < 60 * 120 && !PanelShown("levelComplete") && !PanelShown("retry"); ++f) {
            Frame();
            finger.Steer([this] { Frame(); });
        }
        finger.Lift();
    }
    ASSERT_TRUE(PanelShown("levelComplete")) << "the level ended without its complete panel";
    Frame(60 * 3); // the reward counts up
    EXPECT_EQ(save().levelData.realLevel, 1);
    EXPECT_GT(save().playerData.moneyVal, money0) << "shooting and the reward paid";
    EXPECT_NE(AnalyticsLog().find("completed"), std::string::npos) << AnalyticsLog();

    // The save already holds the completed level before anything else is pressed: a kill now loses
    // nothing.
    const std::string stored = store().GetString("GameData (MyGameData)").value_or("");
    EXPECT_NE(stored.find("\"realLevel\":1"), std::string::npos) << stored.substr(0, 400);

    const engine::Json next = Interface()["buttons"]["NextButton"];
    ASSERT_TRUE(next.is_object());
    Finger finger(*app);
    finger.Down(next["x"].get<float>(), next["y"].get<float>());
    Frame();
    finger.Up(next["x"].get<float>(), next["y"].get<float>());
    Frame(10);
    EXPECT_EQ(MainGameManager::Get().level->gameObject().name, "level1");
    EXPECT_TRUE(PanelShown("tapToPlay"));
    EXPECT_FALSE(GameStatus::LevelEnd());
}
