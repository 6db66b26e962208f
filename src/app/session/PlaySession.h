#pragma once
// What --autoplay, --levels and --report add to the main loop: a backend wrapper that, before each
// frame's events reach the game, lets the level tracker look at the game, lets the bot queue its
// pointer events, and asks the App to quit (saving as on a normal quit) once enough levels have ended.
#include "app/bot/Autoplay.h"
#include "app/session/LevelTracker.h"
#include "platform/Backend.h"

#include <memory>

class PlaySession : public engine::Backend {
public:
    /// `levels` < 0: no limit. `bot` may be null (a person plays).
    PlaySession(engine::Backend& inner, std::unique_ptr<Autoplay> bot, int64_t levels, ReportWriter* report);
    void PumpEvents(engine::App& app) override;
    float BeginFrame(engine::App& app) override { return inner_.BeginFrame(app); }
    void EndFrame(engine::App& app) override { inner_.EndFrame(app); }
    void WaitWhileHidden(engine::App& app) override { inner_.WaitWhileHidden(app); }
    bool SaveScreenshot(engine::App& app, const std::filesystem::path& f, std::string& e) override {
        return inner_.SaveScreenshot(app, f, e);
    }
    /// Closes the last level's row (call after the loop ends).
    void Finish() { tracker_.Finish(); }
    const LevelTracker& tracker() const { return tracker_; }
    Autoplay* bot() { return bot_.get(); }

    /// Without the bot, the end panel stays this long on screen before a --levels run stops.
    static constexpr float kPanelSeconds = 1.5f;

private:
    engine::Backend& inner_;
    std::unique_ptr<Autoplay> bot_;
    int64_t levels_;
    LevelTracker tracker_;
    bool quitting_ = false;
    bool enoughSeen_ = false; // every level asked for has ended
};
