/*
 * Redraws the money label from MainGameManager's total when money changes or a level has loaded.
 * Both events end in SetText, which reads the total afresh, so the order in which they arrive does
 * not matter.
 */
#include "ui/MoneyUI.h"

#include "core/Converter.h"
#include "core/EventManager.h"
#include "core/MainGameManager.h"
#include "platform/ui/Text.h"

void MoneyUI::OnEnable() {
    EventManager::ChangeMoneyValue.Attach<&MoneyUI::ChangeMoneyValueFunc>(this);
    EventManager::LevelLoaded.Attach<&MoneyUI::SetText>(this);
}

void MoneyUI::OnDisable() {
    EventManager::ChangeMoneyValue.Detach<&MoneyUI::ChangeMoneyValueFunc>(this);
    EventManager::LevelLoaded.Detach<&MoneyUI::SetText>(this);
}

void MoneyUI::ChangeMoneyValueFunc(float val) {
    (void)val;
    SetText();
}

void MoneyUI::SetText() {
    // Without a manager the label keeps its last text.
    if (!MainGameManager::ins) return;
    if (engine::Text* t = moneyText.Get())
        t->SetText(Converter::ToMoney(MainGameManager::ins->GetMoneyCount()));
}
