/*
 * Boots the game over a preferences store in the test's own folder and compares the JSON text kept
 * under one key with the values the running game holds. A test either boots on an empty store or
 * plants a text first, changes state through the managers, and causes a save by pausing, quitting
 * or SaveNow. The result is read back through the app's store, or from the database file where it
 * matters what reached the disk. Planting has to come between MakeApp and Boot, because booting is
 * what loads the save.
 */
#include "content/AuthoredGameData.h"
#include "core/MyGameData.h"
#include "core/SaveManager.h"
#include "player/MainPlayer.h"
#include "player/TriggerResult.h"
#include "support/GameFixture.h"

#include <csignal>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Spelled out here rather than taken from the game, so that a renamed key, which would lose sight
// of existing saves, fails these tests.
const char* kKey = "GameData (MyGameData)";

class SaveData : public GameFixture {
protected:
    /// Puts `text` in the store before the game boots, as an earlier run would have left it.
    void StoreBeforeBoot(const std::string& text) {
        // The store belongs to the app, so the app has to exist before the text can be set; Boot
        // comes later and finds it.
        MakeApp();
        store().SetString(kKey, text);
    }
    // Needs the key to be present, and throws if the text is not JSON. The ordered type keeps
    // fields as the text has them, where plain nlohmann::json would sort them by name and hide a
    // changed order.
    nlohmann::ordered_json Stored() { return nlohmann::ordered_json::parse(*store().GetString(kKey)); }
};

// Names of one level only, in text order; comparing the result with a list therefore catches a
// missing, extra or moved field alike.
std::vector<std::string> Keys(const nlohmann::ordered_json& j) {
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

} // namespace

TEST_F(SaveData, FirstLaunchWritesTheAuthoredValuesAtOnceInTheDocumentedShape) {
    Boot();
    // Nothing has paused, quit or called SaveNow yet, so the text can only come from the boot
    // itself.
    ASSERT_TRUE(store().HasKey(kKey));
    const auto j = Stored();
    EXPECT_EQ(Keys(j), (std::vector<std::string>{"mainData", "playerData", "iapDAta", "tutorialData",
                                                 "levelData", "generalData"}));
    EXPECT_EQ(
        Keys(j["playerData"]),
        (std::vector<std::string>{"moneyVal", "diamontVal", "startSoliderLevel", "startSoliderLevelIndex",
                                  "startSoliderCount", "fireRateLevel", "fireRangeLevel", "inComeLevel",
                                  "openCastCount", "hingScoreLocalPos", "boughtStartStacks"}));
    EXPECT_EQ(Keys(j["levelData"]),
              (std::vector<std::string>{"level", "totalLevel", "realLevel", "playCount"}));
    // A zero balance must be written as 0.0: written as 0 it would read back as an integer and
    // fail this check.
    EXPECT_TRUE(j["playerData"]["moneyVal"].is_number_float());
    EXPECT_TRUE(j["playerData"]["diamontVal"].is_number_integer());
    EXPECT_TRUE(j["tutorialData"].empty());
    EXPECT_EQ(j["levelData"]["totalLevel"], CountLevelFiles(*app));
    EXPECT_EQ(j["playerData"]["startSoliderCount"], 1);
    EXPECT_EQ(j["playerData"]["boughtStartStacks"], 0);
    EXPECT_EQ(j["generalData"]["powerValue"].size(), 15u);
    EXPECT_EQ(j["generalData"]["powerUIValue"].size(), 15u);
    EXPECT_EQ(j["generalData"]["endTargetCount"].size(), 9u);
}

TEST_F(SaveData, TheAuthoredTablesCoverEveryIndexTheGameReads) {
    // No boot is needed: the tables are taken straight from the function that builds them.
    auto authored = MakeAuthoredGameData(2);
    const GeneralData& g = authored->generalData;
    int largestRows = 0;
    for (int rows : g.endTargetCount)
        largestRows = std::max(largestRows, rows);
    // A platform of n rows reads n target values, so the value table must be at least as long as
    // the largest row count.
    EXPECT_GE(static_cast<int>(g.endTargetValue.size()), largestRows);
    EXPECT_GE(g.endTargetCount.front(), 3);
    // Starts at 1 because each entry is compared with the one before it; equal neighbours fail
    // too. One index serves both power tables, which have 15 entries each.
    for (size_t i = 1; i < g.powerValue.size(); ++i) {
        EXPECT_GT(g.powerValue[i], g.powerValue[i - 1]);
        EXPECT_GT(g.powerUIValue[i], g.powerUIValue[i - 1]);
    }
    for (size_t i = 1; i < g.endTargetValue.size(); ++i)
        EXPECT_GT(g.endTargetValue[i], g.endTargetValue[i - 1]);
}

