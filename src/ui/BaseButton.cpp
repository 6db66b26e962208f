/*
 * Subscribes to the platform button's click at start and forwards each click to the purchase that
 * the derived class implements.
 */
#include "ui/BaseButton.h"

#include "core/MyGameDataManager.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"

void BaseButton::Start() {
    button = gameObject().GetComponent<engine::Button>();
    if (engine::Button* b = button.Get()) b->onClick.Attach<&BaseButton::Clicked>(this);
}

void BaseButton::SetStatus(bool status) {
    // Looks the component up itself, so the status can be set even before Start has run.
    button = gameObject().GetComponent<engine::Button>();
    if (engine::Button* b = button.Get()) b->SetInteractable(status);
}

bool BaseButton::isInteractable() const {
    const engine::Button* b = gameObject().GetComponent<engine::Button>();
    return b && b->interactable();
}

void BaseButton::SavePurchase() {
    if (MyGameDataManager* data = MyGameDataManager::Find()) data->SaveNow();
}
