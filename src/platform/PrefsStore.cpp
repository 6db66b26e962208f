#include "platform/PrefsStore.h"

#include "platform/Log.h"
#include "platform/web/BrowserStorage.h"

#include <SDL.h>
#include <sqlite3.h>

namespace engine {

namespace {
constexpr const char* kFileName = "prefs.sqlite";

bool Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        Warning(std::string("preference store: ") + (err ? err : "unknown error") + " (in: " + sql + ")");
        sqlite3_free(err);
        return false;
    }
    return true;
}
} // namespace

std::filesystem::path PrefsStore::DefaultFolder() {
    char* base = SDL_GetPrefPath("", "legion-rush");
    if (!base) {
        Warning(std::string("no user data folder (") + SDL_GetError() +
                "); use --data-dir DIR to choose one");
        return {};
    }
    std::filesystem::path p(base);
    SDL_free(base);
    return p;
}

PrefsStore::PrefsStore(App& app) {
    std::filesystem::path folder = app.config().dataDir.empty() ? DefaultFolder() : app.config().dataDir;
    if (folder.empty()) return;
    Open(folder / kFileName);
}

PrefsStore::PrefsStore(const std::filesystem::path& file) {
    Open(file);
}

void PrefsStore::Open(const std::filesystem::path& file) {
    file_ = file;
    folder_ = file.parent_path();
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::create_directories(folder_, ec);
    if (ec) {
        Warning("cannot create the data folder " + folder_.string() + ": " + ec.message() +
                "; settings and progress will not be kept after this run");
        return;
    }
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        Warning("cannot open the preference store " + file.string() + ": " +
                (db_ ? sqlite3_errmsg(db_) : "out of memory") +
                "; settings and progress will not be kept after this run");
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    sqlite3_busy_timeout(db_, 2000);
#ifdef __EMSCRIPTEN__
    // The browser's file system has no shared memory for a WAL index; the rollback journal needs none.
    const char* journal = "PRAGMA journal_mode=DELETE;";
#else
    const char* journal = "PRAGMA journal_mode=WAL;";
#endif
    if (!Exec(db_, journal) || !Exec(db_, "PRAGMA synchronous=FULL;") ||
        !Exec(db_,
              "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);")) {
        Warning("the preference store " + file.string() +
                " is not usable; settings and progress will not be kept");
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

PrefsStore::~PrefsStore() {
    if (db_) sqlite3_close(db_);
}

std::optional<std::string> PrefsStore::GetString(const std::string& key) const {
    if (!db_) {
        auto it = memory_.find(key);
        if (it == memory_.end()) return std::nullopt;
        return it->second;
    }
    sqlite3_stmt* st = nullptr;
    std::optional<std::string> result;
    if (sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1;", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            result = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        }
    }
    sqlite3_finalize(st);
    return result;
}

bool PrefsStore::SetString(const std::string& key, const std::string& value) {
    if (!db_) {
        memory_[key] = value;
        return true;
    }
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db_,
                                 "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value;",
                                 -1, &st, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    if (!ok) Warning("could not write '" + key + "' to the preference store: " + sqlite3_errmsg(db_));
    sqlite3_finalize(st);
    if (ok) PersistBrowserStorage();
    return ok;
}

void PrefsStore::DeleteAll() {
    memory_.clear();
    if (db_ && Exec(db_, "DELETE FROM prefs;")) PersistBrowserStorage();
}

} // namespace engine
