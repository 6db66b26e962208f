/*
 * Drives level loading through the event bus and checks which template ends up in the scene. A
 * test edits the saved level data, raises NextLevel or RestartLevel and reads the result right
 * after the raise, since the new level is in place before the call returns; the old one goes when
 * the frame ends. LoadRecorder listens to LevelLoaded and must be attached before Boot to hear the
 * first raise. Two further tests check the money and diamond events and the level start entry in
 * the publisher log.
 */
#include "core/Level.h"
#include "core/LevelLoader.h"
#include "finale/EndPlatformManager.h"
#include "platform/PublisherSdk.h"
#include "platform/Resources.h"
#include "player/MainPlayer.h"
#include "support/GameFixture.h"

#include <fstream>

namespace {

/// Counts LevelLoaded raises and how many handlers the bus had at each.
struct LoadRecorder {
    std::vector<size_t> handlersAtRaise;
    void LevelLoadedFunc() { handlersAtRaise.push_back(EventManager::LevelLoaded.Count()); }
};

class LevelLoading : public GameFixture {
protected:
    // Runs also for tests that never attached the recorder. The detach must come while the fixture
    // still exists, since the event holds a pointer to its member.
    void TearDown() override {
        EventManager::LevelLoaded.Detach<&LoadRecorder::LevelLoadedFunc>(&recorder);
        GameFixture::TearDown();
    }
    LevelData& levels() { return save().levelData; }
    LevelLoader& loader() { return *app->world().FindObjectOfType<LevelLoader>(); }
    Level* current() { return MainGameManager::ins->level.Get(); }
    LoadRecorder recorder;
};

} // namespace

TEST_F(LevelLoading, BootReachesTheGameSceneWithLevelZeroAndEveryFlagCleared) {
    MakeApp();
    EventManager::LevelLoaded.Attach<&LoadRecorder::LevelLoadedFunc>(&recorder);
    EXPECT_TRUE(GameStatus::GamePause()); // process start: paused until a level is loaded
    Boot();
    EXPECT_EQ(app->world().activeSceneIndex(), 1);
    EXPECT_EQ(recorder.handlersAtRaise.size(), 1u);
    EXPECT_FALSE(GameStatus::GamePause());
    EXPECT_FALSE(GameStatus::LevelStart());
    EXPECT_FALSE(GameStatus::MergeArea());
    EXPECT_FALSE(GameStatus::LevelEnd());
    EXPECT_EQ(loader().loadedTemplate(), "Levels/level0");
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->transform().position(), glm::vec3(0.0f));
    ASSERT_TRUE(current()->endPlatformManager);
    EXPECT_EQ(current()->endPlatformManager->buildCount(), 1);
    EXPECT_TRUE(current()->mergeTable);
}

TEST_F(LevelLoading, EveryLevelLoadedHandlerOfTheSceneIsAttachedBeforeTheFirstRaise) {
    MakeApp();
    EventManager::LevelLoaded.Attach<&LoadRecorder::LevelLoadedFunc>(&recorder);
    Boot();
    ASSERT_EQ(recorder.handlersAtRaise.size(), 1u);
    // Nothing attached later: the count at the first raise is the scene's full set.
    EXPECT_EQ(recorder.handlersAtRaise[0], EventManager::LevelLoaded.Count());
    EXPECT_GE(recorder.handlersAtRaise[0], 2u); // the game manager's and ours at least
}

TEST_F(LevelLoading, TheLevelNumberWrapsToZeroAtTotalLevel) {
    Boot();
    const int total = levels().totalLevel;
    ASSERT_GE(total, 2);
    // The stored number resets to zero and is not taken modulo the total: with 12 levels, 15 would
    // leave 3, but 0 is expected.
    for (int stored : {total, total + 3}) {
        levels().level = stored;
        EventManager::NextLevel.Raise();
        EXPECT_EQ(levels().level, 0) << stored;
        EXPECT_EQ(loader().loadedTemplate(), "Levels/level0") << stored;
        Frame();
    }
    // A number in range is loaded as it stands; NextLevel does not add one here.
    levels().level = 1;
    EventManager::NextLevel.Raise();
    EXPECT_EQ(loader().loadedTemplate(), "Levels/level1");
}

TEST_F(LevelLoading, ATotalOfZeroAlwaysLoadsTemplateZero) {
    Boot();
    // With a total of 0 even a stored 1 is past the end, so it gives level0 although a level1
    // exists.
    levels().totalLevel = 0;
    levels().level = 1;
    EventManager::NextLevel.Raise();
    EXPECT_EQ(loader().loadedTemplate(), "Levels/level0");
}

TEST_F(LevelLoading, RestartReloadsTheSameTemplateAndTheOldLevelGoesAtTheEndOfTheFrame) {
    Boot();
    // Differs from the loaded level number 0, so a restart that changed realLevel would show.
    levels().realLevel = 4;
    Frame();
    engine::Ref<Level> old(current());
    // The player is moved away and the run marked as started so that the resets made during the
    // raise can be seen.
    MainGameManager::ins->player->transform().SetPosition({1, 0, 30});
    GameStatus::LevelStart(true);
    EventManager::RestartLevel.Raise();
    EXPECT_TRUE(old); // still there until the frame ends
    EXPECT_NE(old.Get(), current());
    EXPECT_FALSE(GameStatus::LevelStart());
    EXPECT_EQ(MainGameManager::ins->player->transform().position(), glm::vec3(0.0f));
    Frame();
    EXPECT_FALSE(old);
    EXPECT_EQ(loader().loadedTemplate(), "Levels/level0");
    EXPECT_EQ(levels().realLevel, 4);
}

