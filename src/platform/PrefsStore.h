#pragma once
// The preference store: string keys to text values, kept in SQLite in the user's data folder
// (SDL's preference path, which follows XDG_DATA_HOME) or in the folder given with --data-dir.
// Every write is one transaction in WAL mode (a rollback journal in a browser, which copies the folder to
// IndexedDB after each write), so a crash never leaves a half-written value.
#include "platform/App.h"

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
    const std::filesystem::path& file() const { return file_; }
    /// The folder that holds the store (and the analytics log).
    const std::filesystem::path& folder() const { return folder_; }

    std::optional<std::string> GetString(const std::string& key) const;
    bool HasKey(const std::string& key) const { return GetString(key).has_value(); }
    /// Stores `value` under `key`, replacing any earlier text; false (with a warning) if the disk said no.
    bool SetString(const std::string& key, const std::string& value);
    /// Deletes every key.
    void DeleteAll();

    /// The user's data folder for Legion Rush (created if missing); empty with a warning if there is none.
    static std::filesystem::path DefaultFolder();

private:
    void Open(const std::filesystem::path& file);
    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    std::filesystem::path folder_;
    std::map<std::string, std::string> memory_; // used only when the file could not be opened
};

} // namespace engine
