#pragma once
// The player's input as the game sees it within one frame: the primary pointer (mouse or first
// touch) and the buttons of the keyboard and the gamepad.
// Backends queue raw events; BeginFrame applies them, so a press and a release inside one frame are
// both seen. Positions are screen pixels with the origin at the bottom left.
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

/// Keys the game and its tools may listen to (the function keys; the game itself is played by touch).
enum class Key : uint8_t { F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, COUNT };

struct PointerEvent {
    enum class Kind { DOWN, MOVE, UP } kind;
    glm::vec2 position;
};

/// Buttons by what they do, whichever key or pad button the backend maps to them.
enum class InputButton {
    LEFT,   ///< steer left (also the horizontal axis)
    RIGHT,  ///< steer right
    UP,     ///< focus the previous button
    DOWN,   ///< focus the next button
    SUBMIT, ///< a tap: press the focused button, or act as a press
    PAUSE,  ///< open or close the pause
    COUNT
};

struct ButtonEvent {
    InputButton button;
    bool down;
};

class Input {
public:
    /// Went down during this frame and nobody has used the press yet.
    bool GetMouseButtonDown(int button = 0) const { return button == 0 && wentDown_; }
    /// Held at the end of this frame's events.
    bool GetMouseButton(int button = 0) const { return button == 0 && held_; }
    /// Went up during this frame.
    bool GetMouseButtonUp(int button = 0) const { return button == 0 && wentUp_; }
    glm::vec2 mousePosition() const { return position_; }
    /// Where this frame's press went down (the pointer may have moved on, or come up, since).
    glm::vec2 pressPosition() const { return pressPosition_; }
    /// Marks this frame's press as handled, so later readers in the frame do not act on it: a press
    /// that lands on a widget is the widget's, however soon it comes up. The release is still seen.
    void UseMouseButtonDown() { wentDown_ = false; }
    /// Went down during this frame (key repeat does not count).
    bool GetKeyDown(Key key) const { return key < Key::COUNT && (keysDown_ >> static_cast<int>(key) & 1u); }
    /// Queues a key press for the next BeginFrame.
    void PushKey(Key key) {
        if (key < Key::COUNT) queuedKeys_ |= 1u << static_cast<int>(key);
    }

    /// Went down during this frame and nobody has used the press yet.
    bool GetButtonDown(InputButton b) const { return buttons_[Index(b)].wentDown; }
    /// Held at the end of this frame's events (by any of the keys or pad buttons mapped to it).
    bool GetButton(InputButton b) const { return buttons_[Index(b)].held > 0; }
    bool GetButtonUp(InputButton b) const { return buttons_[Index(b)].wentUp; }
    /// Marks this frame's press as handled, so later readers in the frame do not act on it again
    /// (the UI presses a focused button; the game then must not take the same key as a tap).
    void UseButtonDown(InputButton b) { buttons_[Index(b)].wentDown = false; }
    /// -1 (full left) to 1 (full right): the LEFT and RIGHT buttons and the analog stick together.
    float GetAxisHorizontal() const;
    /// The analog stick's horizontal position, -1..1, dead zone already applied.
    void SetAnalogHorizontal(float value);

    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    void SetScreenSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

    /// Queues an event for the next BeginFrame.
    void Push(const PointerEvent& e) { queued_.push_back(e); }
    /// Events queued for the next BeginFrame, oldest first (what a recorder writes down).
    const std::vector<PointerEvent>& pending() const { return queued_; }
    /// Queues a button event; each key or pad button mapped to a button sends its own downs and ups.
    void Push(const ButtonEvent& e) { queuedButtons_.push_back(e); }
    /// Applies the queued events: the start of the input phase of a frame.
    void BeginFrame();
    /// The next BeginFrame reports this frame's press and release again (then the next frame's
    /// events): for a scene that replaced the one which saw them.
    void CarryOverPress() {
        carryDown_ = wentDown_;
        carryUp_ = wentUp_;
    }
    /// Forgets the pointer, the held buttons and the stick (after focus loss, so a release outside the
    /// window is not missed forever).
    void Release();

private:
    struct ButtonState {
        int held = 0; // keys and pad buttons holding it
        bool wentDown = false, wentUp = false;
    };
    static size_t Index(InputButton b) { return static_cast<size_t>(b); }

    std::vector<PointerEvent> queued_;
    uint32_t queuedKeys_ = 0, keysDown_ = 0;
    std::vector<ButtonEvent> queuedButtons_;
    std::array<ButtonState, static_cast<size_t>(InputButton::COUNT)> buttons_{};
    bool releaseButtons_ = false;
    float analog_ = 0.0f;
    glm::vec2 position_{0.0f};
    glm::vec2 pressPosition_{0.0f};
    bool wentDown_ = false, held_ = false, wentUp_ = false;
    bool carryDown_ = false, carryUp_ = false;
    int width_ = 540, height_ = 960;
};

} // namespace engine
