#pragma once
// A booted headless game in its own temporary data folder, for the benchmarks that play it.
#include "content/GameContent.h"
#include "core/Level.h"
#include "core/MainGameManager.h"
#include "platform/App.h"
#include "platform/Log.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace bench {

constexpr float kFrame = 1.0f / 60.0f;

struct HeadlessGame {
    std::filesystem::path dir;
    std::unique_ptr<engine::App> app;

    /// Boots with `seed` and runs until the first level has loaded.
    explicit HeadlessGame(uint64_t seed, const char* name) {
        engine::SetInfoEnabled(false);
        std::string pattern = std::string("/tmp/lr-bench-") + name + "-XXXXXX";
        dir = mkdtemp(pattern.data());
        engine::AppConfig config;
        config.headless = true;
        config.seed = seed;
        config.dataDir = dir;
        app = std::make_unique<engine::App>(config);
        BootGame(*app);
        for (int i = 0; i < 10 && !(MainGameManager::ins && MainGameManager::ins->level); ++i)
            app->Frame(kFrame);
    }
    ~HeadlessGame() {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;
};

} // namespace bench
