/*
 * Keeps the diamond label equal to the balance in MainGameManager, rewriting it on each count
 * change and level load while enabled.
 */
#include "ui/DiamontUI.h"

#include "core/EventManager.h"
#include "core/MainGameManager.h"
#include "platform/ui/Text.h"

void DiamontUI::OnEnable() {
    EventManager::ChangeDiamondCount.Attach<&DiamontUI::ChangeValueFunc>(this);
    EventManager::LevelLoaded.Attach<&DiamontUI::SetText>(this);
}

void DiamontUI::OnDisable() {
    EventManager::ChangeDiamondCount.Detach<&DiamontUI::ChangeValueFunc>(this);
    EventManager::LevelLoaded.Detach<&DiamontUI::SetText>(this);
}

// The payload is dropped and the balance read again, so both events produce the same text.
void DiamontUI::ChangeValueFunc(int val) {
    (void)val;
    SetText();
}

void DiamontUI::SetText() {
    if (!MainGameManager::ins) return;
    if (engine::Text* t = moneyText.Get())
        t->SetText(std::to_string(MainGameManager::ins->GetDiamontCount()));
}
