// Saves that a tester, a disk or another program broke: every one loads with a message naming the
// field, a sound value, and the text as it was kept aside; a store that cannot be written still
// loads and is never overwritten.
#include "content/AuthoredGameData.h"
#include "core/MyGameData.h"
#include "platform/PrefsStore.h"
#include "support/GameFixture.h"

#include "core/Level.h"
#include "finale/EndPlatformManager.h"
#include "player/MainPlayer.h"
#include "player/TriggerResult.h"
#include "soldiers/SoliderStack.h"

#include <climits>
#include <csignal>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Has to match the game's own key; KeptAside also builds the start of the backup name from it.
const char* kKey = "GameData (MyGameData)";

class SaveRobustness : public GameFixture {
protected:
    // Makes the app first because the store is part of it, and leaves the boot to the caller, so
    // that the load finds this text.
    void StoreBeforeBoot(const std::string& text) {
        MakeApp();
        store().SetString(kKey, text);
    }
    /// Boots and returns what the game said on stderr.
    std::string BootCapturing() {
        // Capturing starts before the boot, since the messages come while the save loads.
        // GoogleTest allows one stderr capture at a time, so each must be fetched before the next
        // begins.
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

// One row of the table test: a text to plant, a word the message must contain, and checks run on
// the loaded data while the app is still up.
struct BadSave {
    const char* what;
    std::string text;
    const char* field; ///< named in the message
    std::function<void(const MyGameData&)> expect;
};

} // namespace

TEST_F(SaveRobustness, BadValuesAreResetWithAMessageAndTheTextIsKeptAside) {
    // The number of levels the repaired totalLevel must come back to, whatever the text claims.
    const int shipped = 12;
    const std::vector<BadSave> cases = {
        {"a number beyond a double", R"({"playerData": {"moneyVal": 1e999, "diamontVal": 7}})", "too large",
         [](const MyGameData& s) {
             // 1e999 is beyond a double (about 1.8e308), so the parser gives up on the whole text.
             // The next case, 1e39, parses as a double and only fails to fit a float (about
             // 3.4e38), so it costs one field.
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
             // A negative level goes to 0, and its neighbour in the same object is left alone.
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
             // Level 999 has to be judged against the repaired total of 12, not the million in the
             // text, or it would pass as valid.
             EXPECT_EQ(s.levelData.level, 0);
         }},
        {"negative money", R"({"playerData": {"moneyVal": -100}})", "playerData.moneyVal",
         [](const MyGameData& s) { EXPECT_FLOAT_EQ(s.playerData.moneyVal, 0.0f); }},
        {"a start tier far below", R"({"playerData": {"startSoliderLevel": -2147483648}})",
         "playerData.startSoliderLevel",
         [](const MyGameData& s) { EXPECT_EQ(s.playerData.startSoliderLevel, 0); }},
        {"a start tier beyond the last one bought", R"({"playerData": {"startSoliderLevel": 16}})",
         "playerData.startSoliderLevel",
         [](const MyGameData& s) { EXPECT_EQ(s.playerData.startSoliderLevel, 15); }},
        {"a whole number beyond int64", R"({"playerData": {"diamontVal": 1e39, "inComeLevel": 2}})",
         "playerData.diamontVal",
         [](const MyGameData& s) {
             // Reset to 0 rather than held at the largest int: 1e39 is no usable count, while
             // 2147483647 in the next case is one and is only lowered.
             EXPECT_EQ(s.playerData.diamontVal, 0);
             EXPECT_EQ(s.playerData.inComeLevel, 2);
         }},
        {"counters a level away from overflowing",
         R"({"playerData": {"diamontVal": 2147483647, "openCastCount": 2147483647},
             "levelData": {"realLevel": 2147483647, "playCount": 2147483647}})",
         "levelData.realLevel",
         [](const MyGameData& s) {
             for (int counter : {s.playerData.diamontVal, s.playerData.openCastCount, s.levelData.realLevel,
                                 s.levelData.playCount}) {
                 // Lowered, not wiped: the result must lie between 1 and 2147483647 - 1000000 =
                 // 2146483647.
                 EXPECT_GT(counter, 0);
                 EXPECT_LE(counter, INT_MAX - 1'000'000); // room for a lifetime of levels and rewards
             }
         }},
        {"more start stacks waiting than are ever kept",
         R"({"playerData": {"boughtStartStacks": 2000000000}})", "playerData.boughtStartStacks",
         [](const MyGameData& s) {
             // Two thousand million is cut to the cap rather than dropped to 0, so a player keeps
             // as many stacks as the game allows.
             EXPECT_EQ(s.playerData.boughtStartStacks, PlayerData::kMaxBoughtStartStacks);
         }},
        {"negative chests", R"({"playerData": {"openCastCount": -1, "inComeLevel": 3}})",
         "playerData.openCastCount",
         [](const MyGameData& s) {
             EXPECT_EQ(s.playerData.openCastCount, 0);
             EXPECT_EQ(s.playerData.inComeLevel, 3);
         }},
    };
    // Tables the game could not play with: each falls back to the game's own, named in the message.
    const GeneralData own = MakeAuthoredGameData(shipped)->generalData;
    // Table mismatches are all reported at the line below; the SCOPED_TRACE in the loop tells
    // which case was running.
    const auto tableIs = [](const std::vector<int>& got, const std::vector<int>& want) {
        EXPECT_EQ(got, want);
    };
    // One bad entry costs the whole table. Fourteen powers where fifteen are read, a single 0
    // among them, a target of -80, or shown powers adding up to 2147483647 + 14 each bring back
    // the game's own list instead of a patched one.
    const std::vector<BadSave> tables = {
        {"end rows past any memory", R"({"generalData": {"endTargetCount": [2000000000]}})",
         "generalData.endTargetCount",
         [&](const MyGameData& s) { tableIs(s.generalData.endTargetCount, own.endTargetCount); }},
        {"end rows for fewer chest counts than read",
         R"({"generalData": {"endTargetCount": [1, 2, 3], "powerValue": [9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9]}})",
         "generalData.endTargetCount",
         [&](const MyGameData& s) {
             // Three counts where nine are read: the table is refused. Fifteen equal powers beside
             // it are accepted, so the loader does not insist on rising values.
             tableIs(s.generalData.endTargetCount, own.endTargetCount);
             tableIs(s.generalData.powerValue, std::vector<int>(15, 9)); // a sound table still loads
         }},
        {"a weapon power table one tier short",
         R"({"generalData": {"powerValue": [1, 2, 3, 4, 6, 8, 11, 15, 21, 29, 40, 56, 78, 110]}})",
         "generalData.powerValue",
         [&](const MyGameData& s) { tableIs(s.generalData.powerValue, own.powerValue); }},
        {"a weapon that does no harm",
         R"({"generalData": {"powerValue": [1, 2, 3, 4, 6, 8, 11, 0, 21, 29, 40, 56, 78, 110, 150]}})",
         "generalData.powerValue",
         [&](const MyGameData& s) { tableIs(s.generalData.powerValue, own.powerValue); }},
        {"no shown power at all", R"({"generalData": {"powerUIValue": []}})", "generalData.powerUIValue",
         [&](const MyGameData& s) { tableIs(s.generalData.powerUIValue, own.powerUIValue); }},
        {"shown power that sums past INT_MAX",
         R"({"generalData": {"powerUIValue": [2147483647, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1]}})",
         "generalData.powerUIValue",
         [&](const MyGameData& s) { tableIs(s.generalData.powerUIValue, own.powerUIValue); }},
        {"fewer target values than rows", R"({"generalData": {"endTargetValue": [10, 30]}})",
         "generalData.endTargetValue",
         [&](const MyGameData& s) { tableIs(s.generalData.endTargetValue, own.endTargetValue); }},
        {"targets that break unhit",
         R"({"generalData": {"endTargetValue": [10, 30, -80, 180, 360, 640, 1000, 1500, 2100, 2800, 3600, 4500]}})",
         "generalData.endTargetValue",
         [&](const MyGameData& s) { tableIs(s.generalData.endTargetValue, own.endTargetValue); }},
        {"a count of rows that no target table covers",
         R"({"generalData": {"endTargetCount": [3, 4, 4, 5, 5, 6, 6, 7, 20]}})", "generalData.endTargetCount",
         [&](const MyGameData& s) {
             // The two tables are judged together: 20 rows need 20 target values, and the authored
             // list is shorter. Both must end up as the game's own, a pair that fits.
             tableIs(s.generalData.endTargetCount, own.endTargetCount);
             tableIs(s.generalData.endTargetValue, own.endTargetValue);
         }},
    };
    std::vector<BadSave> all = cases;
    // Both lists go through the same loop, so table cases get the backup and second-boot checks
    // too.
    all.insert(all.end(), tables.begin(), tables.end());
    for (const BadSave& c : all) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder; a save or backup row left by the previous one
        // could otherwise answer for this one. No app is open at this point, so no database file
        // is in use.
        std::filesystem::remove_all(data.path());
        std::filesystem::create_directories(data.path());
        StoreBeforeBoot(c.text);
        const std::string err = BootCapturing();
        EXPECT_NE(err.find(c.field), std::string::npos) << err;
        c.expect(save());
        // The backup must equal the planted text character for character, not a reformatted or
        // repaired copy.
        EXPECT_EQ(KeptAside(err), c.text) << err;
        // What is stored now reads back without a word and holds no null.
        const std::string stored = store().GetString(kKey).value_or("");
        // nlohmann::json writes NaN and infinity as null, so a null here would mean that a number
        // without a finite value got into the repaired save.
        EXPECT_EQ(stored.find("null"), std::string::npos) << stored;
        // The second boot reads the repaired save. Silence shows that the repair was stored and
        // passes the loader's own checks; otherwise each start would complain again.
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
    // IMMEDIATE takes the write lock at once, while a plain BEGIN would wait for the first write.
    // Reading stays possible, which is how the progress can still load.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    MakeApp();
    const std::string err = BootCapturing();
    EXPECT_NE(err.find("will be saved"), std::string::npos) << err;
    EXPECT_FALSE(store().isWritable());
    EXPECT_FLOAT_EQ(save().playerData.moneyVal, 500.0f);
    EXPECT_EQ(save().levelData.level, 1);
    // Gives memory and file different values, so that a save slipping through would turn the 500
    // into 0.
    save().playerData.moneyVal = 0.0f;
    app->SendAppQuit(); // would save over the progress if the store let it
    // Closed while the lock is still held, so the locked run has no chance to write after the
    // COMMIT.
    app.reset();
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The lock is gone: the file still holds the progress, untouched by the locked run.
    MakeApp();
    Boot();
    EXPECT_TRUE(store().isWritable());
    EXPECT_FLOAT_EQ(save().playerData.moneyVal, 500.0f);
}

