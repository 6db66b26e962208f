#pragma once
// The preference store: string keys to text values, kept in SQLite in the user's data folder
// (SDL's preference path, which follows XDG_DATA_HOME) or in the folder given with --data-dir; in a
// browser, in a file of its own (platform/web/PrefsFile.h) that the page copies to IndexedDB after
// each write. Every write is one transaction in WAL mode (in a browser, a whole new file that replaces
// the old one), so a crash never leaves a half-written value. In WAL mode a commit is
// not synced to the disk at once (synchronous=NORMAL): a killed process still keeps every committed
// write, and only a power cut or a crash of the system may lose the last few.
// A write queued with SetStringLater is built and written by the store's writer thread, so the frame
// that asks for it waits neither for the disk nor for the text; every other call first waits for the
// queued writes, so what is read is always what was last written, in order.
// A store that can be read but not written (read-only, or locked past the 2 s wait) is read as it
// is and kept for reading only; what the run writes then stays in memory, and the file is untouched.
// The same holds for the rest of a run after the disk refused a write (full).
#include "platform/App.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace engine {

class PrefsStore : public Service {
public:
    /// A value written off the frame: the writer thread asks it for its key and text when it writes.
    class LaterText {
    public:
        virtual ~LaterText() = default;
        /// Runs on the writer thread. Must read only what its owner handed over under its own lock.
        virtual void Build(std::string& outKey, std::string& outText) = 0;
    };

    /// Opens the store in `app.config().dataDir`, or the user's data folder when that is empty.
    explicit PrefsStore(App& app);
    /// Opens (and creates) the store file at `file` directly.
    explicit PrefsStore(const std::filesystem::path& file);
    ~PrefsStore() override;

    /// False when the store could not be opened; it then keeps values in memory for this run only.
    bool isPersistent() const { return opened(); }
    /// False when writes stay in memory for this run: the file could not be opened, or only for
    /// reading (read-only file or folder, or locked by another program). A read-only store still
    /// answers with what the file holds, and never writes to it later in the run.
    /// A store whose disk refused a write (full, or locked past the wait) is not written again in the
    /// run either, so that the file keeps what it held.
    bool isWritable() const { return opened() && !readOnly_ && !writeFailed_; }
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
    /// Queues a write of what `source` builds, done by the writer thread; returns at once and takes no
    /// heap memory. A source queued again before its turn is written once, with what it holds then.
    /// `source` must stay alive until Flush returns (or the store is gone). A write the disk refuses
    /// is reported by the next call on this thread, as SetString would. In a browser, which has no
    /// threads here, the write is done at once.
    void SetStringLater(LaterText& source);
    /// Waits until every queued write is in the file (or in memory, for a store that cannot take it).
    void Flush() const;
    /// Deletes every key.
    void DeleteAll();
    /// Values written so far in this run (to the file or, when it cannot take them, to memory), the
    /// queued ones included.
    uint64_t writeCount() const { return writes_; }

    /// The user's data folder for Legion Rush (created if missing); empty with a warning if there is none.
    static std::filesystem::path DefaultFolder();

private:
    void Open(const std::filesystem::path& file);
    bool OpenReadOnly(const std::string& why);
    /// Opens `name` (a path, or a file URI with SQLITE_OPEN_URI) with `flags` and reads from it; on
    /// failure closes it again and says why in `error`.
    bool OpenForReading(const std::string& name, int flags, std::string& error);
    /// The write itself, with storeMutex_ held; a refusal is described in `warning`.
    bool Write(const std::string& key, const std::string& value, std::string& warning);
    void WriterLoop();
#ifdef __EMSCRIPTEN__
    /// Takes the values of a store an earlier browser build kept in SQLite, once.
    void TakeOlderStore();
    bool opened() const {
        return fileOpen_;
    }
    /// What the store's file holds (it is read once and written whole).
    std::map<std::string, std::string> fileValues_;
    bool fileOpen_ = false;
#else
    bool opened() const {
        return db_ != nullptr;
    }
    sqlite3* db_ = nullptr;
#endif
    bool readOnly_ = false;
    /// The disk refused a write in this run; later writes stay in memory.
    std::atomic<bool> writeFailed_{false};
    /// Held around every use of db_ and memory_, by the game's thread and the writer alike.
    mutable std::mutex storeMutex_;
    /// The queue of writes for the writer thread, and its state, under queueMutex_.
    mutable std::mutex queueMutex_;
    mutable std::condition_variable queueChanged_;
    std::vector<LaterText*> queue_;
    bool writing_ = false;
    bool stopping_ = false;
    /// What the writer thread could not write, said on the game's thread by the next call.
    mutable std::string writerWarning_;
    std::string laterKey_, laterText_; ///< the writer's own, kept from write to write
    std::thread writer_;
    std::filesystem::path file_;
    std::filesystem::path folder_;
    /// Values written this run when the file cannot take them; read before the file.
    std::map<std::string, std::string> memory_;
    bool deletedAll_ = false; ///< DeleteAll while read-only: the file's values no longer count
    std::atomic<uint64_t> writes_{0};
};

} // namespace engine
