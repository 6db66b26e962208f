#pragma once
// A scripted finger for scenario tests: presses, drags and lifts the primary pointer in screen
// pixels (origin bottom left). Each call queues an event that the next frame sees.
#include "platform/App.h"

class Finger {
public:
    explicit Finger(engine::App& app) : app_(app) {}
    void Down(float x, float y) { Push(engine::PointerEvent::Kind::DOWN, x, y); }
    void Move(float x, float y) { Push(engine::PointerEvent::Kind::MOVE, x, y); }
    void Up(float x, float y) { Push(engine::PointerEvent::Kind::UP, x, y); }

private:
    void Push(engine::PointerEvent::Kind kind, float x, float y) { app_.input().Push({kind, {x, y}}); }
    engine::App& app_;
};
