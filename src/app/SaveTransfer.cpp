/*
 * Moves a save between the game's store and a text file. ExportSaveText wraps the save in a JSON
 * envelope with a format name, a version and a checksum; ImportSaveText checks that envelope from
 * the outside in and then has SaveManager read the save itself. Nothing in the store changes until
 * all those checks have passed. The old save is then copied to another key, the new one is
 * written, and a running game is made to load it.
 */
#include "app/SaveTransfer.h"

#include "content/AuthoredGameData.h"
#include "content/GameContent.h"
#include "core/MyGameDataManager.h"
#include "core/SaveManager.h"
#include "platform/App.h"
#include "platform/Checksum.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/NumberFormat.h"
#include "platform/PrefsStore.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace {

// The format must expand to fewer than 32 characters, the end mark included in the buffer; the two
// used here give 20 and 16.
std::string UtcStamp(const char* format) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), format, &utc);
    return stamp;
}

/// What a player recognises a save by, as the game shows it.
std::string Describe(const MyGameData& data) {
    // realLevel counts from 0, so a stored 0 is shown as "level 1".
    return "level " + std::to_string(data.levelData.realLevel + 1) + ", " +
           engine::FormatGeneral(data.playerData.moneyVal) + " money, " +
           std::to_string(data.playerData.diamontVal) + " diamonds";
}

} // namespace

std::string ExportSaveText(engine::App& app) {
    engine::Json save;
    // A running game's data comes first, as it may be ahead of what was last stored.
    if (const MyGameDataManager* running = MyGameDataManager::Find(); running && running->gameData) {
        save = engine::ToJson(*running->gameData);
    } else {
        // With no game running, the stored save is read over a fresh set of authored data, so a
        // player without a stored save still gets a complete file.
        auto data = MakeAuthoredGameData(CountLevelFiles(app));
        const auto stored = app.Service<engine::PrefsStore>().GetString(data->ToString());
        if (stored) {
            // Problems only raise warnings here and the export goes on; the import refuses a save
            // for the same problems.
            for (const auto& p : SaveManager::ReadGameData(*data, *stored))
                engine::Warning("saved game: " + p.where + ": " + p.what +
                                " (the file has the value a start "
                                "would set back)");
        }
        save = engine::ToJson(*data);
    }
    engine::Json file = engine::Json::object();
    file["format"] = kSaveFileFormat;
    file["version"] = kSaveFileVersion;
    file["game"] = std::string("legion-rush ") + LR_VERSION;
    file["exported"] = UtcStamp("%Y-%m-%dT%H:%M:%SZ");
    // The checksum covers the compact text of the save alone. The import parses the file and dumps
    // the save the same way, so the indentation of the written file does not affect it.
    file["check"] = engine::Fnv1a64Hex(save.dump());
    file["save"] = save;
    return file.dump(2) + "\n";
}

bool ImportSaveText(engine::App& app, const std::string& text, std::string& message) {
    const std::string refused = "the save was not imported, and the current one is kept: ";
    // Comes before the parser, so an oversized text is never parsed.
    if (text.size() > kMaxSaveFileBytes) {
        message = refused + "the file is " + std::to_string(text.size() / 1024) +
                  " KB, far larger than a Legion Rush save";
        return false;
    }
    std::string error;
    const std::optional<engine::Json> file = engine::ParseJsonText(text, error);
    if (!file) {
        message = refused + "the file is not a Legion Rush save, or it is damaged (" +
                  engine::Printable(error) + ")";
        return false;
    }
    const auto format = file->is_object() ? file->find("format") : file->end();
    // The order of the tests matters: the format value is read only once the file is known to be
    // an object that has one.
    if (!file->is_object() || format == file->end() || *format != kSaveFileFormat) {
        message = refused + "the file is not a Legion Rush save";
        return false;
    }
    const auto version = file->find("version");
    // Refuses a missing version, a text such as "1", a fraction and anything below 1.
    if (version == file->end() || !version->is_number_integer() || *version < 1) {
        message = refused + "the file has no format version it can be read by";
        return false;
    }
    // Older versions pass and newer ones do not, since their layout cannot be known here.
    if (*version > kSaveFileVersion) {
        message = refused + "the file was made by a newer Legion Rush (save format " + version->dump() +
                  "; this one reads format " + std::to_string(kSaveFileVersion) + " and older)";
        return false;
    }
    const auto save = file->find("save");
    const auto check = file->find("check");
    if (save == file->end() || !save->is_object() || check == file->end() || !check->is_string()) {
        message = refused + "the file is damaged: its save or its check is missing";
        return false;
    }
    const std::string saveText = save->dump();
    if (*check != engine::Fnv1a64Hex(saveText)) {
        message = refused + "the file is damaged: its contents do not match its check";
        return false;
    }
    auto data = MakeAuthoredGameData(CountLevelFiles(app));
    // Read into a separate object, so a refused save leaves a running game's data untouched.
    const std::vector<engine::JsonProblem> problems = SaveManager::ReadGameData(*data, saveText);
    if (!problems.empty()) {
        message = refused + "the file's save does not pass the game's checks:";
        for (const auto& p : problems)
            message += "\n  " + p.where + ": " + p.what;
        return false;
    }

    engine::PrefsStore& store = app.Service<engine::PrefsStore>();
    // Asked before the first write, so a read-only store is reported with nothing changed.
    if (!store.isWritable()) {
        message = refused + "the save store " + engine::Quote(store.file().string()) + " cannot be written";
        return false;
    }
    const std::string key = data->ToString();
    // What gets stored is the data as read and written out again, not the file's own text.
    const std::string imported = engine::ToJson(*data).dump();
    std::string keptUnder;
    // A copy is made only when there is a current save and its text differs, so importing the same
    // save twice does not pile up copies.
    if (const auto current = store.GetString(key); current && *current != imported) {
        const std::string stamp = UtcStamp("%Y%m%dT%H%M%SZ");
        keptUnder = key + " before import " + stamp;
        // The stamp is only exact to the second, so a second copy within that second gets " #2",
        // and no earlier copy is overwritten.
        for (int n = 2; store.HasKey(keptUnder); ++n)
            keptUnder = key + " before import " + stamp + " #" + std::to_string(n);
        // Stops before the real key is touched: the current save is replaced only once its copy
        // has been accepted.
        if (!store.SetString(keptUnder, *current)) {
            message = refused + "the current save could not be kept aside in " +
                      engine::Quote(store.file().string());
            return false;
        }
    }
    if (!store.SetString(key, imported)) {
        message = refused + "the save store " + engine::Quote(store.file().string()) + " did not take it";
        return false;
    }
    // A running game would otherwise write its own values back over the import at its next save.
    if (MyGameDataManager* running = MyGameDataManager::Find(); running && running->gameData)
        SaveManager::LoadGameData(*running->gameData);
    message = "imported the save (" + Describe(*data) + ")";
    if (!keptUnder.empty())
        message += "; the save it replaced is kept under " + engine::Quote(keptUnder) + " in " +
                   engine::Quote(store.file().string());
    return true;
}
