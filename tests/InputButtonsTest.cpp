// Keyboard and gamepad buttons as the game reads them: several keys on one button, stray releases,
// a press the interface used, focus loss, and the horizontal axis.
#include "platform/Input.h"

#include <gtest/gtest.h>

using engine::ButtonEvent;
using engine::Input;
using engine::InputButton;

TEST(InputButtons, TwoKeysOnOneButtonHoldItUntilBothAreUp) {
    Input in;
    // Left arrow, then A, both steering left; the arrow comes up first.
    in.Push(ButtonEvent{InputButton::LEFT, true});
    in.BeginFrame();
    EXPECT_TRUE(in.GetButtonDown(InputButton::LEFT));
    in.Push(ButtonEvent{InputButton::LEFT, true});
    in.BeginFrame();
    EXPECT_FALSE(in.GetButtonDown(InputButton::LEFT)) << "a second key on a held button is no new press";
    in.Push(ButtonEvent{InputButton::LEFT, false});
    in.BeginFrame();
    EXPECT_TRUE(in.GetButton(InputButton::LEFT));
    EXPECT_FALSE(in.GetButtonUp(InputButton::LEFT));
    in.Push(ButtonEvent{InputButton::LEFT, false});
    in.BeginFrame();
    EXPECT_FALSE(in.GetButton(InputButton::LEFT));
    EXPECT_TRUE(in.GetButtonUp(InputButton::LEFT));

    // A release whose press went elsewhere (a key held while the window got focus) changes nothing,
    // and does not swallow the next real press.
    in.Push(ButtonEvent{InputButton::RIGHT, false});
    in.BeginFrame();
    EXPECT_FALSE(in.GetButtonUp(InputButton::RIGHT));
    in.Push(ButtonEvent{InputButton::RIGHT, true});
    in.BeginFrame();
    EXPECT_TRUE(in.GetButtonDown(InputButton::RIGHT));
}

TEST(InputButtons, APressAndReleaseInOneFrameAreBothSeenAndAUsedPressIsGone) {
    Input in;
    in.Push(ButtonEvent{InputButton::SUBMIT, true});
    in.Push(ButtonEvent{InputButton::SUBMIT, false});
    in.BeginFrame();
    EXPECT_TRUE(in.GetButtonDown(InputButton::SUBMIT));
    EXPECT_TRUE(in.GetButtonUp(InputButton::SUBMIT));
    in.UseButtonDown(InputButton::SUBMIT);
    EXPECT_FALSE(in.GetButtonDown(InputButton::SUBMIT));
    in.BeginFrame();
    EXPECT_FALSE(in.GetButtonUp(InputButton::SUBMIT)) << "edges last one frame";
}

TEST(InputButtons, FocusLossLetsGoOfEverythingHeld) {
    Input in;
    in.Push(ButtonEvent{InputButton::RIGHT, true});
    in.Push(engine::PointerEvent{engine::PointerEvent::Kind::DOWN, {10, 10}});
    in.SetAnalogHorizontal(0.5f);
    in.BeginFrame();
    ASSERT_EQ(in.GetAxisHorizontal(), 1.0f);
    in.Release();
    in.Push(ButtonEvent{InputButton::PAUSE, true}); // pressed after coming back: still seen
    in.BeginFrame();
    EXPECT_FALSE(in.GetButton(InputButton::RIGHT));
    EXPECT_TRUE(in.GetButtonUp(InputButton::RIGHT));
    EXPECT_FALSE(in.GetMouseButton());
    EXPECT_EQ(in.GetAxisHorizontal(), 0.0f);
    EXPECT_TRUE(in.GetButtonDown(InputButton::PAUSE));
    // The key's own release, arriving late, is ignored.
    in.Push(ButtonEvent{InputButton::RIGHT, false});
    in.BeginFrame();
    EXPECT_FALSE(in.GetButtonUp(InputButton::RIGHT));
}

TEST(InputButtons, TheHorizontalAxisAddsKeysAndStickWithinOne) {
    struct Case {
        bool left, right;
        float stick, axis;
    } cases[] = {
        {false, false, 0.0f, 0.0f}, {true, false, 0.0f, -1.0f},   {false, true, 0.0f, 1.0f},
        {true, true, 0.0f, 0.0f},   {false, false, -0.4f, -0.4f}, {false, true, 0.5f, 1.0f},
        {true, false, 0.5f, -0.5f}, {false, false, 3.0f, 1.0f},   {false, false, NAN, 0.0f},
    };
    for (const Case& c : cases) {
        Input in;
        if (c.left) in.Push(ButtonEvent{InputButton::LEFT, true});
        if (c.right) in.Push(ButtonEvent{InputButton::RIGHT, true});
        in.SetAnalogHorizontal(c.stick);
        in.BeginFrame();
        EXPECT_FLOAT_EQ(in.GetAxisHorizontal(), c.axis) << c.left << c.right << " stick " << c.stick;
    }
}
