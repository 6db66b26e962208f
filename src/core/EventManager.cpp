/*
 * Goes through every event of the bus twice, once to total the handlers and once to reserve room
 * for them. A new event has to be added to both lists by hand.
 */
#include "core/EventManager.h"

size_t EventManager::AttachedHandlerCount() {
    return NextLevel.Count() + RestartLevel.Count() + LevelLoaded.Count() + LevelStart.Count() +
           ChangeDiamondCount.Count() + ChangeMoneyValue.Count() + AddStartPlayer.Count() +
           ChangeStartPlayerValue.Count() + MergeAreaArrival.Count() + AddMergePower.Count() +
           MergeEnd.Count() + PlayerMergeEnd.Count() + ComplateLevel.Count() + LevelMergeEnd.Count() +
           Vibrate.Count() + ChangeSettings.Count() + ShowMoneyAnim.Count();
}

void EventManager::ReserveHandlers() {
    constexpr size_t kRoom = 32;
    // The events carry different argument types, so a generic lambda takes them as a pack and the
    // fold reserves each one in turn.
    auto reserve = [](auto&... events) { (events.Reserve(kRoom), ...); };
    reserve(NextLevel, RestartLevel, LevelLoaded, LevelStart, ChangeDiamondCount, ChangeMoneyValue,
            AddStartPlayer, ChangeStartPlayerValue, MergeAreaArrival, AddMergePower, MergeEnd, PlayerMergeEnd,
            ComplateLevel, LevelMergeEnd, Vibrate, ChangeSettings, ShowMoneyAnim);
}
