// Saves that a tester, a disk or another program broke: every one loads with a message naming the
// field, a sound value, and the text as it was kept aside; a store that cannot be written still
// loads and is never overwritten.
#include "core/MyGameData.h"
#include "platform/PrefsStore.h"
#include "support/GameFixture.h"

#include <climits>
#include <functional>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace {

const char* kKey = "GameData (MyGameData)";

class SaveRobustness : public GameFixture {
protected:
    void StoreBeforeBoot(const std::string& text) {
        MakeApp();
        store().SetString(kKey, text);
    }
    /// Boots and returns what the game said on stderr.
    std::string BootCapturing() {
        testing::internal::CaptureStderr();
        Boot();
        return testing::internal::GetCapturedStderr();
    }
    /// The backup key named in the message, and what it holds.
    std::string KeptAside(const std::string& err) {
        const std::string prefix = std::string(kKey) + " unreadable ";
        const size_t at = err.find(prefix);
        if (at == std::string::npos) return "(no backup key named)";
        return store().GetString(err.substr(at, err.find('\'', at) - at)).value_or("(backup key empty)");
    }
};

struct BadSave {
    const char* what;
    std::string text;
    const char* field; ///< named in the message
    std::function<void(const MyGameData&)> expect;
};

} // namespace

TEST_F(SaveRobustness, BadValuesAreResetWithAMessageAndTheTextIsKeptAside) {
    const int shipped = 12;
    const std::vector<BadSave> cases = {
        {"a number beyond a double", R"({"playerData": {"moneyVal": 1e999, "diamontVal": 7}})", "too large",
         [](const MyGameData& s) {
             EXPECT_FLOAT_EQ(s.playerData.moneyVal, 0.0f);
             EXPECT_EQ(s.playerData.diamontVal, 0); // the text could not be read at all
         }},
        {"a float overflow", R"({"playerData": {"moneyVal": 1e39, "diamontVal": 7}})", "playerData.moneyVal",
         [](const MyGameData& s) {
             EXPECT_FLOAT_EQ(s.playerData.moneyVal, 0.0f);
             EXPECT_EQ(s.playerData.diamontVal, 7); // the rest still loads
         }},
        {"a negative level", R"({"levelData": {"level": -5, "realLevel": 4}})", "levelData.level",
         [](const MyGameData& s) {
             EXPECT_EQ(s.levelData.level, 0);
             EXPECT_EQ(s.levelData.realLevel, 4);
         }},
        {"no levels", R"({"levelData": {"totalLevel": 0}})", "levelData.totalLevel",
         [&](const MyGameData& s) { EXPECT_EQ(s.levelData.totalLevel, shipped); }},
        {"fewer than none", R"({"levelData": {"totalLevel": -3}})", "levelData.totalLevel",
         [&](const MyGameData& s) { EXPECT_EQ(s.levelData.totalLevel, shipped); }},
        {"more levels than shipped", R"({"levelData": {"totalLevel": 1000000, "level": 999}})",
         "levelData.totalLevel",
         [&](const MyGameData& s) {
             EXPECT_EQ(s.levelData.totalLevel, shipped);
             EXPECT_EQ(s.levelData.level, 0);
         }},
        {"negative money", R"({"playerData": {"moneyVal": -100}})", "playerData.moneyVal",
         [](const MyGameData& s) { EXPECT_FLOAT_EQ(s.playerData.moneyVal, 0.0f); }},
        {"a start tier far below", R"({"playerData": {"startSoliderLevel": -2147483648}})",
         "playerData.startSoliderLevel",
         [](const MyGameData& s) { EXPECT_EQ(s.playerData.startSoliderLevel, 0); }},
        {"a start tier above DEVIL", R"({"playerData": {"startSoliderLevel": 15}})",
         "playerData.startSoliderLevel",
         [](const MyGameData& s) { EXPECT_EQ(s.playerData.startSoliderLevel, 14); }},
        {"more start stacks waiting than are ever kept",
         R"({"playerData": {"boughtStartStacks": 2000000000}})", "playerData.boughtStartStacks",
         [](const MyGameData& s) {
             EXPECT_EQ(s.playerData.boughtStartStacks, PlayerData::kMaxBoughtStartStacks);
         }},
        {"negative chests", R"({"playerData": {"openCastCount": -1, "inComeLevel": 3}})",
         "playerData.openCastCount",
         [](const MyGameData& s) {
             EXPECT_EQ(s.playerData.openCastCount, 0);
             EXPECT_EQ(s.playerData.inComeLevel, 3);
         }},
    };
    for (const BadSave& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(data.path());
        std::filesystem::create_directories(data.path());
        StoreBeforeBoot(c.text);
        const std::string err = BootCapturing();
        EXPECT_NE(err.find(c.field), std::string::npos) << err;
        c.expect(save());
        EXPECT_EQ(KeptAside(err), c.text) << err;
        // What is stored now reads back without a word and holds no null.
        const std::string stored = store().GetString(kKey).value_or("");
        EXPECT_EQ(stored.find("null"), std::string::npos) << stored;
        app.reset();
        MakeApp();
        testing::internal::CaptureStderr();
        Boot();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        app.reset();
    }
}

TEST_F(SaveRobustness, ALockedStoreLoadsTheProgressAndIsNeverOverwritten) {
    MakeApp();
    Boot();
    save().playerData.moneyVal = 500.0f;
    save().levelData.level = 1;
    app->SendAppQuit(); // quitting saves
    app.reset();
    const std::string file = (data.path() / "prefs.sqlite").string();

    // Another program holds the write lock for longer than the game waits.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    MakeApp();
    const std::string err = BootCapturing();
    EXPECT_NE(err.find("will be saved"), std::string::npos) << err;
    EXPECT_FALSE(store().isWritable());
    EXPECT_FLOAT_EQ(save().playerData.moneyVal, 500.0f);
    EXPECT_EQ(save().levelData.level, 1);
    save().playerData.moneyVal = 0.0f;
    app->SendAppQuit(); // would save over the progress if the store let it
    app.reset();
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The lock is gone: the file still holds the progress, untouched by the locked run.
    MakeApp();
    Boot();
    EXPECT_TRUE(store().isWritable());
    EXPECT_FLOAT_EQ(save().playerData.moneyVal, 500.0f);
}
