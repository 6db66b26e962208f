#pragma once
// A stand-in for the publisher's analytics SDK. Initialisation reports ready on a later frame;
// level notifications are appended as JSON lines ({"event", "level", "time"}) to analytics.jsonl in
// the data folder, so a developer can see what the publisher would hear.
#include "platform/App.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace engine {

class PublisherSdk : public Service {
public:
    explicit PublisherSdk(App& app);

    /// Registers the listener called once the SDK is ready (replacing any earlier one).
    void SetReadyListener(std::function<void()> listener) { ready_ = std::move(listener); }
    /// Starts initialisation; the ready listener runs at the start of the next frame.
    void Initialize();
    bool isReady() const { return isReady_; }

    void LevelStarted(int64_t level, const std::string& customText = "");
    void LevelCompleted(int64_t level, const std::string& customText = "");

    /// Where the notifications go; by default analytics.jsonl next to the preference store.
    void SetLogFile(std::filesystem::path file) { logFile_ = std::move(file); }
    const std::filesystem::path& logFile() const { return logFile_; }

private:
    void Append(const char* event, int64_t level, const std::string& customText);
    App& app_;
    std::function<void()> ready_;
    std::filesystem::path logFile_;
    /// Room kept for a line: an event, a level, a time and a short custom text fit without growing.
    static constexpr size_t kLineRoom = 256;
    std::string line_;
    bool isReady_ = false;
};

} // namespace engine
