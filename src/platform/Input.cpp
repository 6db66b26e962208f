#include "platform/Input.h"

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
            if (!held_) wentDown_ = true;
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
}

void Input::Release() {
    if (held_) queued_.push_back({PointerEvent::Kind::UP, position_});
}

} // namespace engine
