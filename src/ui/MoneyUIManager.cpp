/*
 * Answers each ShowMoneyAnim event with one label from a fixed list, using the active flag as its
 * busy mark.
 */
#include "ui/MoneyUIManager.h"

#include "core/EventManager.h"
#include "platform/GameObject.h"
#include "ui/MoneyGameUI.h"

void MoneyUIManager::OnEnable() {
    EventManager::ShowMoneyAnim.Attach<&MoneyUIManager::ShowMoneyAnimFunc>(this);
}

void MoneyUIManager::OnDisable() {
    EventManager::ShowMoneyAnim.Detach<&MoneyUIManager::ShowMoneyAnimFunc>(this);
}

void MoneyUIManager::ShowMoneyAnimFunc(float val) {
    // Counted before the search, so a payout that finds no idle label still counts.
    ++payouts_;
    for (const auto& ref : moneys) {
        MoneyGameUI* label = ref.Get();
        // An active label is still rising; MoneyGameUI deactivates it when its tween completes.
        if (!label || label->gameObject().activeSelf()) continue;
        label->gameObject().SetActive(true);
        label->SetMoney(val);
        return;
    }
}
