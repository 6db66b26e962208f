/*
 * Sells one upgrade level for diamonds, with the subclasses choosing the PlayerData field through
 * UpgradeLevel. Label, price and purchase all work from that field, and a change of the diamond
 * balance brings every enabled button back through LoadButton.
 */
#include "ui/LevelEndUpgradeButton.h"

#include "core/EventManager.h"
#include "core/MainGameManager.h"
#include "core/MyGameDataManager.h"
#include "platform/ui/Text.h"

void LevelEndUpgradeButton::OnEnable() {
    EventManager::ChangeDiamondCount.Attach<&LevelEndUpgradeButton::LoadButton>(this);
    LoadButton(0);
}

void LevelEndUpgradeButton::OnDisable() {
    EventManager::ChangeDiamondCount.Detach<&LevelEndUpgradeButton::LoadButton>(this);
}

void LevelEndUpgradeButton::LoadButton(int diamontCount) {
    (void)diamontCount;
    // OnEnable also comes through here, possibly before either manager exists; the labels then
    // wait for the next balance change.
    if (!MyGameDataManager::Find() || !MainGameManager::Find()) return;
    const int next = UpgradeLevel(*MyGameDataManager::Get().playerData) + 1;
    if (engine::Text* t = levelValueText.Get()) t->SetText("Level " + std::to_string(next));
    if (engine::Text* t = priceValueText.Get()) t->SetText(std::to_string(next));
    SetStatus(MainGameManager::Get().GetDiamontCount() >= next);
}

void LevelEndUpgradeButton::ButtonClik() {
    MainGameManager& gm = MainGameManager::Get();
    int& level = UpgradeLevel(*MyGameDataManager::Get().playerData);
    const int price = level + 1;
    if (gm.GetDiamontCount() < price) return;
    // Raised through the reference before the diamonds go, so the refresh that follows the payment
    // shows the new level. With 5 diamonds at level 2, the price is 3, 2 remain and the next costs
    // 4.
    ++level;
    gm.DecDiamont(price);
    SavePurchase();
}

int& LevelEndFireRate::UpgradeLevel(PlayerData& data) const {
    return data.fireRateLevel;
}
int& LevelEndRangeButton::UpgradeLevel(PlayerData& data) const {
    return data.fireRangeLevel;
}
// Each income level adds 25 to the money LevelComplate pays for an ending without a chest.
int& LevelEndIncome::UpgradeLevel(PlayerData& data) const {
    return data.inComeLevel;
}
