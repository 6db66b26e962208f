#pragma once
// The game screen's overlay, as the game scene places it: the top bar (money, level, diamonds,
// settings), the tap-to-play prompt, the start upgrade panel, the merge power table, the floating
// money labels, and the level-complete, retry and settings panels.
#include "platform/World.h"

/// Builds the overlay under `parent`; its components find the game through the usual singletons.
void BuildHud(engine::World& w, engine::Transform& parent);
