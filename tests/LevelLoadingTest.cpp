/*
 * Boots the game through the fixture and checks how a level is chosen, loaded, refused and
 * replaced, and then what currency changes and analytics lines look like. Most loading tests set
 * the level number in the save and raise NextLevel or RestartLevel; the loader picks the template,
 * and the result is read back from the game manager and the loader. The broken-level tests write
 * their own level files to a temporary folder, which has to be filled before the game boots from
 * it. Event buses are static and outlast a test, so a handler that belongs to a test must be
 * detached before its owner goes.
 */
#include "core/Level.h"
#include "core/LevelLoader.h"
#include "finale/EndPlatformManager.h"
#include "platform/PublisherSdk.h"
#include "platform/Resources.h"
#include "player/MainPlayer.h"
#include "soldiers/SoliderStack.h"
#include "support/GameFixture.h"

#include <csignal>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace {

/// Counts LevelLoaded raises and how many handlers the bus had at each.
struct LoadRecorder {
    std::vector<size_t> handlersAtRaise;
    void LevelLoadedFunc() { handlersAtRaise.push_back(EventManager::LevelLoaded.Count()); }
};

class LevelLoading : public GameFixture {
protected:
    // The recorder is a member of the fixture while the bus is static, so a handler left attached
    // would be called on a destroyed object at the next raise. This also runs for tests that never
    // attached it, and comes before the base teardown so that nothing raised there is recorded.
    void TearDown() override {
        EventManager::LevelLoaded.Detach<&LoadRecorder::LevelLoadedFunc>(&recorder);
        GameFixture::TearDown();
    }
    LevelData& levels() { return save().levelData; }
    // Dereferences what the search finds, so it may be called only while a scene with a loader is
    // live, which means after Boot().
    LevelLoader& loader() { return *app->world().FindObjectOfType<LevelLoader>(); }
    // Looked up afresh at each call, because every load can put another level in the game manager.
    // Keep a Ref, not this pointer, to follow a level across a reload.
    Level* current() { return MainGameManager::Get().level.Get(); }
    LoadRecorder recorder;
};

} // namespace

TEST_F(LevelLoading, BootReachesTheGameSceneWithLevelZeroAndEveryFlagCleared) {
    // MakeApp() comes separately here so that the recorder can be attached before Boot() raises
    // LevelLoaded for the first time. Tests that don't watch that raise call Boot() alone.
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
    // Exactly one build per load: 0 would mean the platform was never set up, 2 that it was built
    // twice.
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
    // The last step loads level 1 as an ordinary number, which needs a total of at least 2.
    ASSERT_GE(total, 2);
    // Any number at or past the total goes to zero, and is not reduced by a remainder: with a
    // total of 5, a stored 8 must give 0, where 8 % 5 would give 3.
    for (int stored : {total, total + 3}) {
        levels().level = stored;
        EventManager::NextLevel.Raise();
        // The number in the save is itself rewritten, not just the template chosen from it.
        EXPECT_EQ(levels().level, 0) << stored;
        EXPECT_EQ(loader().loadedTemplate(), "Levels/level0") << stored;
        Frame();
    }
    levels().level = 1;
    EventManager::NextLevel.Raise();
    EXPECT_EQ(loader().loadedTemplate(), "Levels/level1");
}

TEST_F(LevelLoading, ATotalOfZeroAlwaysLoadsTemplateZero) {
    Boot();
    // With a total of zero every number is past the end, so 1 wraps to 0 as well. Taking a
    // remainder here would divide by zero.
    levels().totalLevel = 0;
    levels().level = 1;
    EventManager::NextLevel.Raise();
    EXPECT_EQ(loader().loadedTemplate(), "Levels/level0");
}

