#pragma once
// The save as a file a player carries to another device or browser: "Export save" and "Import save"
// on the page, --export-save and --import-save on the desktop, one format for both.
//
// The file is JSON: {"format": "legion-rush-save", "version": 1, "check": ..., "save": {...}}, where
// "save" is the stored save object and "check" a hash of it, so that a file damaged on the way (a
// changed digit that still reads as JSON) is found out. An import is refused, with the reason, unless
// the file is ours, whole, and passes every check a save read from the store passes; a refused
// import changes nothing. An accepted one keeps the save it replaces under a backup key.
#include <string>

namespace engine {
class App;
}

/// The save file's "format" value.
inline constexpr const char* kSaveFileFormat = "legion-rush-save";
/// The newest "version" this build reads and the one it writes.
inline constexpr int kSaveFileVersion = 1;
/// Larger texts are refused before parsing: a real save file is under 2 KB.
inline constexpr size_t kMaxSaveFileBytes = 256 * 1024;

/// The save as a file's text: the running game's save when a game is running, else the stored one
/// (read and checked as a start would, so what is written is always sound), else a new game's.
std::string ExportSaveText(engine::App& app);

/// Checks `text` as a save file and, when it passes, makes it the save: stored (the one it replaces
/// kept under "<key> before import <time>"), and loaded into the running game if there is one.
/// `message` says what was imported, or why nothing was; returns whether the import took place.
bool ImportSaveText(engine::App& app, const std::string& text, std::string& message);
