/*
 * Clicks pass only while the button is interactable, active and enabled; the tint tests disabled
 * first, then pressed, then focused.
 */
#include "platform/ui/Button.h"

#include "platform/GameObject.h"

namespace engine {

void Button::SetInteractable(bool interactable) {
    interactable_ = interactable;
    // Ends a press in progress.
    if (!interactable) pressed_ = false;
}

glm::vec4 Button::currentTint() const {
    if (!interactable_) return disabledColor;
    if (pressed_) return pressedColor;
    return focused_ ? focusedColor : normalColor;
}

void Button::Click() {
    if (!interactable_ || !isActiveAndEnabled()) return;
    onClick.Raise();
}

} // namespace engine