TEST_F(LevelLoading, RestartReloadsTheSameTemplateAndTheOldLevelGoesAtTheEndOfTheFrame) {
    Boot();
    // A value other than zero, so that a restart which reset or raised it would show up in the
    // last check.
    levels().realLevel = 4;
    Frame();
    // Held through a Ref, which turns false once the level is destroyed; a plain pointer could not
    // be tested after that.
    engine::Ref<Level> old(current());
    // The player is moved and the level marked as started, so that the checks after the raise can
    // tell a real reset from values that were at their defaults all along.
    MainGameManager::Get().player->transform().SetPosition({1, 0, 30});
    GameStatus::LevelStart(true);
    EventManager::RestartLevel.Raise();
    EXPECT_TRUE(old); // still there until the frame ends
    // Both levels exist at this point, the new one already current. Code that searches the whole
    // world between a restart and the end of the frame can still come across the old one.
    EXPECT_NE(old.Get(), current());
    EXPECT_FALSE(GameStatus::LevelStart());
    EXPECT_EQ(MainGameManager::Get().player->transform().position(), glm::vec3(0.0f));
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
    // The game manager is pointed at the placed level and the loader's own reference is emptied,
    // so whatever the loader sets up next can only have come from the manager. The cpiLevel flag
    // then selects this path in Initalize().
    MainGameManager::Get().level = placedLevel;
    l.level.Reset();
    l.cpiLevel = true;
    levels().level = 1;
    // A copy and not a reference, so it keeps the values from before the load for comparison.
    const LevelData before = levels();
    // Attached only now, after Boot() has made its own raise, so the single entry expected below
    // belongs to Initalize().
    EventManager::LevelLoaded.Attach<&LoadRecorder::LevelLoadedFunc>(&recorder);
    l.Initalize();
    EXPECT_EQ(recorder.handlersAtRaise.size(), 1u);
    EXPECT_EQ(current(), placedLevel);
    // The loader made nothing here, so its own reference stays empty although the game has a
    // current level.
    EXPECT_FALSE(l.level);
    EXPECT_EQ(placedLevel->endPlatformManager->buildCount(), 1);
    EXPECT_EQ(levels().level, before.level);
    EXPECT_EQ(l.loadedTemplate(), "");
}

namespace {

/// The least level that can end: a floor, the merge table ahead and the end platform past it.
std::string PlayableLevel(const std::string& extra = "") {
    return R"({ "objects": [ { "template": "Floor", "fields": { "TrackFloor": { "length": 40 } } },
        { "template": "MergeTable", "position": [0, 0, 20] },
        { "template": "EndPlatform", "position": [0, 0, 30] })" +
           extra + "] }";
}

/// A game whose levels folder holds playable level files 0 to 2, with level 1 made by `makeLevel1`.
class BrokenLevels : public LevelLoading {
protected:
    std::filesystem::path levelsDir() const { return assets.path() / "levels"; }
    void WriteLevels(const std::function<void(const std::filesystem::path&)>& makeLevel1) {
        std::filesystem::create_directories(levelsDir());
        for (int n : {0, 2})
            std::ofstream(levelsDir() / ("level" + std::to_string(n) + ".json")) << PlayableLevel();
        makeLevel1(levelsDir() / "level1.json");
    }
    // The folder has to be set between the two calls: Boot() already loads the first level, and
    // would otherwise take it from the default assets.
    void BootIn() {
        MakeApp();
        app->SetAssetsDir(assets.path());
        Boot();
    }
    TempDir assets;
};

// Binary mode keeps the bytes as given, with no newline translation on platforms that do it.
void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

} // namespace

