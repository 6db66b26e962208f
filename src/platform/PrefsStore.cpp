#include "platform/PrefsStore.h"

#include "platform/Log.h"
#include "platform/web/BrowserStorage.h"
#include "platform/web/PrefsFile.h"

#include <SDL.h>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>

#include "platform/window/SdlCalls.h" // last: SDL calls go through the loaded library

namespace engine {

namespace {
#ifdef __EMSCRIPTEN__
constexpr const char* kFileName = "prefs.store";
/// Where browser builds before the store's own file kept it.
constexpr const char* kOlderFileName = "prefs.sqlite";
#else
constexpr const char* kFileName = "prefs.sqlite";
#endif
/// Room in the writer's queue, kept from the start: the game queues one save at a time.
constexpr size_t kQueueRoom = 8;

#ifndef __EMSCRIPTEN__
bool Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        Warning(std::string("preference store: ") + (err ? err : sqlite3_errmsg(db)) + " (in: " + sql + ")");
        sqlite3_free(err);
        return false;
    }
    return true;
}
/// `path` as the path part of an SQLite file URI: every byte outside the unreserved set and '/' escaped.
std::string UriPath(const std::string& path) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
/// Takes and gives back the write lock (waiting out the busy timeout): a store that another program
/// keeps locked would otherwise be found out only at the first save, after a whole run of play.
bool CanWrite(sqlite3* db) {
    if (sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    return sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
}
#endif
} // namespace

std::filesystem::path PrefsStore::DefaultFolder() {
#ifndef __EMSCRIPTEN__
    // The folder SDL_GetPrefPath("", "legion-rush") names, found without loading SDL (a headless
    // start would spend most of its time on that): $XDG_DATA_HOME/legion-rush/, or
    // ~/.local/share/legion-rush/, made when missing, readable by the user only.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path folder;
    if (xdg && *xdg)
        folder = std::filesystem::path(xdg) / "legion-rush";
    else if (home && *home)
        folder = std::filesystem::path(home) / ".local" / "share" / "legion-rush";
    else {
        Warning(
            "no user data folder (neither XDG_DATA_HOME nor HOME is set); use --data-dir DIR to choose one");
        return {};
    }
    std::filesystem::path made;
    for (const std::filesystem::path& part : folder) {
        made /= part;
        if (mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            Warning("no user data folder: cannot make " + Quote(made.string()) + " (" + std::strerror(errno) +
                    "); use --data-dir DIR to choose one");
            return {};
        }
    }
    return folder / "";
#else
    std::string error;
    if (!LoadSdl(error)) {
        Warning("no user data folder (" + error + "); use --data-dir DIR to choose one");
        return {};
    }
    char* base = SDL_GetPrefPath("", "legion-rush");
    if (!base) {
        Warning(std::string("no user data folder (") + SDL_GetError() +
                "); use --data-dir DIR to choose one");
        return {};
    }
    std::filesystem::path p(base);
    SDL_free(base);
    return p;
#endif
}

PrefsStore::PrefsStore(App& app) {
    std::filesystem::path folder = app.config().dataDir.empty() ? DefaultFolder() : app.config().dataDir;
    queue_.reserve(kQueueRoom);
    if (folder.empty()) return;
    Open(folder / kFileName);
#ifndef __EMSCRIPTEN__
    writer_ = std::thread([this] { WriterLoop(); });
#endif
}

PrefsStore::PrefsStore(const std::filesystem::path& file) {
    queue_.reserve(kQueueRoom);
    Open(file);
#ifndef __EMSCRIPTEN__
    writer_ = std::thread([this] { WriterLoop(); });
#endif
}

void PrefsStore::Open(const std::filesystem::path& file) {
    file_ = file;
    folder_ = file.parent_path();
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::create_directories(folder_, ec);
    // A second error code: asking whether the file exists must not overwrite the reason the folder
    // could not be made.
    std::error_code existsEc;
    if (ec && !std::filesystem::exists(file, existsEc)) {
        Warning("cannot create the data folder " + Quote(folder_.string()) + ": " + ec.message() +
                "; settings and progress will not be kept after this run");
        return;
    }
#ifdef __EMSCRIPTEN__
    std::string error;
    if (std::filesystem::exists(file_, existsEc)) {
        fileOpen_ = ReadPrefsFile(file_, fileValues_, error);
        if (!fileOpen_)
            Warning("cannot read the preference store " + Quote(file_.string()) + " (" + error +
                    "): the game starts from the new-game values, and the file is left as it is; nothing of "
                    "this run will be saved");
        return;
    }
    TakeOlderStore();
    // Made at once, as SQLite makes its file: a folder that cannot take it shows now, not at the
    // first save after a whole run of play.
    fileOpen_ = WritePrefsFile(file_, fileValues_, error);
    if (!fileOpen_) {
        Warning("cannot open the preference store " + Quote(file_.string()) + ": " + error +
                "; settings and progress will not be kept after this run");
        memory_.swap(fileValues_); // what an older store held still counts for this run
        return;
    }
    PersistBrowserStorage();
}

