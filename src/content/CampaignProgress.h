#pragma once
// What a careful player holds on reaching a level from a new game: the money, diamonds, upgrades
// and chests it has by then. Balance trials start a level from here, so that a level is judged with
// the upgrades a player really brings to it rather than with a new game's empty hands.
#include "core/MyGameData.h"

struct CampaignProgress {
    float money = 0;
    int diamonds = 0;
    int startTierSteps = 0; ///< start-tier purchases; every ten raise the start tier by one
    int fireRateLevel = 0;
    int fireRangeLevel = 0;
    int inComeLevel = 0;
    int chestsOpened = 0;
};

/// The progress after `levelsCompleted` levels (0: a new game). Past the measured levels it grows on
/// at the pace of the last ones.
CampaignProgress SkilledProgressAt(int levelsCompleted);

/// Makes `data` a new game that has completed `levelsCompleted` levels with that progress; the level
/// to play next is the one after them, wrapping over `data.levelData.totalLevel` templates.
void PlaceAtLevel(MyGameData& data, int levelsCompleted);
