#include "platform/PublisherSdk.h"

#include "platform/FileIo.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/web/BrowserStorage.h"

#include <chrono>
#include <ctime>

namespace engine {

PublisherSdk::PublisherSdk(App& app) : app_(app) {
    const std::filesystem::path folder = app.Service<PrefsStore>().folder();
    if (!folder.empty()) logFile_ = folder / "analytics.jsonl";
}

void PublisherSdk::Initialize() {
    app_.Post([this] {
        isReady_ = true;
        if (ready_) ready_();
    });
}

void PublisherSdk::LevelStarted(int64_t level, const std::string& customText) {
    Append("level_started", level, customText);
}

void PublisherSdk::LevelCompleted(int64_t level, const std::string& customText) {
    Append("level_completed", level, customText);
}

void PublisherSdk::Append(const char* event, int64_t level, const std::string& customText) {
    if (logFile_.empty()) return;
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%dT%H:%M:%SZ", &utc);
    Json line = {{"event", event}, {"level", level}, {"time", stamp}};
    if (!customText.empty()) line["custom"] = customText;
    // A descriptor, not a stream, for a file opened twice a level: see platform/FileIo.h.
    if (!AppendToFile(logFile_, line.dump() + '\n')) {
        Warning("cannot append to " + logFile_.string() + "; analytics for this run are not recorded");
        logFile_.clear();
        return;
    }
    PersistBrowserStorage();
}

} // namespace engine
