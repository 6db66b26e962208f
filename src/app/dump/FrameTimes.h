#pragma once
// --frame-times FILE: how long each frame really took, one line a frame ("<frame> <ms> <phase>"),
// from the end of the frame pacing's wait to the end of the swap, so the game's update, its draws
// and the driver's work to show them are all in it and the wait for the next frame is not. The phase
// is where the level stood at the end of the frame (see FramePhaseName). The lines are kept in memory
// and written out of the timed part of a frame, so writing them costs no frame its figure.
// With LR_FRAME_CPU=1 in the environment each line holds the CPU time the whole process spent on the
// frame instead: with a software renderer kept on the game's thread (LP_NUM_THREADS=0 for llvmpipe)
// that is all of the frame's work, a figure a loaded machine hardly moves.
#include "app/HudLookup.h"
#include "platform/Backend.h"
#include "platform/FileIo.h"

#include <chrono>
#include <filesystem>
#include <string>

/// Where a frame falls in a level, for the frame-time figures: END_PLATFORM from the attacker's
/// arrival on the end platform to the level-complete or retry panel.
enum class FramePhase { LOADING, PANELS, RUNNING, MERGE, ATTACK, END_PLATFORM };

/// "loading", "panels", "running", "merge", "attack" or "end_platform".
const char* FramePhaseName(FramePhase phase);

class FrameTimes : public engine::Backend {
public:
    explicit FrameTimes(engine::Backend& inner) : inner_(inner) {}
    /// Creates or replaces `file`; false with the reason when it cannot.
    bool Open(const std::filesystem::path& file, std::string& error);
    /// Writes the lines still kept and ends the file; false with the reason when this or any earlier
    /// write failed.
    bool Close(std::string& error);
    void PumpEvents(engine::App& app) override { inner_.PumpEvents(app); }
    float BeginFrame(engine::App& app) override;
    void EndFrame(engine::App& app) override;
    void WaitWhileHidden(engine::App& app) override { inner_.WaitWhileHidden(app); }
    bool SaveScreenshot(engine::App& app, const std::filesystem::path& f, std::string& e) override {
        return inner_.SaveScreenshot(app, f, e);
    }
    /// The phase of the frame that has just run.
    FramePhase PhaseNow(engine::App& app);

private:
    engine::Backend& inner_;
    engine::OutputFile out_;
    std::string pending_;
    std::chrono::steady_clock::time_point start_{};
    bool cpuTime_ = false;
    double cpuStartMs_ = 0.0;
    HudLookup hud_;
    HudLookup::Slot tapToPlay_ = hud_.SlotOf("TapToPlay");
    HudLookup::Slot startUpgrades_ = hud_.SlotOf("StartUpgradePanel");
    HudLookup::Slot levelComplete_ = hud_.SlotOf("LevelCompletePanel");
    HudLookup::Slot retry_ = hud_.SlotOf("RetryPanel");
    HudLookup::Slot settings_ = hud_.SlotOf("SettingsPanel");
};
