// A save carried to another device: exported from one game, imported into another, the same level and
// money come up; a damaged, foreign or unsound file is refused with a reason and changes nothing.
#include "app/SaveTransfer.h"
#include "core/MyGameData.h"
#include "platform/Json.h"
#include "support/GameFixture.h"

#include <functional>
#include <nlohmann/json.hpp>

namespace {

const char* kKey = "GameData (MyGameData)";

class SaveTransfer : public GameFixture {
protected:
    /// A game with progress, saved, and its export.
    std::string ExportFromPlayedGame() {
        Boot();
        save().levelData.level = 3;
        save().levelData.realLevel = 7;
        save().levelData.playCount = 7;
        save().playerData.moneyVal = 1234.5f;
        save().playerData.diamontVal = 42;
        MyGameDataManager::Get().SaveNow();
        std::string text = ExportSaveText(*app);
        app.reset();
        return text;
    }
    /// The check a file carries, recomputed after its save was edited, so that only the game's own
    /// field checks can find the fault.
    static std::string Resealed(nlohmann::ordered_json file) {
        uint64_t h = 14695981039346656037ull;
        for (const unsigned char c : file["save"].dump()) {
            h ^= c;
            h *= 1099511628211ull;
        }
        char hex[17];
        std::snprintf(hex, sizeof(hex), "%016llx", static_cast<unsigned long long>(h));
        file["check"] = hex;
        return file.dump(2);
    }
};

} // namespace

TEST_F(SaveTransfer, AnExportedSaveImportsIntoAFreshGameWithTheSameLevelAndMoney) {
    const std::string text = ExportFromPlayedGame();
    EXPECT_NE(text.find("\"format\": \"legion-rush-save\""), std::string::npos) << text;

    // Another device: a data folder of its own, with a new game already played once.
    TempDir other;
    engine::AppConfig config;
    config.headless = true;
    config.dataDir = other.path();
    app = std::make_unique<engine::App>(config);
    Boot();
    const std::string before = store().GetString(kKey).value_or("");
    ASSERT_FALSE(before.empty());
    app.reset();
    app = std::make_unique<engine::App>(config);

    std::string message;
    ASSERT_TRUE(ImportSaveText(*app, text, message)) << message;
    EXPECT_NE(message.find("level 8, 1234.5 money, 42 diamonds"), std::string::npos) << message;
    // The save it replaced is kept, under the key the message names.
    const size_t at = message.find(std::string(kKey) + " before import ");
    ASSERT_NE(at, std::string::npos) << message;
    EXPECT_EQ(store().GetString(message.substr(at, message.find('\'', at) - at)), before);

    Boot();
    EXPECT_EQ(save().levelData.level, 3);
    EXPECT_EQ(save().levelData.realLevel, 7);
    EXPECT_FLOAT_EQ(save().playerData.moneyVal, 1234.5f);
    EXPECT_EQ(save().playerData.diamontVal, 42);
}

TEST_F(SaveTransfer, ARunningGameTakesTheImportAndDoesNotSaveOverIt) {
    const std::string text = ExportFromPlayedGame();
    TempDir other;
    engine::AppConfig config;
    config.headless = true;
    config.dataDir = other.path();
    app = std::make_unique<engine::App>(config);
    Boot();
    std::string message;
    ASSERT_TRUE(ImportSaveText(*app, text, message)) << message;
    // The page hides (or the game quits) after the import: its save must be the imported one.
    MyGameDataManager::Get().SaveNow();
    const auto stored = nlohmann::json::parse(store().GetString(kKey).value_or("{}"));
    EXPECT_EQ(stored["levelData"]["realLevel"], 7);
    EXPECT_EQ(stored["playerData"]["diamontVal"], 42);
}

TEST_F(SaveTransfer, ADamagedOrForeignFileIsRefusedAndTheCurrentSaveIsKept) {
    const std::string good = ExportFromPlayedGame();
    const auto file = nlohmann::ordered_json::parse(good);
    auto edited = [&](const std::function<void(nlohmann::ordered_json&)>& edit) {
        nlohmann::ordered_json f = file;
        edit(f);
        return f;
    };
    struct Case {
        const char* what;
        std::string text;
        const char* reason; ///< in the message
    };
    std::string digitChanged = good;
    digitChanged.replace(digitChanged.find("1234.5"), 6, "9234.5");
    const std::vector<Case> cases = {
        {"an empty file", "", "not a Legion Rush save, or it is damaged"},
        {"cut short", good.substr(0, good.size() / 2), "not a Legion Rush save, or it is damaged"},
        {"a picture", "\x89PNG\r\n\x1a\n", "not a Legion Rush save, or it is damaged"},
        {"other JSON", R"({"playerData": {"moneyVal": 5}})", "not a Legion Rush save"},
        {"a JSON array", "[1, 2]", "not a Legion Rush save"},
        {"another format", edited([](auto& f) { f["format"] = "other-game-save"; }).dump(),
         "not a Legion Rush save"},
        {"a newer version", edited([](auto& f) { f["version"] = 2; }).dump(), "made by a newer Legion Rush"},
        {"no version", edited([](auto& f) { f.erase("version"); }).dump(), "no format version"},
        {"a digit changed", digitChanged, "do not match its check"},
        {"no check", edited([](auto& f) { f.erase("check"); }).dump(), "its save or its check is missing"},
        {"the save not an object", edited([](auto& f) { f["save"] = "x"; }).dump(), "check is missing"},
        {"a negative level, resealed",
         Resealed(edited([](auto& f) { f["save"]["levelData"]["level"] = -5; })), "levelData.level"},
        {"money of the wrong type, resealed",
         Resealed(edited([](auto& f) { f["save"]["playerData"]["moneyVal"] = "lots"; })),
         "playerData.moneyVal"},
        {"far too large", std::string(kMaxSaveFileBytes + 1, ' '), "far larger than a Legion Rush save"},
    };

    // The save the refused imports must leave alone.
    MakeApp();
    const std::string current = R"({"playerData": {"moneyVal": 77}})";
    store().SetString(kKey, current);
    const auto keysBefore = store().GetAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message;
        EXPECT_FALSE(ImportSaveText(*app, c.text, message));
        EXPECT_NE(message.find("not imported, and the current one is kept"), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        // Shown on a page and a terminal: the file's own bytes never come through raw.
        EXPECT_TRUE(engine::Printable(message, true) == message) << message;
        EXPECT_EQ(store().GetAll(), keysBefore);
    }
    // The untouched file still imports: the refusals above came from the edits alone.
    std::string message;
    EXPECT_TRUE(ImportSaveText(*app, good, message)) << message;
}

TEST_F(SaveTransfer, ADamagedStoreExportsWhatAStartWouldLoad) {
    MakeApp();
    store().SetString(kKey,
                      R"({"playerData": {"moneyVal": -50, "diamontVal": 9}, "levelData": {"level": 2}})");
    testing::internal::CaptureStderr();
    const std::string text = ExportSaveText(*app);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("playerData.moneyVal"), std::string::npos) << err;
    const auto file = nlohmann::json::parse(text);
    EXPECT_EQ(file["save"]["playerData"]["moneyVal"], 0);
    EXPECT_EQ(file["save"]["playerData"]["diamontVal"], 9);
    EXPECT_EQ(file["save"]["levelData"]["level"], 2);
    // And what it wrote passes its own import.
    std::string message;
    EXPECT_TRUE(ImportSaveText(*app, text, message)) << message;
}
