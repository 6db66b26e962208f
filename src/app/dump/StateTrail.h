#pragma once
// --state-every N: a line of the state summary (one JSON object, no line breaks) every N frames,
// written as the run goes, so a test or a reviewer can follow a whole run without pixels. The final
// state is always the last line. The trail wraps the loop's backend and writes after a frame ends.
#include "platform/Backend.h"
#include "platform/FileIo.h"

#include <filesystem>
#include <string>

class StateTrail : public engine::Backend {
public:
    StateTrail(engine::Backend& inner, int everyFrames) : inner_(inner), every_(everyFrames) {}
    /// Creates or replaces `file`; false with the reason when it cannot.
    bool Open(const std::filesystem::path& file, std::string& error);
    /// Writes the final state as the last line and ends the file; false with the reason when this or
    /// any earlier write failed.
    bool Close(engine::App& app, std::string& error);
    void PumpEvents(engine::App& app) override { inner_.PumpEvents(app); }
    float BeginFrame(engine::App& app) override { return inner_.BeginFrame(app); }
    void EndFrame(engine::App& app) override;
    void WaitWhileHidden(engine::App& app) override { inner_.WaitWhileHidden(app); }
    bool SaveScreenshot(engine::App& app, const std::filesystem::path& f, std::string& e) override {
        return inner_.SaveScreenshot(app, f, e);
    }
    /// Lines written so far.
    int lineCount() const { return lines_; }

private:
    bool WriteLine(engine::App& app);
    engine::Backend& inner_;
    int every_;
    int lines_ = 0;
    uint64_t lastFrame_ = ~uint64_t(0);
    engine::OutputFile out_;
};
