#pragma once
// Templates of the track's decoration: "Flame" (a torch or brazier with its fire) and "Smoke" (a
// trigger volume that puffs when something lands in it).
#include "platform/App.h"

void RegisterDecorTemplates(engine::App& app);