TEST_F(BrokenLevels, ALevelThatCannotEndIsNeverPlayedAndTheLevelBeforeItStandsIn) {
    using Maker = std::function<void(const std::filesystem::path&)>;
    struct Case {
        const char* what;
        Maker make;
        const char* why; ///< expected after "level1.json: "
    };
    // The text is captured by value, because the maker is stored in the case table and runs long
    // after this call has returned. The same goes for the helper below.
    const auto text = [](std::string t) {
        return Maker([t](const std::filesystem::path& f) { WriteText(f, t); });
    };
    const auto placing = [](std::string objects) {
        return Maker([objects](const std::filesystem::path& f) {
            WriteText(f, "{ \"objects\": [" + objects + "] }");
        });
    };
    // Sound pieces shared by the cases, so that each document built from them has one defect and
    // the expected reason can't come from another.
    const std::string floor = R"({ "template": "Floor", "fields": { "TrackFloor": { "length": 40 } } })";
    const std::string platform = R"({ "template": "EndPlatform", "position": [0, 0, 30] })";
    const std::vector<Case> cases = {
        {"malformed JSON", text(R"({ "objects": [ { "template": "Floor" }, )"), "line 1"},
        {"an empty file", text(""), "the file is empty"},
        {"null", text("null"), "the top level must be an object"},
        {"a list", text("[]"), "the top level must be an object"},
        {"a folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); },
         "not a plain file"},
        {"a FIFO", [](const std::filesystem::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); },
         "not a plain file"},
        {"a link to /dev/zero",
         [](const std::filesystem::path& f) { std::filesystem::create_symlink("/dev/zero", f); },
         "not a plain file"},
        {"a file past the size limit",
         text(PlayableLevel(std::string(engine::Resources::kMaxFileBytes, ' '))),
         "the file is larger than 8 MiB"},
        {"no objects", text(R"({ "objects": [] })"), "it has no floor"},
        {"no floor", placing(R"({ "template": "MergeTable", "position": [0, 0, 20] }, )" + platform),
         "it has no floor"},
        {"no merge table", placing(floor + ", " + platform), "it has no merge table"},
        {"no end platform", placing(floor + R"(, { "template": "MergeTable", "position": [0, 0, 20] })"),
         "it has no end platform"},
        {"the merge table switched off",
         placing(floor + R"(, { "template": "MergeTable", "position": [0, 0, 20], "active": false }, )" +
                 platform),
         "its merge table is switched off"},
        {"the merge table behind the start",
         placing(floor + R"(, { "template": "MergeTable", "position": [0, 0, -20] }, )" + platform),
         "its merge table at (0, 0, -20) is out of the formation's way"},
        {"the merge table beside the lane",
         placing(floor + R"(, { "template": "MergeTable", "position": [9, 0, 20] }, )" + platform),
         "its merge table at (9, 0, 20) is out of the formation's way"},
        {"the merge table out of reach ahead",
         placing(floor + R"(, { "template": "MergeTable", "position": [0, 0, 5000] }, )" + platform),
         "its merge table at (0, 0, 5000) is out of the formation's way"},
        {"the merge table overhead",
         placing(floor + R"(, { "template": "MergeTable", "position": [0, 40, 20] }, )" + platform),
         "its merge table at (0, 40, 20) is out of the formation's way"},
        {"the end platform turned round",
         placing(floor + R"(, { "template": "MergeTable", "position": [0, 0, 20] },
                 { "template": "EndPlatform", "position": [0, 0, 30], "rotation": [0, 180, 0] })"),
         "its end platform at (0, 0, 30) is out of the attacker's way"},
        {"the end platform behind the start",
         placing(floor + R"(, { "template": "MergeTable", "position": [0, 0, 20] },
                 { "template": "EndPlatform", "position": [0, 0, -10] })"),
         "its end platform at (0, 0, -10) is out of the attacker's way"},
        {"the end platform beside the lane",
         placing(floor + R"(, { "template": "MergeTable", "position": [0, 0, 20] },
                 { "template": "EndPlatform", "position": [6, 0, 30] })"),
         "its end platform at (6, 0, 30) is out of the attacker's way"},
    };
    // Every case gets a new game: the folder is emptied and refilled, the game booted on level 0,
    // then level 1 asked for through the save. It must be refused with its reason, level 0 must
    // stand in, and level 2 must load normally afterwards.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the last case put at level1.json, which may be a folder, a FIFO or a link
        // that a plain write would not replace. The temporary folder itself goes too;
        // WriteLevels() creates it again along with its levels folder.
        std::filesystem::remove_all(assets.path());
        WriteLevels(c.make);
        BootIn();
        // The broken entry counts towards the total whatever it is, even a folder or a FIFO. Were
        // it left out, the number 2 used further down would wrap to zero.
        ASSERT_EQ(save().levelData.totalLevel, 3);
        save().levelData.level = 1;
        // Capturing starts after the boot, so the text holds only what this one load reports.
        testing::internal::CaptureStderr();
        EventManager::NextLevel.Raise();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("level1.json: " + std::string(c.why)), std::string::npos) << err;
        EXPECT_NE(err.find("this level is not played, level0 is played in its place"), std::string::npos)
            << err;
        ASSERT_NE(current(), nullptr);
        EXPECT_EQ(current()->gameObject().name, "level0");
        EXPECT_TRUE(current()->mergeTable);
        EXPECT_EQ(loader().loadedTemplate(), "Levels/level0");
        EXPECT_EQ(loader().refusedTemplate(), "Levels/level1");
        EXPECT_EQ(loader().refusedLoads(), 1);
        // The save still names the refused level, so finishing the stand-in moves on past it.
        EXPECT_EQ(save().levelData.level, 1);
        Frame(2);
        // The next load is judged afresh: a good level is played with nothing refused.
        save().levelData.level = 2;
        EventManager::NextLevel.Raise();
        EXPECT_EQ(current()->gameObject().name, "level2");
        EXPECT_EQ(loader().refusedTemplate(), "");
        // The refused template is cleared by a good load, but the count runs on for the life of
        // the loader, so it stays at 1.
        EXPECT_EQ(loader().refusedLoads(), 1);
        EXPECT_FALSE(app->quitRequested());
        // Ends this game before the next round deletes its folder and makes another; the new
        // loader then counts refusals from zero.
        app.reset();
    }
}

