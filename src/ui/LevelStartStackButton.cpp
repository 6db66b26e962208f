/*
 * Sells extra start stacks at a price that climbs with addCount, which lasts for one showing,
 * while the number bought goes into the save. MostSold replays the same prices and limits without
 * buying, so a change to either must be made in both places.
 */
#include "ui/LevelStartStackButton.h"

#include "core/EventManager.h"
#include "core/MainGameManager.h"
#include "core/MyGameDataManager.h"
#include "platform/NumberFormat.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Text.h"

void LevelStartStackButton::OnEnable() {
    // Only the price starts again; boughtStartStacks keeps its count.
    addCount = 1;
    EventManager::ChangeMoneyValue.Attach<&LevelStartStackButton::ChangeMoneyValueFunc>(this);
    SetText();
}

void LevelStartStackButton::OnDisable() {
    EventManager::ChangeMoneyValue.Detach<&LevelStartStackButton::ChangeMoneyValueFunc>(this);
}

int LevelStartStackButton::MostSold(float money, int alreadyBought) {
    int sold = 0;
    float price = 100.0f;
    // Stacks already waiting take up room but do not raise the price: with 650 in hand, 100, 200
    // and 300 are paid, the 50 left is short of 400, and the result is 3.
    while (sold < kAddCap - 1 && alreadyBought + sold < PlayerData::kMaxBoughtStartStacks && money >= price) {
        money -= price;
        price += 100.0f;
        ++sold;
    }
    return sold;
}

float LevelStartStackButton::GetUpgradeVal() const {
    return static_cast<float>(addCount) * 100.0f;
}

void LevelStartStackButton::ChangeMoneyValueFunc(float val) {
    const PlayerData* data = MyGameDataManager::Find() ? MyGameDataManager::Get().playerData : nullptr;
    // With no manager to ask, room is assumed and the money and the price step decide alone.
    const bool roomLeft = !data || data->boughtStartStacks < PlayerData::kMaxBoughtStartStacks;
    SetStatus(val >= GetUpgradeVal() && addCount < kAddCap && roomLeft);
    SetText();
}

void LevelStartStackButton::SetText() {
    if (engine::Text* t = priceValeu.Get()) t->SetText(engine::FormatGeneral(GetUpgradeVal()));
}

void LevelStartStackButton::Initalize() {
    ChangeMoneyValueFunc(MainGameManager::Get().GetMoneyCount());
}

void LevelStartStackButton::ButtonClik() {
    MainGameManager& gm = MainGameManager::Get();
    // Taken before addCount rises, since GetUpgradeVal would then return the next, dearer price.
    const float price = GetUpgradeVal();
    if (gm.GetMoneyCount() < price) return;
    ++addCount;
    // Counted before the money changes, so its handlers (this button's cap among them) see it.
    ++MyGameDataManager::Get().playerData->boughtStartStacks;
    gm.DecMoney(price);
    EventManager::AddStartPlayer.Raise();
    PlaySfx(hitSound);
    SavePurchase();
}
