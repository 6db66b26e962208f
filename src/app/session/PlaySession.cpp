#include "app/session/PlaySession.h"

#include "platform/ui/UiSystem.h"

PlaySession::PlaySession(engine::Backend& inner, std::unique_ptr<Autoplay> bot, int64_t levels,
                         ReportWriter* report)
    : inner_(inner), bot_(std::move(bot)), levels_(levels) {
    tracker_.SetSink(report);
    tracker_.SetPlayer(bot_ ? PlayerKindName(bot_->kind()) : "person");
}

void PlaySession::PumpEvents(engine::App& app) {
    inner_.PumpEvents(app);
    tracker_.Observe(app);
    const bool enough = levels_ >= 0 && tracker_.endedLevels() >= levels_;
    if (bot_) {
        bot_->SetHoldAtPanels(enough);
        bot_->Tick(app);
    }
    if (enough && !enoughSeen_) {
        // The run ends once the panel is done with, and what shows then goes into the summary.
        enoughSeen_ = true;
        if (auto* ui = app.FindService<engine::UiSystem>()) ui->ExpectReadAt(0);
    }
    if (enough && !quitting_) {
        // A refused level shows no end panel: nothing to wait for.
        const bool ready = tracker_.lastEndedWasRefused() ||
                           (bot_ ? bot_->DoneWithPanel() : tracker_.SecondsSinceEnd(app) >= kPanelSeconds);
        if (ready) {
            quitting_ = true;
            app.Quit();
        }
    }
}