TEST_F(LevelLoading, ThePrePlacedLevelPathLoadsNoTemplateAndLeavesLevelDataAlone) {
    Boot();
    // Turn the running scene into one with a pre-placed level and load it the way the first load would.
    LevelLoader& l = loader();
    engine::GameObject* placed = app->Service<engine::Resources>().Instantiate("Levels/level1");
    placed->transform().SetPosition({0, 0, 5});
    Level* placedLevel = placed->GetComponent<Level>();
    ASSERT_NE(placedLevel, nullptr);
    MainGameManager::ins->level = placedLevel;
    // Boot has already loaded level0 through the loader, so its own reference is cleared and
    // cpiLevel set to select the pre-placed path; the manager's level then has to stay as assigned
    // above.
    l.level.Reset();
    l.cpiLevel = true;
    levels().level = 1;
    const LevelData before = levels();
    // Attached after Boot, so only the raise from Initalize is recorded.
    EventManager::LevelLoaded.Attach<&LoadRecorder::LevelLoadedFunc>(&recorder);
    l.Initalize();
    EXPECT_EQ(recorder.handlersAtRaise.size(), 1u);
    EXPECT_EQ(current(), placedLevel);
    EXPECT_FALSE(l.level);
    EXPECT_EQ(placedLevel->endPlatformManager->buildCount(), 1);
    EXPECT_EQ(levels().level, before.level);
    EXPECT_EQ(l.loadedTemplate(), "");
}

TEST_F(LevelLoading, AMissingOrBrokenLevelFileGivesAClearMessageAndAnEmptyLevel) {
    TempDir assets;
    std::filesystem::create_directories(assets.path() / "levels");
    // The trailing comma and the absent closing brace make this unreadable as JSON, so not even
    // its valid Floor entry is placed.
    std::ofstream(assets.path() / "levels" / "level0.json")
        << "{ \"objects\": [ { \"template\": \"Floor\" }, ]";
    std::ofstream(assets.path() / "levels" / "level1.json")
        << R"({ "objects": [ { "template": "NoSuchThing" }, { "template": "Floor", "fields": { "TrackFloor": { "length": "long" } } } ] })";
    MakeApp();
    app->SetAssetsDir(assets.path());
    testing::internal::CaptureStderr();
    Boot();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("level0.json: line 1"), std::string::npos) << err;
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->transform().childCount(), 0u);

    save().levelData.level = 1;
    testing::internal::CaptureStderr();
    EventManager::NextLevel.Raise();
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("objects[0] (NoSuchThing #1): there is no template named 'NoSuchThing'"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("objects[1].fields.TrackFloor.length"), std::string::npos) << err;
    EXPECT_EQ(current()->transform().childCount(), 1u); // the good entry is still placed

    save().levelData.level = 2;
    // Without this the loader would wrap 2 to 0 and never look for level2.json.
    save().levelData.totalLevel = 3; // one more than there are files
    testing::internal::CaptureStderr();
    EventManager::NextLevel.Raise();
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("level2.json: cannot open"), std::string::npos) << err;
    EXPECT_NE(current(), nullptr);
}

TEST_F(LevelLoading, CurrenciesChangeOnlyThroughTheManagerAndEachChangeIsAnnounced) {
    struct Wallet {
        std::vector<float> money;
        std::vector<int> diamonds;
        void Money(float v) { money.push_back(v); }
        void Diamonds(int v) { diamonds.push_back(v); }
    } wallet;
    Boot();
    EventManager::ChangeMoneyValue.Attach<&Wallet::Money>(&wallet);
    EventManager::ChangeDiamondCount.Attach<&Wallet::Diamonds>(&wallet);
    MainGameManager& gm = *MainGameManager::ins;
    gm.AddMoney(120.5f);
    gm.DecMoney(20.5f);
    gm.DiamondAdd(5);
    gm.DecDiamont(2);
    EventManager::ChangeMoneyValue.Detach<&Wallet::Money>(&wallet);
    EventManager::ChangeDiamondCount.Detach<&Wallet::Diamonds>(&wallet);
    // The events carry the new balance, not the change: 120.5, then 120.5 - 20.5 = 100 for money,
    // and 5, then 5 - 2 = 3 for diamonds.
    EXPECT_EQ(wallet.money, (std::vector<float>{120.5f, 100.0f}));
    EXPECT_EQ(wallet.diamonds, (std::vector<int>{5, 3}));
    EXPECT_FLOAT_EQ(gm.GetMoneyCount(), 100.0f);
    EXPECT_EQ(gm.GetDiamontCount(), 3);
}

TEST_F(LevelLoading, TheLevelStartNotificationCarriesRealLevelItself) {
    Boot();
    // Zero tells the raw value from a shifted one: a level counted from 1 would be logged as 1.
    save().levelData.realLevel = 0;
    EventManager::LevelStart.Raise();
    EXPECT_TRUE(GameStatus::LevelStart());
    std::ifstream in(app->Service<engine::PublisherSdk>().logFile());
    std::string line;
    // The first line is parsed on its own as one JSON object, and it must be readable from the
    // file as soon as Raise has returned.
    ASSERT_TRUE(std::getline(in, line));
    const auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j["event"], "level_started");
    EXPECT_EQ(j["level"], 0);
    EXPECT_TRUE(j.contains("time"));
}
