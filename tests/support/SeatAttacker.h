#pragma once
// The merge table's ending without the table: a stack of `tier` seated on the player, the run going
// again and the soldier shooting. Shared by the combat tests and the combat benchmark, so both fight
// with the attacker the game itself would seat.
#include "core/EventManager.h"
#include "core/GameStatus.h"
#include "core/MainGameManager.h"
#include "platform/GameObject.h"
#include "player/MainPlayer.h"
#include "player/SwaypeController.h"
#include "soldiers/SoliderStack.h"

#include <glm/glm.hpp>

inline SoliderStack& SeatAttacker(int tier) {
    if (!GameStatus::LevelStart()) EventManager::LevelStart.Raise();
    GameStatus::MergeArea(true);
    EventManager::MergeAreaArrival.Raise();
    MainPlayer& player = *MainGameManager::Get().player;
    SoliderStack& s = *MainGameManager::Get().CreateSolider()->GetComponent<SoliderStack>();
    s.MergeAddLevel(tier);
    s.transform().SetParent(&player.swaypeController->atacker->transform());
    s.transform().SetLocalPosition(glm::vec3(0.0f));
    player.SetAtackerSolider(&s);
    EventManager::MergeEnd.Raise();
    EventManager::PlayerMergeEnd.Raise();
    s.StartAtack();
    GameStatus::MergeArea(false);
    return s;
}
