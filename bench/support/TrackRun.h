#pragma once
// The run of a level written for a benchmark: boot, the first level loaded, a finger down, and the
// formation under way.
#include "content/GameContent.h"
#include "core/MainGameManager.h"
#include "platform/App.h"
#include "platform/Log.h"

#include <filesystem>
#include <memory>

namespace bench {

/// A headless app on the assets under `dir`/assets, keeping its data in `dir`/data.
inline std::unique_ptr<engine::App> TrackApp(const std::filesystem::path& dir) {
    engine::SetInfoEnabled(false);
    engine::AppConfig config;
    config.headless = true;
    config.dataDir = dir / "data";
    auto app = std::make_unique<engine::App>(config);
    app->SetAssetsDir(dir / "assets");
    return app;
}

/// Boots the game in `app` (assets and limits already set), waits for the first level, presses to
/// start the run and plays `warmFrames` frames of 1/60 s.
inline void StartTrackRun(engine::App& app, int warmFrames) {
    BootGame(app);
    for (int i = 0; i < 10 && !(MainGameManager::Find() && MainGameManager::Get().level); ++i)
        app.Frame(1.0f / 60.0f);
    app.input().Push({engine::PointerEvent::Kind::DOWN, glm::vec2(270.0f, 300.0f)});
    for (int i = 0; i < warmFrames; ++i)
        app.Frame(1.0f / 60.0f);
}

} // namespace bench
