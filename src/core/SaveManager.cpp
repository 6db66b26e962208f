/*
 * Files a rejected save text under a new key stamped with the UTC time, so the original key can
 * then be overwritten.
 */
#include "core/SaveManager.h"

#include <chrono>
#include <ctime>

std::optional<std::string> SaveManager::KeepAside(engine::PrefsStore& store, const std::string& key,
                                                  const std::string& text) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%dT%H%M%SZ", &utc);
    // A second backup of the same key within one second gets " #2", the next " #3".
    std::string backup = key + " unreadable " + stamp;
    // Never overwrite an earlier backup.
    for (int n = 2; store.HasKey(backup); ++n)
        backup = key + " unreadable " + stamp + " #" + std::to_string(n);
    if (!store.SetString(backup, text)) return std::nullopt;
    return backup;
}
