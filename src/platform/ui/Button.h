#pragma once
// A clickable widget. It is clicked when the pointer goes down and comes up over it (over any
// raycast-target graphic of its object or its children, with no other target on top); the click
// listeners then run from the input phase of that frame, before the components' Update.
// Its look follows its state through a tint on its whole tree (its own image and its label):
// normal, pressed while held, highlighted while it has the keyboard focus, and greyed out while not
// interactable. A non-interactable button still
// covers the pointer (IsPointerOverUi is true over it) but never clicks.
#include "platform/Delegate.h"
#include "platform/ui/UiGraphic.h"

namespace engine {

class Button : public Component {
public:
    /// Room for a few listeners from the build, so a panel first shown mid-level attaches for free.
    Button() { onClick.Reserve(4); }

    /// Runs on each click: `button->onClick.Attach<&Foo::ButtonClick>(this)`.
    Delegate<> onClick;

    /// Tint while nothing happens. Default white (no change).
    glm::vec4 normalColor{1.0f};
    /// Tint while the pointer holds it down. Default light grey.
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    /// Tint while not interactable. Default grey at half opacity.
    glm::vec4 disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
    /// Tint while it has the keyboard focus (SUBMIT presses it). Default warm yellow.
    glm::vec4 focusedColor{1.0f, 0.9f, 0.45f, 1.0f};

    bool interactable() const { return interactable_; }
    /// A button that is not interactable ignores clicks and is drawn greyed out.
    void SetInteractable(bool interactable);

    /// True while the pointer went down on this button and has not come up yet.
    bool isPressed() const { return pressed_; }
    /// True while the keyboard focus is on it (UiSystem::SetFocus).
    bool isFocused() const { return focused_; }
    /// The tint the button's tree is drawn with now.
    glm::vec4 currentTint() const;

    /// Runs the click listeners when the button is interactable and active; what the pointer does.
    void Click();

    void Reflect(FieldVisitor& v) override { v.Field("interactable", interactable_); }

protected:
    void OnDisable() override { pressed_ = false; }

private:
    friend class UiSystem;
    bool interactable_ = true;
    bool pressed_ = false;
    bool focused_ = false;
};

} // namespace engine