// Three rules of loading in one text: a named field overwrites, an absent one keeps its authored
// value, and an array replaces the authored one whole instead of being merged entry by entry.
// Names the game does not know are passed over.
TEST_F(SaveData, AStoredTextOverwritesByNameKeepsMissingFieldsAndReplacesArrays) {
    StoreBeforeBoot(R"({"playerData": {"moneyVal": 1234.5, "diamontVal": 7, "unknownField": 3},
                        "levelData": {"level": 1, "totalLevel": 2},
                        "generalData": {"endTargetValue": [5, 6, 7, 8, 9, 10, 11, 12, 13, 14]},
                        "somethingElse": true})");
    Boot();
    const MyGameData& s = save();
    EXPECT_FLOAT_EQ(s.playerData.moneyVal, 1234.5f);
    EXPECT_EQ(s.playerData.diamontVal, 7);
    EXPECT_EQ(s.playerData.startSoliderCount, 1); // not in the text: authored value
    EXPECT_EQ(s.playerData.boughtStartStacks, 0) << "a save from before the field: no stacks waiting";
    // One authored start stack plus none bought gives a roster of one.
    EXPECT_EQ(MainGameManager::Get().player->triggerResult->soliderStacks.size(), 1u);
    EXPECT_TRUE(s.mainData.sound);
    // Shorter than the authored table, still covering every row the platform builds.
    EXPECT_EQ(s.generalData.endTargetValue, (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(s.generalData.powerValue.size(), 15u);
    EXPECT_EQ(s.levelData.level, 1);
}

TEST_F(SaveData, AnUnreadableTextIsKeptAsideAndTheGameStartsFromTheAuthoredValues) {
    // Cut off after a comma, so the parser rejects the text as a whole; the 50 already read must
    // not leak into the loaded money.
    const std::string broken = R"({"playerData": {"moneyVal": 50, )";
    StoreBeforeBoot(broken);
    testing::internal::CaptureStderr();
    Boot();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("does not parse"), std::string::npos) << err;
    EXPECT_FLOAT_EQ(save().playerData.moneyVal, 0.0f);
    // The broken text survives under a backup key, and the main key holds a readable save again.
    std::string backupKey = std::string(kKey) + " unreadable ";
    EXPECT_NE(err.find(backupKey), std::string::npos) << err;
    // The backup key goes on after the known prefix, so its full name is cut out of the message,
    // from the prefix up to the closing quote.
    const size_t at = err.find(backupKey);
    const std::string named = err.substr(at, err.find('\'', at) - at);
    EXPECT_EQ(store().GetString(named).value_or(""), broken);
    // Stored() throws on text that does not parse, which makes this a check that the main key was
    // rewritten.
    EXPECT_NO_THROW(Stored());
}

TEST_F(SaveData, AValueOfTheWrongTypeKeepsItsAuthoredValueAndTheRestLoads) {
    StoreBeforeBoot(R"({"playerData": {"moneyVal": "lots", "diamontVal": 9}, "mainData": {"sound": 0}})");
    testing::internal::CaptureStderr();
    Boot();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("playerData.moneyVal"), std::string::npos) << err;
    EXPECT_NE(err.find("mainData.sound"), std::string::npos) << err;
    EXPECT_FLOAT_EQ(save().playerData.moneyVal, 0.0f);
    EXPECT_EQ(save().playerData.diamontVal, 9);
    // The number 0 is not taken for false: sound stays on as authored.
    EXPECT_TRUE(save().mainData.sound);
}

TEST_F(SaveData, PausingSavesResumingDoesNotAndQuittingSaves) {
    Boot();
    MainGameManager::Get().AddMoney(10);
    EXPECT_EQ(Stored()["playerData"]["moneyVal"], 0.0); // in memory only
    app->SendAppPause(true);
    EXPECT_EQ(Stored()["playerData"]["moneyVal"], 10.0);
    MainGameManager::Get().AddMoney(5);
    app->SendAppPause(false);
    // Memory holds 15 by now, so a save on resuming would show here.
    EXPECT_EQ(Stored()["playerData"]["moneyVal"], 10.0);
    app->SendAppQuit();
    EXPECT_EQ(Stored()["playerData"]["moneyVal"], 15.0);
}

TEST_F(SaveData, SaveNowWritesAtOnce) {
    Boot();
    MainGameManager::Get().DiamondAdd(3);
    MyGameDataManager::Get().SaveNow();
    EXPECT_EQ(Stored()["playerData"]["diamontVal"], 3);
}

