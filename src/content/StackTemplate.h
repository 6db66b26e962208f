#pragma once
// The soldier-stack template: what CreateSolider clones and what levels place as free stacks.
#include "platform/App.h"

/// Registers "SoliderStack" (the start and merge stacks; no idle motion) and "FreeStack" (the same,
/// for levels, whose StackMover.moveType the level sets).
void RegisterStackTemplates(engine::App& app);