void PrefsStore::TakeOlderStore() {
    const std::filesystem::path older = folder_ / kOlderFileName;
    std::error_code ec;
    if (!std::filesystem::exists(older, ec)) return;
    // Read only, and left as it is: should anything go wrong below, the values are still there.
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_open_v2(older.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, "SELECT key, value FROM prefs;", -1, &st, nullptr) == SQLITE_OK;
    int step = SQLITE_DONE;
    while (ok && (step = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        fileValues_[std::string(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)))] =
            std::string(v ? v : "", static_cast<size_t>(sqlite3_column_bytes(st, 1)));
    }
    ok = ok && step == SQLITE_DONE;
    const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (ok) {
        Info("preference store: took " + std::to_string(fileValues_.size()) + " values from " +
             Quote(older.string()) + ", which stays as it is");
    } else {
        fileValues_.clear();
        Warning("cannot read the preference store an earlier version kept in " + Quote(older.string()) +
                " (" + why + "): the game starts from the new-game values, and that file is left as it is");
    }
}
#else
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        OpenReadOnly(why);
        return;
    }
    sqlite3_busy_timeout(db_, 2000);
    // SQLite opens a file it may not write for reading only, without saying so.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        sqlite3_close(db_);
        db_ = nullptr;
        OpenReadOnly("the file or its folder is read-only");
        return;
    }
#ifdef __EMSCRIPTEN__
    // The browser's file system has no shared memory for a WAL index; the rollback journal needs none.
    // Each write is copied to IndexedDB at once anyway, and a rollback journal synced less would
    // not keep a commit through a crash of the page.
    const char* journal = "PRAGMA journal_mode=DELETE;";
    const char* sync = "PRAGMA synchronous=FULL;";
#else
    const char* journal = "PRAGMA journal_mode=WAL;";
    // A commit appended to the write-ahead log survives a kill of the process unsynced (the system
    // holds the written pages); syncing every save made frames wait for the disk. A power cut may
    // lose the last commits, never the store: the log is synced at each checkpoint.
    const char* sync = "PRAGMA synchronous=NORMAL;";
#endif
    if (!Exec(db_, journal) || !Exec(db_, sync) ||
        !Exec(db_,
              "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);") ||
        !CanWrite(db_)) {
        const std::string why = sqlite3_errmsg(db_);
        sqlite3_close(db_);
        db_ = nullptr;
        OpenReadOnly(why);
    }
}

bool PrefsStore::OpenReadOnly(const std::string& why) {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) {
        Warning("cannot open the preference store " + Quote(file_.string()) + ": " + why +
                "; settings and progress will not be kept after this run");
        return false;
    }
    readOnly_ = true;
    std::string error;
    bool readable = OpenForReading(file_.string(), SQLITE_OPEN_READONLY, error);
    // A store left in WAL mode can be read only with its shared-memory index, which SQLite must
    // create beside the file when a clean close removed it: impossible in a folder the game may not
    // write. Without a write-ahead log to replay, the file alone holds every value, and opening it as
    // immutable needs no index. (A log left by a crash is replayed through its index when that index
    // is there, by the ordinary open above.)
    const auto walSize = std::filesystem::file_size(file_.string() + "-wal", ec);
    if (!readable && (ec || walSize == 0))
        readable = OpenForReading("file:" + UriPath(file_.string()) + "?immutable=1",
                                  SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, error);
    if (readable) {
        Warning("the preference store " + Quote(file_.string()) + " can be read but not written (" + why +
                "): your settings and progress are loaded, but nothing of this run will be saved");
        return true;
    }
    Warning("cannot read the preference store " + Quote(file_.string()) + " (" + why + "; " + error +
            "): the game starts from the new-game values, and the file is left as it is; nothing of "
            "this run will be saved");
    return false;
}

bool PrefsStore::OpenForReading(const std::string& name, int flags, std::string& error) {
    if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db_, 2000);
        sqlite3_stmt* st = nullptr;
        const bool readable =
            sqlite3_prepare_v2(db_, "SELECT count(*) FROM prefs;", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
        if (readable) return true;
    }
    error = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
}
#endif

PrefsStore::~PrefsStore() {
    if (writer_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(queueMutex_);
            stopping_ = true;
        }
        queueChanged_.notify_all();
        writer_.join(); // it writes what is still queued first
    }
    Flush(); // says what the writer could not write
#ifndef __EMSCRIPTEN__
    if (db_) sqlite3_close(db_);
#endif
}

void PrefsStore::SetStringLater(LaterText& source) {
    ++writes_;
#ifdef __EMSCRIPTEN__
    std::string key, text;
    source.Build(key, text);
    --writes_; // SetString counts it
    SetString(key, text);
#else
    {
        std::unique_lock<std::mutex> lock(queueMutex_);
        for (LaterText* queued : queue_)
            if (queued == &source) return; // it builds what it holds when its turn comes
        // More distinct sources than the room kept: wait for room rather than allocate.
        queueChanged_.wait(lock, [this] { return queue_.size() < queue_.capacity(); });
        queue_.push_back(&source);
    }
    queueChanged_.notify_all();
#endif
}