TEST_F(SaveRobustness, TheLastStartTierBoughtIsKeptWithoutAWord) {
    // The ten steps bought at DEVIL raise the start tier to 15, one past the stacks' highest tier.
    StoreBeforeBoot(R"({"playerData": {"startSoliderLevel": 15}})");
    // Counted before the boot, because a backup would show as one more key.
    const size_t keysBefore = store().GetAll().size();
    EXPECT_EQ(BootCapturing(), "");
    EXPECT_EQ(save().playerData.startSoliderLevel, 15);
    EXPECT_EQ(store().GetAll().size(), keysBefore); // no backup row
    const auto& roster = MainGameManager::Get().player->triggerResult->soliderStacks;
    // An empty roster would let the loop below pass without checking anything.
    ASSERT_FALSE(roster.empty());
    for (const auto& stack : roster)
        EXPECT_EQ(stack->type, SOLIDER_TYPE::DEVIL);
}

TEST_F(SaveRobustness, CountersAtTheirBoundSurviveAnotherLevel) {
    StoreBeforeBoot(R"({"playerData": {"diamontVal": 2147483647, "openCastCount": 2147483647},
                        "levelData": {"realLevel": 2147483647, "playCount": 2147483647}})");
    BootCapturing();
    // Read after the boot, so these are the lowered counters and not the 2147483647 in the text,
    // to which nothing could be added.
    const int realLevel = save().levelData.realLevel;
    const int diamonds = save().playerData.diamontVal;
    EventManager::ComplateLevel.Raise(true); // pays diamonds and counts the level
    Frame(3);
    EXPECT_EQ(save().levelData.realLevel, realLevel + 1);
    // Compared with realLevel because both counters were stored with the same value and lowered to
    // the same bound.
    EXPECT_EQ(save().levelData.playCount, realLevel + 1);
    EXPECT_GT(save().playerData.diamontVal, diamonds);
}

