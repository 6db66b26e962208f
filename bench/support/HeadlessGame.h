#pragma once
// A booted headless game in its own temporary data folder, for the benchmarks that play it.
#include "content/GameContent.h"
#include "core/Level.h"
#include "core/MainGameManager.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <memory>

namespace bench {

constexpr float kFrame = 1.0f / 60.0f;

struct HeadlessGame {
    TempDir data; // removed after the app is gone: members are destroyed in reverse order
    std::unique_ptr<engine::App> app;

    /// Boots with `seed` and runs until the first level has loaded.
    explicit HeadlessGame(uint64_t seed) {
        engine::SetInfoEnabled(false);
        // The levels of the sources this build is from, from any build folder (CMakeLists.txt passes
        // their folder; the game's own search finds them only from a build folder inside the sources).
        setenv("LR_ASSETS_DIR", LR_SOURCE_ASSETS_DIR, 0);
        engine::AppConfig config;
        config.headless = true;
        config.seed = seed;
        config.dataDir = data.path();
        app = std::make_unique<engine::App>(config);
        BootGame(*app);
        for (int i = 0; i < 10 && !(MainGameManager::Find() && MainGameManager::Get().level); ++i)
            app->Frame(kFrame);
    }
};

} // namespace bench
