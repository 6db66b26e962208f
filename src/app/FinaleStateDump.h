#pragma once
// The state summary's view of the end of a level and of the overlay: the end platform's blocks and
// chest, the panels shown, the labels, the main buttons' screen positions and the rewards paid.
#include "platform/App.h"
#include "platform/Json.h"

engine::Json DumpFinale(engine::App& app);
engine::Json DumpInterface(engine::App& app);
