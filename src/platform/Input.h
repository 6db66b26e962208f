#pragma once
// The primary pointer (mouse or first touch) as the game sees it within one frame.
// Backends queue raw events; BeginFrame applies them, so a press and a release inside one frame are
// both seen. Positions are screen pixels with the origin at the bottom left.
#include <glm/glm.hpp>
#include <vector>

namespace engine {

struct PointerEvent {
    enum class Kind { DOWN, MOVE, UP } kind;
    glm::vec2 position;
};

class Input {
public:
    /// Went down during this frame.
    bool GetMouseButtonDown(int button = 0) const { return button == 0 && wentDown_; }
    /// Held at the end of this frame's events.
    bool GetMouseButton(int button = 0) const { return button == 0 && held_; }
    /// Went up during this frame.
    bool GetMouseButtonUp(int button = 0) const { return button == 0 && wentUp_; }
    glm::vec2 mousePosition() const { return position_; }

    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    void SetScreenSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

    /// Queues an event for the next BeginFrame.
    void Push(const PointerEvent& e) { queued_.push_back(e); }
    /// Applies the queued events: the start of the input phase of a frame.
    void BeginFrame();
    /// The next BeginFrame reports this frame's press and release again (then the next frame's
    /// events): for a scene that replaced the one which saw them.
    void CarryOverPress() {
        carryDown_ = wentDown_;
        carryUp_ = wentUp_;
    }
    /// Forgets the pointer (after focus loss, so a release outside the window is not missed forever).
    void Release();

private:
    std::vector<PointerEvent> queued_;
    glm::vec2 position_{0.0f};
    bool wentDown_ = false, held_ = false, wentUp_ = false;
    bool carryDown_ = false, carryUp_ = false;
    int width_ = 540, height_ = 960;
};

} // namespace engine