TEST_F(SaveData, ResetClearsTheWholeStoreButKeepsTotalLevelNoAdsAndTables) {
    Boot();
    // A key that has nothing to do with the save shows that the reset empties the store and does
    // not just rewrite one entry.
    store().SetString("some other key", "x");
    MyGameData& s = save();
    s.playerData.moneyVal = 99;
    s.playerData.startSoliderCount = 4;
    s.mainData.sound = false;
    s.levelData.level = 1;
    s.levelData.realLevel = 5;
    s.iapDAta.noAds = true;
    s.generalData.endTargetValue = {1, 2, 3};
    s.ResetData();
    EXPECT_FALSE(store().HasKey("some other key"));
    // No save was asked for after ResetData, so it must have written the fresh values itself.
    const auto j = Stored();
    EXPECT_EQ(j["playerData"]["moneyVal"], 0.0);
    EXPECT_EQ(j["playerData"]["startSoliderCount"], 1);
    EXPECT_EQ(j["playerData"]["boughtStartStacks"], 0);
    EXPECT_EQ(j["mainData"]["sound"], true);
    EXPECT_EQ(j["levelData"]["level"], 0);
    EXPECT_EQ(j["levelData"]["realLevel"], 0);
    EXPECT_EQ(j["levelData"]["totalLevel"], CountLevelFiles(*app));
    EXPECT_EQ(j["iapDAta"]["noAds"], true);
    EXPECT_EQ(j["generalData"]["endTargetValue"], (std::vector<int>{1, 2, 3}));
}

TEST_F(SaveData, TheSaveSurvivesARestartInTheSameFolder) {
    Boot();
    MainGameManager::Get().AddMoney(42);
    app->SendAppQuit();
    // Destroying the app closes its store; the next Boot has only the file in the folder to go by.
    app.reset();
    Boot();
    EXPECT_FLOAT_EQ(save().playerData.moneyVal, 42.0f);
}

namespace {
/// The save as the file holds it, read through a connection of its own, as the next run would.
nlohmann::ordered_json SavedInFile(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string text;
    // A separate connection sees committed data only, so a save still queued in the game's store
    // does not show up here.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1;", -1, &st, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(st, 1, kKey, -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW)
                text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        // Finalizing a null statement does nothing, so a failed prepare may fall through to here.
        // It must come before the close, which refuses while a statement is still open.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    // A missing file, table or row gives a null value instead of a throw, so the caller's
    // comparison fails with a readable message.
    return text.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json::parse(text);
}
} // namespace

TEST_F(SaveData, ASaveInPlayWritesTheStateItWasAskedForEvenAsPlayGoesOn) {
    Boot();
    const std::filesystem::path file = data.path() / "prefs.sqlite";
    MainGameManager::Get().DiamondAdd(3);
    // The text is fixed at this call although the write may come later; Flush below waits for it.
    // The four diamonds added in between must stay out, leaving 3 in the file.
    MyGameDataManager::Get().SaveNow();
    MainGameManager::Get().DiamondAdd(4); // after the hand-over: the next save's
    store().Flush();
    EXPECT_EQ(SavedInFile(file)["playerData"]["diamontVal"], 3);
    // Saves asked for faster than the disk takes them: the one written holds every change before it.
    for (int i = 0; i < 50; ++i) {
        MainGameManager::Get().DiamondAdd(1);
        MyGameDataManager::Get().SaveNow();
    }
    // 3 + 4 + 50 = 57: the four left out of the first save are in, and so is the last of the
    // fifty.
    EXPECT_EQ(Stored()["playerData"]["diamontVal"], 57) << "a read waits for the saves queued before it";
    EXPECT_EQ(SavedInFile(file)["playerData"]["diamontVal"], 57);
}

TEST_F(SaveData, AProcessKilledRightAfterASaveKeepsItAndAnEarlierOne) {
    Boot();
    MainGameManager::Get().DiamondAdd(2);
    MyGameDataManager::Get().SaveNow();
    store().Flush();
    // Closed before the fork, because an open SQLite connection must not be carried into a child
    // process.
    app.reset();
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        MakeApp();
        Boot();
        MainGameManager::Get().DiamondAdd(5);
        MyGameDataManager::Get().SaveNow();
        // Waits for the commit, so that the kill lands after the write and not before it.
        app->Service<engine::PrefsStore>().Flush();
        raise(SIGKILL); // no close, no checkpoint: the commit sits in the write-ahead log, unsynced
        // Reached only if the signal failed to kill; a normal exit then fails the WIFSIGNALED
        // check in the parent.
        _exit(3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was to be killed";
    const auto saved = SavedInFile(data.path() / "prefs.sqlite");
    ASSERT_TRUE(saved.is_object()) << "the store lost the save";
    // 2 from the parent's save and 5 from the child's: the child must have loaded the first before
    // adding to it.
    EXPECT_EQ(saved["playerData"]["diamontVal"], 7);
}