TEST_F(SaveRobustness, LargerTablesThatFitTogetherAreKeptAndPlayed) {
    // A longer platform than the game ships, with a value for every row: nothing to repair.
    StoreBeforeBoot(R"({"playerData": {"openCastCount": 8},
                        "generalData": {"endTargetCount": [3, 4, 4, 5, 5, 6, 6, 7, 20],
                                        "endTargetValue": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                                           16, 17, 18, 19, 20]}})");
    EXPECT_EQ(BootCapturing(), "");
    // Eight opened chests select index 8, the last of the nine counts, so the platform must build
    // 20 rows, one for each of the 20 values.
    EXPECT_EQ(save().generalData.endTargetCount.back(), 20);
    EndPlatformManager* platform =
        MainGameManager::Get().level->gameObject().GetComponentInChildren<EndPlatformManager>(true);
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->rowCount(), 20);
}

namespace {
/// Files of the process may grow to `bytes` at most while it lives: a disk that fills up.
class DiskLimit {
public:
    // The limit holds for the size of each file the process writes, not for their sum. Reading is
    // not affected, so a larger file already on disk still loads.
    explicit DiskLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        // By default SIGXFSZ ends the process; ignored, it leaves the error to the write call,
        // where the store can deal with it.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN); // a refused write then fails with EFBIG
        rlimit limit = before_;
        // Only the soft limit is lowered. With the hard limit untouched, the destructor may raise
        // it again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~DiskLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit before_{};
    void (*oldHandler_)(int) = nullptr;
};

// Moves on by one character after each hit, so overlapping matches count too: "aa" is found twice
// in "aaa".
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}
} // namespace

