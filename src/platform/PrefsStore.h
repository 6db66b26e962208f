#pragma once
// The preference store: string keys to text values, kept in SQLite in the user's data folder
// (SDL's preference path, which follows XDG_DATA_HOME) or in the folder given with --data-dir.
// Every write is one transaction in WAL mode (a rollback journal in a browser, which copies the folder to
// IndexedDB after each write), so a crash never leaves a half-written value.
// A store that can be read but not written (read-only, or locked past the 2 s wait) is read as it
// is and kept for reading only; what the run writes then stays in memory, and the file is untouched.
// The same holds for the rest of a run after the disk refused a write (full).
#include "platform/App.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

struct sqlite3;

namespace engine {

class PrefsStore : public Service {
public:
    /// Opens the store in `app.config().dataDir`, or the user's data folder when that is empty.
    explicit PrefsStore(App& app);
    /// Opens (and creates) the store file at `file` directly.
    explicit PrefsStore(const std::filesystem::path& file);
    ~PrefsStore() override;

    /// False when the store could not be opened; it then keeps values in memory for this run only.
    bool isPersistent() const { return db_ != nullptr; }
    /// False when writes stay in memory for this run: the file could not be opened, or only for
    /// reading (read-only file or folder, or locked by another program). A read-only store still
    /// answers with what the file holds, and never writes to it later in the run.
    /// A store whose disk refused a write (full, or locked past the wait) is not written again in the
    /// run either, so that the file keeps what it held.
    bool isWritable() const { return db_ != nullptr && !readOnly_ && !writeFailed_; }
    const std::filesystem::path& file() const { return file_; }
    /// The folder that holds the store (and the analytics log).
    const std::filesystem::path& folder() const { return folder_; }

    std::optional<std::string> GetString(const std::string& key) const;
    bool HasKey(const std::string& key) const { return GetString(key).has_value(); }
    /// Every key and its text (recordings carry the whole save).
    std::map<std::string, std::string> GetAll() const;
    /// Stores `value` under `key`, replacing any earlier text; false (with a warning) if the disk said no,
    /// and from then on the store keeps this run's writes in memory (isWritable is false).
    bool SetString(const std::string& key, const std::string& value);
    /// Deletes every key.
    void DeleteAll();
    /// Values written so far in this run (to the file or, when it cannot take them, to memory).
    uint64_t writeCount() const { return writes_; }

    /// The user's data folder for Legion Rush (created if missing); empty with a warning if there is none.
    static std::filesystem::path DefaultFolder();

private:
    void Open(const std::filesystem::path& file);
    bool OpenReadOnly(const std::string& why);
    /// Opens `name` (a path, or a file URI with SQLITE_OPEN_URI) with `flags` and reads from it; on
    /// failure closes it again and says why in `error`.
    bool OpenForReading(const std::string& name, int flags, std::string& error);
    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    bool writeFailed_ = false; ///< the disk refused a write in this run; later writes stay in memory
    std::filesystem::path file_;
    std::filesystem::path folder_;
    /// Values written this run when the file cannot take them; read before the file.
    std::map<std::string, std::string> memory_;
    bool deletedAll_ = false; ///< DeleteAll while read-only: the file's values no longer count
    uint64_t writes_ = 0;
};

} // namespace engine
