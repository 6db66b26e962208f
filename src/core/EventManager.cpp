#include "core/EventManager.h"

size_t EventManager::AttachedHandlerCount() {
    return NextLevel.Count() + RestartLevel.Count() + LevelLoaded.Count() + LevelStart.Count() +
           ChangeDiamondCount.Count() + ChangeMoneyValue.Count() + AddStartPlayer.Count() +
           ChangeStartPlayerValue.Count() + MergeAreaArrival.Count() + AddMergePower.Count() +
           MergeEnd.Count() + PlayerMergeEnd.Count() + ComplateLevel.Count() + LevelMergeEnd.Count() +
           Vibrate.Count() + ChangeSettings.Count() + ShowMoneyAnim.Count();
}
