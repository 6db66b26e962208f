/*
 * Keeps the money label in step with the game manager's total. Events set the target in count_,
 * either at once or as a count-up, and Update steps a running count and redraws through Show.
 */
#include "ui/MoneyUI.h"

#include "core/Converter.h"
#include "core/EventManager.h"
#include "core/GameStatus.h"
#include "core/MainGameManager.h"
#include "platform/App.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <string>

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
    if (!MainGameManager::Find()) return;
    const double total = MainGameManager::Get().GetMoneyCount();
    // The level's reward counts up; a purchase or a payout during the run shows at once.
    if (GameStatus::LevelEnd() && total > count_.value())
        count_.Start(total, kCountUpTime);
    else
        count_.Jump(total);
    Show();
}

void MoneyUI::SetText() {
    if (!MainGameManager::Find()) return;
    // A new level cuts short any count still running.
    count_.Jump(MainGameManager::Get().GetMoneyCount());
    Show();
}

void MoneyUI::Update() {
    // Unscaled time keeps the count moving at its own pace whatever the game's time scale.
    if (count_.Step(engine::App::Get().time().unscaledDeltaTime)) Show();
}

void MoneyUI::Show() {
    // Whole amounts while counting; the exact total once settled.
    const double shown = count_.running() ? std::round(count_.value()) : count_.value();
    if (engine::Text* t = moneyText.Get()) t->SetText(Converter::ToMoney(static_cast<float>(shown)));
}
