/*
 * Sells the steps towards a higher start tier. The saved tier and step index alone set the price,
 * slider and label, so each purchase changes them first and then redraws. Initalize brings the
 * button up to date when the start panel shows, and money changes afterwards only switch whether
 * it can be pressed.
 */
#include "ui/LevelStartSoliderLevel.h"

#include "core/EventManager.h"
#include "core/MainGameManager.h"
#include "core/MyGameDataManager.h"
#include "platform/NumberFormat.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void LevelStartSoliderLevel::OnEnable() {
    EventManager::ChangeMoneyValue.Attach<&LevelStartSoliderLevel::ChangeMoneyValueFunc>(this);
}

void LevelStartSoliderLevel::OnDisable() {
    EventManager::ChangeMoneyValue.Detach<&LevelStartSoliderLevel::ChangeMoneyValueFunc>(this);
}

// Both arguments count from 0: tier 2, step 3 costs 3 x 100 x 4 = 1200. The ten steps of tier 0
// cost 100 to 1000, 5500 together.
float LevelStartSoliderLevel::GetUpgradeVal(int level, int index) {
    return static_cast<float>(level + 1) * 100.0f * static_cast<float>(index + 1);
}

void LevelStartSoliderLevel::ChangeMoneyValueFunc(float val) {
    const PlayerData& p = *MyGameDataManager::Get().playerData;
    SetStatus(p.startSoliderLevel < kTierCap &&
              val >= GetUpgradeVal(p.startSoliderLevel, p.startSoliderLevelIndex));
}

void LevelStartSoliderLevel::SetText(const PlayerData& data) {
    if (engine::Image* i = sliderImage.Get())
        i->SetFillAmount(static_cast<float>(data.startSoliderLevelIndex) / static_cast<float>(kStepsPerTier));
    if (engine::Text* t = moneyValue.Get())
        t->SetText(engine::FormatGeneral(GetUpgradeVal(data.startSoliderLevel, data.startSoliderLevelIndex)));
    if (engine::Text* t = levelValueText.Get())
        t->SetText(std::to_string(data.startSoliderLevelIndex) + "/" + std::to_string(kStepsPerTier));
}

void LevelStartSoliderLevel::Initalize() {
    ChangeMoneyValueFunc(MainGameManager::Get().GetMoneyCount());
    SetText(*MyGameDataManager::Get().playerData);
}

void LevelStartSoliderLevel::ButtonClik() {
    MainGameManager& gm = MainGameManager::Get();
    PlayerData& p = *MyGameDataManager::Get().playerData;
    const float price = GetUpgradeVal(p.startSoliderLevel, p.startSoliderLevelIndex);
    if (gm.GetMoneyCount() < price) return;
    gm.DecMoney(price);
    ++p.startSoliderLevelIndex;
    // The tenth step wraps the index to 0, so the label goes from 9/10 to 0/10 and never shows
    // 10/10. The event comes after both fields are set, so its handlers read the new tier.
    if (p.startSoliderLevelIndex >= kStepsPerTier) {
        ++p.startSoliderLevel;
        p.startSoliderLevelIndex = 0;
        EventManager::ChangeStartPlayerValue.Raise();
    }
    // Handlers of the payment ran while the index was still the old one, so the check is repeated
    // at the new price: 250 less 100 leaves 150, short of the second step's 200.
    ChangeMoneyValueFunc(gm.GetMoneyCount());
    SetText(p);
    PlaySfx(hitSound);
    SavePurchase();
}
