#pragma once
// Whole-file reads and line appends on plain file descriptors, for files the game opens again and
// again (a level file at every load, the analytics log at every level's start and end).
//
// Why not C++ streams: every FILE stream gets a fresh heap address, and the sanitizer runtime keeps
// an entry for each stream it has seen in a fixed table of a few MB, keyed by that address. The table
// is touched page by page as new addresses come, so a run of thousands of levels that opened a
// stream per level grew its resident memory by a page every few levels for as long as it ran. A
// descriptor carries no such entry. Behaviour is otherwise the same: a short read or write is retried
// until done, and a failure is answered, not thrown.
//
// The run's outputs (state summary, screenshot, recording, report) are written here too, for another
// reason: a stream hides why a write failed and stb's writer ignores it, while a person who named
// the file needs the system's own reason, and a full disk must not pass for a file written.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The file's bytes, or nullopt when it cannot be opened or read, is not a regular file (a folder, a
/// FIFO, a device; a link counts as what it points to) or holds more than `maxBytes`. Never blocks
/// waiting for a writer.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, size_t maxBytes);

/// Appends `text` to `file`, creating it (mode 0644 less the umask) when missing; false when the file
/// cannot be opened or the whole text cannot be written.
bool AppendToFile(const std::filesystem::path& file, std::string_view text);

/// Like ReadWholeFile, but a failure says why in `error` ("it is a folder", "it is larger than
/// 64 MB", or the system's own words), for files a person named.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, size_t maxBytes,
                                         std::string& error);

/// Whether `file` can be created or replaced later, decided without creating, truncating or
/// otherwise changing anything: an existing file is opened for appending and closed, a new one needs
/// a folder that exists and is writable. False with the reason in `error`. Some failures (a full
/// disk, /dev/full) show only when the bytes go out; the writer reports those.
bool CheckWritable(const std::filesystem::path& file, std::string& error);

/// Makes `folder` (and its parents) when missing and checks that files can be made in it; false with
/// the failing step and the system's reason in `error` ("cannot make 'a/b': Not a directory").
bool MakeWritableFolder(const std::filesystem::path& folder, std::string& error);

/// A file written from its start on a descriptor. Every call answers whether it worked, and the first
/// failure keeps the failing call and the system's reason ("write: No space left on device") in
/// error(). Close() must be called to learn whether the last bytes reached the file.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();
    /// Creates `file` or empties the one there (mode 0644 less the umask).
    bool Open(const std::filesystem::path& file);
    bool Write(std::string_view text);
    bool Close();
    bool isOpen() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

private:
    bool Fail(const char* call);
    int fd_ = -1;
    std::string error_;
};

/// Creates or replaces `file` with `text`; false with the failing call and its reason in `error`.
bool WriteWholeFile(const std::filesystem::path& file, std::string_view text, std::string& error);

} // namespace engine
