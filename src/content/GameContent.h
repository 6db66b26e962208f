#pragma once
// Everything the game is made of that is not code behaviour: templates, scenes and the authored save.
#include "platform/App.h"

/// Number of level files shipped: level0.json, level1.json, ... up to the first gap.
int CountLevelFiles(const engine::App& app);

/// Registers the templates, the level folder and the two scenes (0 boot, 1 game).
void RegisterGameContent(engine::App& app);

/// RegisterGameContent, then opens the boot scene (built at the end of the next frame).
void BootGame(engine::App& app);

/// True once the game found no level that can be played and stopped (the messages said why).
bool NoLevelPlayable(engine::App& app);
