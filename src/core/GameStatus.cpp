/*
 * Defines the four run flags; the reset repeats their starting values, so the two must be changed
 * together.
 */
#include "core/GameStatus.h"

bool GameStatus::isPause = true;
bool GameStatus::isLevelStart = false;
bool GameStatus::isMergeArea = false;
bool GameStatus::isLevelEnd = false;

void GameStatus::ResetForNewProcess() {
    isPause = true;
    isLevelStart = false;
    isMergeArea = false;
    isLevelEnd = false;
}
