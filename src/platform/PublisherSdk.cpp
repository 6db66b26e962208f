#include "platform/PublisherSdk.h"

#include "platform/FileIo.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/web/BrowserStorage.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {

PublisherSdk::PublisherSdk(App& app) : app_(app) {
    const std::filesystem::path folder = app.Service<PrefsStore>().folder();
    if (!folder.empty()) logFile_ = folder / "analytics.jsonl";
    line_.reserve(kLineRoom);
}

void PublisherSdk::Initialize() {
    // The listener is looked up when the posted call runs, so one set after Initialize but before
    // that still hears it. The call holds `this`, so the object must live until then.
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

namespace {
/// Appends `text` to `out` as the inside of a JSON string.
void AppendJsonEscaped(std::string& out, std::string_view text) {
    static const char* const hex = "0123456789abcdef";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += ch;
            }
        }
    }
}
} // namespace

void PublisherSdk::Append(const char* event, int64_t level, const std::string& customText) {
    if (logFile_.empty()) return;
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%dT%H:%M:%SZ", &utc);
    char number[24];
    std::snprintf(number, sizeof(number), "%lld", static_cast<long long>(level));
    // Written into the line kept from the last one: a level's first frame sends this, and a JSON
    // value built for it took a few dozen allocations in the middle of play.
    line_.clear();
    line_ += "{\"event\":\"";
    AppendJsonEscaped(line_, event);
    line_ += "\",\"level\":";
    line_ += number;
    line_ += ",\"time\":\"";
    line_ += stamp;
    line_ += '"';
    if (!customText.empty()) {
        line_ += ",\"custom\":\"";
        AppendJsonEscaped(line_, customText);
        line_ += '"';
    }
    line_ += "}\n";
    // A descriptor, not a stream, for a file opened twice a level: see platform/FileIo.h.
    if (!AppendToFile(logFile_, line_)) {
        Warning("cannot append to " + logFile_.string() + "; analytics for this run are not recorded");
        logFile_.clear();
        return;
    }
    PersistBrowserStorage();
}

} // namespace engine
