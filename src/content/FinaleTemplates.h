#pragma once
// The merge table and the end platform's anchor, as levels place them.
#include "platform/App.h"

void RegisterFinaleTemplates(engine::App& app);
