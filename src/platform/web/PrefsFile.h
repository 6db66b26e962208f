#pragma once
// The preference store's file in a browser build, where it holds every key and its text in one small
// file read once at start and written whole at every write (the game keeps a handful of keys, under
// 10 KB in all). SQLite, which the desktop store uses, would be about a fifth of the code a browser
// downloads before the game's first frame.
//
// Safe as the desktop's transactions: a write goes to a new file beside the old one, which then
// replaces it in one rename, so a page closed halfway leaves the old file or the new one, never a mix.
// The file ends in a checksum of all it holds, so a cut or damaged file is refused on reading rather
// than taken for fewer or other values. Keys and texts are stored as their bytes (any bytes, with
// their lengths), so nothing is re-encoded on the way.
#include <filesystem>
#include <map>
#include <string>

namespace engine {

using PrefsValues = std::map<std::string, std::string>;

/// Reads `file` into `values`; false with the reason in `error` (the file cannot be read, is not a
/// preference file, or is cut short or damaged), `values` then left empty.
bool ReadPrefsFile(const std::filesystem::path& file, PrefsValues& values, std::string& error);

/// Replaces `file` with one holding `values`; false with the reason in `error`, the file as it was.
bool WritePrefsFile(const std::filesystem::path& file, const PrefsValues& values, std::string& error);

} // namespace engine
