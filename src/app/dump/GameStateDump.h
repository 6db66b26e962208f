#pragma once
// A JSON summary of the running game for bots, tests and --state-out: the clock, the phase flags,
// the save records that change during play, and what is loaded.
#include "platform/App.h"
#include "platform/Json.h"

engine::Json DumpGameState(engine::App& app);
