/*
 * Eases the object's scale towards a pressed or resting size every frame, and plays a sound on
 * each click.
 */
#include "ui/ButtonFeel.h"

#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"

#include <algorithm>

void ButtonFeel::Start() {
    button_ = gameObject().GetComponent<engine::Button>();
    if (engine::Button* b = button_.Get()) b->onClick.Attach<&ButtonFeel::Clicked>(this);
}

void ButtonFeel::Clicked() {
    PlaySfx(clickSound);
}

void ButtonFeel::LateUpdate() {
    const engine::Button* b = button_.Get();
    const float target = b && b->isPressed() && b->interactable() ? pressedScale : 1.0f;
    const float now = transform().localScale().x;
    // Quick but not instant, so the press reads as a squish rather than a jump.
    const float step = std::min(1.0f, engine::DeltaTime() * 25.0f);
    // Covers a share of the remaining gap: at 0.02 s the share is 0.5, so 1.0 goes to 0.965, then
    // 0.9475. Capping it at 1 prevents overshoot on long frames.
    const float next = now + (target - now) * step;
    if (next != now) transform().SetLocalScale(glm::vec3(next, next, 1.0f));
}

void ButtonFeel::OnDisable() {
    transform().SetLocalScale(glm::vec3(1.0f));
}