TEST_F(BrokenLevels, ABrokenFirstLevelIsReplacedByTheFirstPlayableOneAfterIt) {
    std::filesystem::create_directories(levelsDir());
    WriteText(levelsDir() / "level0.json", "{");
    WriteText(levelsDir() / "level1.json", "null");
    WriteText(levelsDir() / "level2.json", PlayableLevel());
    // Capturing has to start before the boot this time, since level 0 is refused during the boot
    // itself.
    testing::internal::CaptureStderr();
    BootIn();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("level1.json cannot stand in for it either: the top level must be an object"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("level0.json: line 1"), std::string::npos) << err;
    EXPECT_NE(err.find("level2 is played in its place"), std::string::npos) << err;
    EXPECT_EQ(current()->gameObject().name, "level2");
    EXPECT_EQ(save().levelData.level, 0);
    EXPECT_FALSE(NoLevelPlayable(*app));
}

TEST_F(BrokenLevels, WithNoPlayableLevelAtAllAnEmptyLevelStandsInAndTheGameStops) {
    // WriteLevels() is not used here, because it would add playable levels 0 and 2. The single
    // file parses but holds no objects.
    std::filesystem::create_directories(levelsDir());
    WriteText(levelsDir() / "level0.json", R"({ "objects": [] })");
    testing::internal::CaptureStderr();
    BootIn();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("level0.json: it has no floor"), std::string::npos) << err;
    EXPECT_NE(err.find("no other level can be played in its place, so the game stops"), std::string::npos)
        << err;
    // There is still a current level, only one without children, so code that reads it before the
    // game quits does not meet a null pointer.
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->transform().childCount(), 0u);
    EXPECT_TRUE(app->quitRequested());
    EXPECT_TRUE(NoLevelPlayable(*app));
}

TEST_F(BrokenLevels, AStopAskedForDuringALoadCutsItShortWithoutStandIns) {
    std::string many;
    // 200 entries give the load plenty to be interrupted in. Their z runs from 2 to 17 and starts
    // over, as i % 16 goes from 0 to 15.
    for (int i = 0; i < 200; ++i)
        many += R"(, { "template": "FreeStack", "position": [0, 0.7, )" + std::to_string(2 + i % 16) + "] }";
    WriteLevels([&](const std::filesystem::path& f) { WriteText(f, PlayableLevel(many)); });
    BootIn();
    // This is the type that a signal handler may write to. The test assigns the signal number
    // itself, so no signal is raised and the stop comes at a known moment.
    volatile std::sig_atomic_t stop = 0;
    engine::Resources& res = app->Service<engine::Resources>();
    // Set only after the boot, so that level 0 has loaded in full and the stop hits the load of
    // level 1 alone.
    res.SetStopFlag(&stop);
    stop = SIGTERM;
    save().levelData.level = 1;
    testing::internal::CaptureStderr();
    EventManager::NextLevel.Raise();
    const std::string err = testing::internal::GetCapturedStderr();
    // The flag is a local variable, so the pointer is taken back before this function can return,
    // including an early return from the ASSERT below. Teardown would otherwise leave the service
    // holding a dangling pointer.
    res.SetStopFlag(nullptr);
    EXPECT_NE(err.find("asked to stop while a level was loading"), std::string::npos) << err;
    EXPECT_TRUE(res.lastLoadStopped());
    EXPECT_TRUE(app->quitRequested());
    // Neither refused nor replaced: the game is on its way out.
    EXPECT_EQ(loader().refusedLoads(), 0);
    EXPECT_EQ(err.find("in its place"), std::string::npos) << err;
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->gameObject().GetComponentInChildren<SoliderStack>(true), nullptr);
}

