#include "app/dump/StateTrail.h"

#include "app/dump/GameStateDump.h"
#include "platform/ui/UiSystem.h"

bool StateTrail::Open(const std::filesystem::path& file, std::string& error) {
    if (out_.Open(file)) return true;
    error = out_.error();
    return false;
}

bool StateTrail::WriteLine(engine::App& app) {
    lastFrame_ = app.time().frameCount;
    ++lines_;
    return out_.Write(DumpGameState(app).dump() + '\n');
}

void StateTrail::EndFrame(engine::App& app) {
    inner_.EndFrame(app);
    // A failed write is kept by the file and reported at Close; the run itself goes on.
    if (every_ <= 0 || !out_.isOpen()) return;
    const uint64_t frame = app.time().frameCount, every = static_cast<uint64_t>(every_);
    if (frame % every == 0) WriteLine(app);
    // Labels that give way only when read (a run that shows nothing) do so ahead of the next line.
    if (auto* ui = app.FindService<engine::UiSystem>()) ui->ExpectReadAt((frame / every + 1) * every);
}

bool StateTrail::Close(engine::App& app, std::string& error) {
    if (!out_.isOpen()) return true;
    // The last line is the state at exit, even when it falls on a sampled frame.
    if (lastFrame_ != app.time().frameCount || lines_ == 0) WriteLine(app);
    if (out_.Close() && out_.error().empty()) return true;
    error = out_.error();
    return false;
}
