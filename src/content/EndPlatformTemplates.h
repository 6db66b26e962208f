#pragma once
// The end platform's pieces as levels place them: the platform itself with its high-score marker,
// floor pieces, value blocks with their fragments, the chest platform and the five chest models.
#include "platform/App.h"

void RegisterEndPlatformTemplates(engine::App& app);
