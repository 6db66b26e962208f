/*
 * Turns a text script into input events stamped with frame numbers, replays them, and drives the
 * App frame by frame. The parser leaves its events sorted by frame, and the headless replay relies
 * on that to walk them with a single cursor. Each pass of the loop pumps events before App::Frame,
 * so the frame sees the input meant for it.
 */
#include "platform/Backend.h"
#include "platform/HeadlessBackend.h"

#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>

namespace engine {

namespace {
constexpr float kMaxPixel = 1000000.0f; // far beyond any screen
// The index is cast to InputButton, so the names must stand in the enum's order; the assert below
// checks only their number.
constexpr const char* buttonNames[] = {"left", "right", "up", "down", "submit", "pause"};
static_assert(std::size(buttonNames) == static_cast<size_t>(InputButton::COUNT));

std::optional<ButtonEvent> ParseButtonWords(std::istringstream& words) {
    std::string name, state, extra;
    if (!(words >> name >> state) || (words >> extra)) return std::nullopt;
    if (state != "down" && state != "up") return std::nullopt;
    for (size_t i = 0; i < std::size(buttonNames); ++i) {
        if (name == buttonNames[i]) return ButtonEvent{static_cast<InputButton>(i), state == "down"};
    }
    return std::nullopt;
}
} // namespace

// Appends to `out` without clearing it: after a false return, events from the lines before the bad
// one are still there.
bool ParsePointerScript(const std::string& text, std::vector<ScriptedPointerEvent>& out, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(lines, line)) {
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        long long frame = -1;
        std::string kind;
        float x = 0, y = 0;
        std::istringstream frameWord(first);
        // The eof test rejects a number with a tail: "12x" reads as 12 but leaves the x, and "1.5"
        // leaves ".5".
        if (!(frameWord >> frame) || frame < 0 || !frameWord.eof()) {
            error = "line " + std::to_string(lineNo) + ": the frame number " + Quote(first) +
                    " is not a whole number >= 0";
            return false;
        }
        if ((words >> kind) && kind == "key") {
            std::optional<ButtonEvent> b = ParseButtonWords(words);
            if (!b) {
                error = "line " + std::to_string(lineNo) +
                        ": expected 'key <left|right|up|down|submit|pause> <down|up>' with nothing after it";
                return false;
            }
            // The MOVE at 0,0 is filler; PumpEvents pushes the button alone when one is set.
            out.push_back({static_cast<uint64_t>(frame), {PointerEvent::Kind::MOVE, {0, 0}}, b});
            continue;
        }
        if (kind != "down" && kind != "move" && kind != "up") {
            error = "line " + std::to_string(lineNo) +
                    ": expected down, move or up (or key) after the frame number";
            return false;
        }
        if (!(words >> x >> y)) {
            error =
                "line " + std::to_string(lineNo) + ": expected two pixel coordinates after '" + kind + "'";
            return false;
        }
        // Negated so that a NaN, which fails every comparison, is refused as well.
        if (!(std::fabs(x) <= kMaxPixel && std::fabs(y) <= kMaxPixel)) {
            error = "line " + std::to_string(lineNo) + ": the coordinates must be finite and within " +
                    std::to_string(static_cast<int>(kMaxPixel)) + " pixels of the origin";
            return false;
        }
        std::string extra;
        if (words >> extra) {
            error =
                "line " + std::to_string(lineNo) + ": unexpected " + Quote(extra) + " after the coordinates";
            return false;
        }
        PointerEvent::Kind k = kind == "down" ? PointerEvent::Kind::DOWN
                               : kind == "up" ? PointerEvent::Kind::UP
                                              : PointerEvent::Kind::MOVE;
        out.push_back({static_cast<uint64_t>(frame), {k, {x, y}}});
    }
    // Lines may come in any frame order. Stability keeps the text order within a frame, so a down
    // and an up both on frame 5 are not swapped.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
    return true;
}

void HeadlessBackend::SetScript(std::vector<ScriptedPointerEvent> script) {
    script_ = std::move(script);
    next_ = 0;
}

void HeadlessBackend::PumpEvents(App& app) {
    const uint64_t frame = app.time().frameCount;
    // With <= rather than ==, an event whose frame has already passed is still delivered instead
    // of blocking the ones behind it.
    while (next_ < script_.size() && script_[next_].frame <= frame) {
        if (script_[next_].button)
            app.input().Push(*script_[next_].button);
        else
            app.input().Push(script_[next_].event);
        ++next_;
    }
}

bool RunOneFrame(App& app, Backend& backend, bool* ranFrame) {
    if (ranFrame) *ranFrame = false;
    if (app.quitRequested()) return false;
    backend.PumpEvents(app);
    // The events just pumped may have asked to quit; no frame runs after that.
    if (app.quitRequested()) return false;
    if (app.isMinimised()) {
        // Nothing moves while hidden: events only, until the window comes back or the app quits.
        backend.WaitWhileHidden(app);
        return true;
    }
    if (ranFrame) *ranFrame = true;
    const float dt = backend.BeginFrame(app);
    app.Frame(dt);
    backend.EndFrame(app);
    return true;
}

uint64_t RunMainLoop(App& app, Backend& backend, int64_t maxFrames) {
    uint64_t frames = 0;
    bool ran = false;
    // A minimised pass returns true with `ran` false, so waiting does not use up maxFrames. With
    // maxFrames 0 not even events are pumped.
    while ((maxFrames < 0 || static_cast<int64_t>(frames) < maxFrames) && RunOneFrame(app, backend, &ran)) {
        if (ran) ++frames;
    }
    return frames;
}

} // namespace engine