TEST_F(LevelLoading, CurrenciesChangeOnlyThroughTheManagerAndEachChangeIsAnnounced) {
    // Notes the value passed with each announcement, in order. That value is the new balance and
    // not the change: adding 120.5 and taking 20.5 announces 120.5 and then 100.
    struct Wallet {
        std::vector<float> money;
        std::vector<int> diamonds;
        void Money(float v) { money.push_back(v); }
        void Diamonds(int v) { diamonds.push_back(v); }
    } wallet;
    Boot();
    EventManager::ChangeMoneyValue.Attach<&Wallet::Money>(&wallet);
    EventManager::ChangeDiamondCount.Attach<&Wallet::Diamonds>(&wallet);
    MainGameManager& gm = MainGameManager::Get();
    gm.AddMoney(120.5f);
    gm.DecMoney(20.5f);
    gm.DiamondAdd(5);
    gm.DecDiamont(2);
    // The wallet lives on this function's stack, so it has to leave the static buses before the
    // test ends.
    EventManager::ChangeMoneyValue.Detach<&Wallet::Money>(&wallet);
    EventManager::ChangeDiamondCount.Detach<&Wallet::Diamonds>(&wallet);
    // Comparing floats exactly is sound here, as 120.5, 20.5 and 100 all have exact binary forms.
    EXPECT_EQ(wallet.money, (std::vector<float>{120.5f, 100.0f}));
    EXPECT_EQ(wallet.diamonds, (std::vector<int>{5, 3}));
    EXPECT_FLOAT_EQ(gm.GetMoneyCount(), 100.0f);
    EXPECT_EQ(gm.GetDiamontCount(), 3);
}

TEST_F(LevelLoading, TheLevelStartNotificationCarriesRealLevelItself) {
    Boot();
    // Zero shows that the number is sent as stored: a notification that counted levels from one
    // would write 1.
    save().levelData.realLevel = 0;
    EventManager::LevelStart.Raise();
    EXPECT_TRUE(GameStatus::LevelStart());
    std::ifstream in(app->Service<engine::PublisherSdk>().logFile());
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j["event"], "level_started");
    EXPECT_EQ(j["level"], 0);
    EXPECT_TRUE(j.contains("time"));
}

TEST_F(LevelLoading, AnalyticsLinesAreJsonWhateverTheCustomTextHolds) {
    Boot();
    engine::PublisherSdk& sdk = app->Service<engine::PublisherSdk>();
    const std::filesystem::path log = data.path() / "analytics-lines.jsonl";
    sdk.SetLogFile(log);
    // Each line is written into the room the last one left: a long line must not leave its tail on
    // a shorter one after it.
    const std::string awkward = "say \"hi\"\\ to\nthe\ttable \x01 " + std::string(300, 'x');
    // Quotes, a backslash, a newline, a tab and a control character all need escaping in JSON, and
    // the 300 letters make this the longest line, with shorter ones after it. The level number is
    // above 4294967295, so it survives only if it is kept in 64 bits throughout.
    sdk.LevelCompleted(12345678901, awkward);
    sdk.LevelStarted(-3);
    // The last two bytes are one letter in UTF-8 and must come back unchanged.
    sdk.LevelCompleted(7, "caf\xc3\xa9");
    std::ifstream in(log);
    std::vector<nlohmann::json> lines;
    // An unescaped newline in the custom text would split its record in two, and parse() would
    // throw on the first half.
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "level_completed");
    EXPECT_EQ(lines[0]["level"], 12345678901);
    EXPECT_EQ(lines[0]["custom"], awkward);
    EXPECT_EQ(lines[1]["event"], "level_started");
    EXPECT_EQ(lines[1]["level"], -3);
    EXPECT_FALSE(lines[1].contains("custom"));
    EXPECT_EQ(lines[2]["custom"], "caf\xc3\xa9");
    // The length of a UTC time to the second: 10 for the date, 1 for the T, 8 for the time and 1
    // for the Z.
    for (const auto& j : lines)
        EXPECT_EQ(j["time"].get<std::string>().size(), 20u) << j.dump(); // 2027-01-04T14:00:00Z
}