TEST_F(SaveRobustness, ADiskTooFullForTheBackupLeavesTheDamagedSaveAlone) {
    // Bad money and a long text: its backup needs more room than the disk has left, the repaired
    // save far less.
    const std::string damaged = R"({"playerData": {"moneyVal": -100, "diamontVal": 7}, "note": ")" +
                                std::string(256 * 1024, 'x') + R"("})";
    StoreBeforeBoot(damaged);
    // The damaged text goes in and the store is closed before the limit starts, so the file holds
    // it complete.
    app.reset();
    std::string err;
    {
        // The backup would need over 262144 bytes in one file, twice the 131072 allowed here.
        DiskLimit full(128 * 1024); // above the store's 32 KB index of its write-ahead log
        MakeApp();
        err = BootCapturing();
        // Once the backup has failed, the store must refuse all writing: the repaired save is
        // small enough to fit and would replace the only copy of the damaged text.
        EXPECT_FALSE(store().isWritable());
        EXPECT_FLOAT_EQ(save().playerData.moneyVal, 0.0f); // the run itself goes on repaired
        EXPECT_EQ(save().playerData.diamontVal, 7);
        testing::internal::CaptureStderr();
        // Two more occasions to save, one asked for and one on quitting; neither may write, nor
        // repeat the message.
        MyGameDataManager::Get().SaveNow();
        app->SendAppQuit();
        err += testing::internal::GetCapturedStderr();
        // Closed inside the scope, so that nothing can be written once the limit is lifted.
        app.reset();
    }
    // The message must not promise a backup that was never made.
    EXPECT_EQ(err.find("is kept under"), std::string::npos) << err;
    EXPECT_NE(err.find("left as it is"), std::string::npos) << err;
    EXPECT_EQ(Count(err, "could not write"), 1u) << err; // said once, not at every save

    // Read through SQLite directly: booting the game again would try the repair anew, this time
    // with enough room, and change what is being checked.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data.path() / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, value FROM prefs;", -1, &st, nullptr), SQLITE_OK);
    std::map<std::string, std::string> rows;
    while (sqlite3_step(st) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_EQ(rows.size(), 1u);
    // Compared as a bool, so that a failure prints the short message and not two texts of 256 KB.
    EXPECT_TRUE(rows[kKey] == damaged) << "the only copy of the damaged save was replaced";
}

TEST_F(SaveRobustness, AFolderTheGameMayReadButNotWriteLoadsTheProgress) {
    MakeApp();
    Boot();
    save().levelData.realLevel = 3;
    save().playerData.moneyVal = 750.0f;
    app->SendAppQuit();
    app.reset();
    const std::filesystem::path file = data.path() / "prefs.sqlite";
    using std::filesystem::perms;
    std::filesystem::permissions(file, perms::owner_read | perms::group_read | perms::others_read);
    // Execute rights stay, as without them the file inside could not be opened at all; the missing
    // write right keeps SQLite from creating its side files in the folder.
    std::filesystem::permissions(data.path(), perms::owner_read | perms::owner_exec | perms::group_read |
                                                  perms::group_exec | perms::others_read |
                                                  perms::others_exec);

    // In a child process, as a user who may not write here (root may write anywhere).
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The group goes first, because after setuid the process no longer has the right to change
        // it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        MakeApp();
        engine::SetWarningSink([](std::string_view) {});
        // Expectations that fail in a child never reach the parent's test result, so this run
        // gathers plain booleans and reports by exit code.
        BootGame(*app);
        // At most ten frames: a level that never becomes ready ends as code 1 instead of hanging
        // the parent in waitpid.
        for (int i = 0; i < 10 && !levelReady(); ++i)
            Frame();
        const bool loaded =
            levelReady() && save().levelData.realLevel == 3 && save().playerData.moneyVal == 750.0f;
        const bool untouched = !store().isWritable();
        MyGameDataManager::Get().SaveNow(); // must not reach the file
        // Code 1 takes precedence over 2, since the write check means little when nothing loaded.
        // _exit skips the cleanup inherited from the parent's test run.
        _exit(loaded ? (untouched ? 0 : 2) : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Rights are given back before the first ASSERT, which leaves the test on failure and would
    // otherwise leave a folder that cannot be cleared.
    std::filesystem::permissions(data.path(), perms::owner_all);
    std::filesystem::permissions(file, perms::owner_read | perms::owner_write);
    ASSERT_TRUE(WIFEXITED(status)) << "the read-only run crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: the progress did not load; 2: the store said it could be written; "
           "3: could not drop root";
    // SQLite keeps this shared-memory file beside a database in write-ahead mode; the read-only
    // run has to load without leaving one behind.
    EXPECT_FALSE(std::filesystem::exists(data.path() / "prefs.sqlite-shm"));
}
