#pragma once
// Recordings of a run's pointer input, for bug reports that replay frame for frame.
//
// A recording is an ordinary --input script: "<frame> down|move|up <x> <y>" lines in screen pixels
// (origin bottom left). It opens with comment lines, which --input skips as comments but reads for
// the run's setting:
//   # legion-rush recording 1
//   # seed: 7
//   # window: 540x960
//   # frame-time: 0.0166667
//   # save: {"LevelData": "...", ...}      (the data folder's whole save as one JSON object)
// Recorded and replayed runs both advance a fixed frame time per frame, so game time, physics steps
// and the pointer line up frame for frame whatever the machine's speed.
#include "platform/Backend.h"
#include "platform/FileIo.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

/// What a recording's header says; fields it lacks are empty.
struct RecordingHeader {
    bool isRecording = false; ///< the first line names a recording
    std::optional<uint64_t> seed;
    std::optional<int> width, height;
    std::optional<float> frameTime;
    std::optional<std::map<std::string, std::string>> save;
};

/// The header lines for a run.
std::string FormatRecordingHeader(uint64_t seed, int width, int height, float frameTime,
                                  const std::map<std::string, std::string>& save);
/// Reads the header of a script. A plain script (no header) gives isRecording false and no error; a
/// recording whose header lines are damaged gives false with `error` naming the line.
bool ParseRecordingHeader(const std::string& text, RecordingHeader& out, std::string& error);

/// Passes everything to another backend and writes down every pointer event the App receives, with
/// the frame that receives it. Each frame's lines are flushed at once, so a crash keeps the run.
class RecordingBackend : public engine::Backend {
public:
    explicit RecordingBackend(engine::Backend& inner) : inner_(inner) {}
    /// Creates or replaces `file` and writes `header`; false with a message when it cannot.
    bool Open(const std::filesystem::path& file, const std::string& header, std::string& error);
    /// Ends the file; false with the reason in `error` when this or any earlier write failed (the
    /// run goes on after a failed write, but the recording is then incomplete).
    bool Close(std::string& error);
    void PumpEvents(engine::App& app) override;
    float BeginFrame(engine::App& app) override { return inner_.BeginFrame(app); }
    void EndFrame(engine::App& app) override { inner_.EndFrame(app); }
    bool SaveScreenshot(engine::App& app, const std::filesystem::path& f, std::string& e) override {
        return inner_.SaveScreenshot(app, f, e);
    }
    /// Events written so far.
    uint64_t eventCount() const { return events_; }

private:
    engine::Backend& inner_;
    engine::OutputFile out_;
    std::string path_;
    std::string lines_; ///< the frame's lines, kept between frames so a warm frame allocates nothing
    uint64_t events_ = 0;
};
