/*
 * Keeps a diamond total on screen, animated through a CountUp. Change events and level loads,
 * heard only while enabled, read the total from the game manager and either jump to it or start a
 * count. Update then advances a running count and rewrites the label when it moved.
 */
#include "ui/DiamontUI.h"

#include "core/EventManager.h"
#include "core/GameStatus.h"
#include "core/MainGameManager.h"
#include "platform/App.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <string>

void DiamontUI::OnEnable() {
    EventManager::ChangeDiamondCount.Attach<&DiamontUI::ChangeValueFunc>(this);
    EventManager::LevelLoaded.Attach<&DiamontUI::SetText>(this);
}

void DiamontUI::OnDisable() {
    EventManager::ChangeDiamondCount.Detach<&DiamontUI::ChangeValueFunc>(this);
    EventManager::LevelLoaded.Detach<&DiamontUI::SetText>(this);
}

void DiamontUI::ChangeValueFunc(int val) {
    (void)val;
    if (!MainGameManager::Find()) return;
    const double total = MainGameManager::Get().GetDiamontCount();
    // The level's reward counts up; a purchase or a payout during the run shows at once.
    if (GameStatus::LevelEnd() && total > count_.value())
        count_.Start(total, kCountUpTime);
    else
        count_.Jump(total);
    Show();
}

void DiamontUI::SetText() {
    if (!MainGameManager::Find()) return;
    count_.Jump(MainGameManager::Get().GetDiamontCount());
    Show();
}

void DiamontUI::Update() {
    // Unscaled time keeps the count moving at the same pace when game time is slowed. Halfway
    // through a count from 100 to 200 the ease-out already shows 175.
    if (count_.Step(engine::App::Get().time().unscaledDeltaTime)) Show();
}

void DiamontUI::Show() {
    if (engine::Text* t = moneyText.Get())
        t->SetText(std::to_string(static_cast<long long>(std::llround(count_.value()))));
}
