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

} // namespace engine
