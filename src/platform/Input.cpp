/*
 * Turns the events queued since the last frame into per-frame input state. BeginFrame starts from
 * the carried press, then replays pointer events and button events in order, so the went-down and
 * went-up flags hold for one frame while the held state lasts. Release prepares what the next
 * BeginFrame will let go.
 */
#include "platform/Input.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Input::BeginFrame() {
    wentDown_ = carryDown_;
    wentUp_ = carryUp_;
    carryDown_ = carryUp_ = false;
    keysDown_ = queuedKeys_;
    queuedKeys_ = 0;
    for (const PointerEvent& e : queued_) {
        position_ = e.position;
        switch (e.kind) {
        case PointerEvent::Kind::DOWN:
            if (!held_) {
                wentDown_ = true;
                pressPosition_ = e.position;
            }
            held_ = true;
            break;
        case PointerEvent::Kind::UP:
            if (held_) wentUp_ = true;
            held_ = false;
            break;
        case PointerEvent::Kind::MOVE:
            break;
        }
    }
    queued_.clear();

    for (ButtonState& s : buttons_)
        s.wentDown = s.wentUp = false;
    // Runs before the queued button events, so presses pushed after Release() count from zero.
    if (releaseButtons_) {
        releaseButtons_ = false;
        for (ButtonState& s : buttons_) {
            if (s.held > 0) s.wentUp = true;
            s.held = 0;
        }
    }
    for (const ButtonEvent& e : queuedButtons_) {
        ButtonState& s = buttons_[Index(e.button)];
        if (e.down) {
            // Counts the keys holding a button: with two keys the count goes 1, 2, 1, 0, and only
            // the first down and the last up are reported.
            if (s.held++ == 0) s.wentDown = true;
        } else if (s.held > 0) {
            // An up without its down (a key held before the window had focus) is ignored.
            if (--s.held == 0) s.wentUp = true;
        }
    }
    queuedButtons_.clear();
}

float Input::GetAxisHorizontal() const {
    float keys = 0.0f;
    if (GetButton(InputButton::LEFT)) keys -= 1.0f;
    if (GetButton(InputButton::RIGHT)) keys += 1.0f;
    // LEFT held with the stick at 0.4 gives -0.6; RIGHT with the same stick gives 1.4, cut to 1.
    return std::clamp(keys + analog_, -1.0f, 1.0f);
}

void Input::SetAnalogHorizontal(float value) {
    analog_ = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void Input::Release() {
    if (held_) queued_.push_back({PointerEvent::Kind::UP, position_});
    queuedButtons_.clear();
    releaseButtons_ = true;
    analog_ = 0.0f;
}

} // namespace engine
