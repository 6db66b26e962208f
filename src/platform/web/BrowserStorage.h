#pragma once
// Files in a browser live in memory; the page keeps the save folder in the browser's IndexedDB and
// copies it there when asked. Outside a browser these do nothing: the disk already keeps what is written.
#include <filesystem>

namespace engine {

/// The folder the page mounts on IndexedDB and fills from it before the game starts.
std::filesystem::path BrowserSaveFolder();

/// Starts copying the save folder to IndexedDB (asynchronously; a newer request supersedes an older).
void PersistBrowserStorage();

/// Shows or hides the page's own save buttons (a download and an upload of the save file, which only
/// the page can offer) beside a panel of the game's; nothing outside a browser.
void ShowBrowserSaveTools(bool shown);

} // namespace engine
