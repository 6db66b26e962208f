#pragma once
// The backend that runs frames as fast as the CPU allows, with a fixed frame time and a pointer
// replayed from a script: tests, bots, and the game's --headless runs.
#include "platform/Backend.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

/// One line of an input script: at frame `frame` (0-based), a pointer event at `position` pixels, or,
/// when `button` is set, that button event instead.
struct ScriptedPointerEvent {
    uint64_t frame;
    PointerEvent event;
    std::optional<ButtonEvent> button = std::nullopt;
};

/// Parses "<frame> down|move|up <x> <y>" and "<frame> key left|right|up|down|submit|pause down|up"
/// lines ('#' starts a comment). On a bad line returns false with `error` naming the line and what is
/// wrong.
bool ParsePointerScript(const std::string& text, std::vector<ScriptedPointerEvent>& out, std::string& error);

/// Runs frames as fast as the CPU allows, each `frameSeconds` long, replaying a pointer script.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(float frameSeconds = 1.0f / 60.0f) : frameSeconds_(frameSeconds) {}
    void SetScript(std::vector<ScriptedPointerEvent> script);
    void PumpEvents(App& app) override;
    float BeginFrame(App& app) override {
        (void)app;
        return frameSeconds_;
    }

private:
    float frameSeconds_;
    std::vector<ScriptedPointerEvent> script_;
    size_t next_ = 0;
};

} // namespace engine
