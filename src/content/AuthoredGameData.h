#pragma once
// The save object as the game ships it: a new game's values and the tuning tables.
#include "core/MyGameData.h"

#include <memory>

/// A fresh authored save object named "GameData", with `totalLevel` level templates.
std::shared_ptr<MyGameData> MakeAuthoredGameData(int totalLevel);