void PrefsStore::Flush() const {
    std::string warning;
    {
        std::unique_lock<std::mutex> lock(queueMutex_);
        queueChanged_.wait(lock, [this] { return queue_.empty() && !writing_; });
        warning.swap(writerWarning_);
    }
    if (!warning.empty()) Warning(warning);
}

void PrefsStore::WriterLoop() {
    std::unique_lock<std::mutex> lock(queueMutex_);
    for (;;) {
        queueChanged_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return; // stopping, with nothing left to write
        LaterText* source = queue_.front();
        queue_.erase(queue_.begin());
        writing_ = true;
        lock.unlock();
        source->Build(laterKey_, laterText_);
        std::string warning;
        {
            std::lock_guard<std::mutex> store(storeMutex_);
            Write(laterKey_, laterText_, warning);
        }
        lock.lock();
        writing_ = false;
        if (!warning.empty()) writerWarning_ += (writerWarning_.empty() ? "" : "\n") + warning;
        queueChanged_.notify_all();
    }
}

std::optional<std::string> PrefsStore::GetString(const std::string& key) const {
    Flush();
    std::lock_guard<std::mutex> lock(storeMutex_);
    if (auto it = memory_.find(key); it != memory_.end()) return it->second;
    if (!opened() || deletedAll_) return std::nullopt;
#ifdef __EMSCRIPTEN__
    if (auto it = fileValues_.find(key); it != fileValues_.end()) return it->second;
    return std::nullopt;
#else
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
#endif
}

std::map<std::string, std::string> PrefsStore::GetAll() const {
    Flush();
    std::lock_guard<std::mutex> lock(storeMutex_);
    if (!opened() || deletedAll_) return memory_;
#ifdef __EMSCRIPTEN__
    std::map<std::string, std::string> all = fileValues_;
#else
    std::map<std::string, std::string> all;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs;", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            all[std::string(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)))] =
                std::string(v ? v : "", static_cast<size_t>(sqlite3_column_bytes(st, 1)));
        }
    }
    sqlite3_finalize(st);
#endif
    // What this run could not write to the file stands above what the file holds, as in GetString.
    for (const auto& [k, v] : memory_)
        all[k] = v;
    return all;
}

bool PrefsStore::SetString(const std::string& key, const std::string& value) {
    ++writes_;
    Flush();
    std::string warning;
    bool ok;
    {
        std::lock_guard<std::mutex> lock(storeMutex_);
        ok = Write(key, value, warning);
    }
    if (!warning.empty()) Warning(warning);
    return ok;
}

bool PrefsStore::Write(const std::string& key, const std::string& value, std::string& warning) {
    if (!isWritable()) {
        memory_[key] = value;
        return true; // said once, when the store was opened
    }
#ifdef __EMSCRIPTEN__
    std::string error;
    std::optional<std::string> before;
    if (auto it = fileValues_.find(key); it != fileValues_.end()) before = it->second;
    fileValues_[key] = value;
    const bool ok = WritePrefsFile(file_, fileValues_, error);
    if (!ok) {
        if (before)
            fileValues_[key] = *before;
        else
            fileValues_.erase(key);
    }
#else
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
    const std::string error = ok ? "" : sqlite3_errmsg(db_);
    sqlite3_finalize(st);
#endif
    if (ok) {
        PersistBrowserStorage();
        return true;
    }
    // A disk that refused one write (full, or the file locked past the wait) is not written again in
    // this run: a later write that fitted could replace a value that an earlier, refused one was to
    // keep safe (a damaged save's backup). The run goes on in memory, and says so once.
    writeFailed_ = true;
    memory_[key] = value;
    warning = "could not write " + Quote(key) + " to the preference store " + Quote(file_.string()) + ": " +
              error + "; the file is left as it was, and nothing more of this run will be saved";
    return false;
}

void PrefsStore::DeleteAll() {
    Flush();
    std::lock_guard<std::mutex> lock(storeMutex_);
    memory_.clear();
    if (!isWritable()) {
        deletedAll_ = true;
        return;
    }
#ifdef __EMSCRIPTEN__
    std::string error;
    const bool cleared = WritePrefsFile(file_, {}, error);
    if (cleared)
        fileValues_.clear();
    else
        Warning("preference store: " + error);
#else
    const bool cleared = Exec(db_, "DELETE FROM prefs;");
#endif
    if (cleared) {
        PersistBrowserStorage();
    } else {
        writeFailed_ = true;
        deletedAll_ = true;
        Warning("the preference store " + Quote(file_.string()) +
                " is left as it was; nothing more of this run will be saved");
    }
}

} // namespace engine
