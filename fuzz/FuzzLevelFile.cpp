// A level file through the game's own loader: the input becomes level 0 of a headless game, which
// loads it as on a restart and plays a few frames with a press and a swipe. Nothing may crash, hang
// or grow without bound; every problem is a warning and the level is replaced or trimmed.
#include "content/GameContent.h"
#include "core/EventManager.h"
#include "core/GameStatus.h"
#include "core/MainGameManager.h"
#include "core/MyGameDataManager.h"
#include "platform/App.h"
#include "platform/Assert.h"
#include "platform/Log.h"
#include "platform/Resources.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

struct Game {
    std::filesystem::path folder;
    std::unique_ptr<engine::App> app;

    Game() {
        char pattern[] = "/tmp/legion-fuzz-level-XXXXXX";
        folder = mkdtemp(pattern);
        engine::SetInfoEnabled(false);
        engine::AppConfig config;
        config.headless = true;
        config.dataDir = folder / "data";
        app = std::make_unique<engine::App>(config);
        BootGame(*app);
        for (int i = 0; i < 10 && !(MainGameManager::ins && MainGameManager::ins->level); ++i)
            app->Frame(1.0f / 60.0f);
        // From here on "Levels/levelN" is read from the fuzzer's folder.
        app->Service<engine::Resources>().MapFolder("Levels/", folder);
    }
    ~Game() {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Game& TheGame() {
    static Game game;
    return game;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Warnings are the expected answer to most inputs; keep the fuzzer's own output readable.
    if (!std::getenv("LR_FUZZ_VERBOSE")) engine::SetWarningSink([](std::string_view) {});
    // A broken contract found by the fuzzer is a finding, also in this optimised build.
    engine::SetAssertHandler([](const engine::AssertFailure& f) {
        engine::PrintAssertFailure(f);
        std::abort();
    });
    TheGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Game& game = TheGame();
    {
        std::ofstream out(game.folder / "level0.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    MyGameDataManager::ins->levelData->level = 0;
    EventManager::RestartLevel.Raise();
    engine::App& app = *game.app;
    engine::Input& input = app.input();
    const int w = input.screenWidth(), h = input.screenHeight();
    input.Push({engine::PointerEvent::Kind::DOWN, {w * 0.5f, h * 0.3f}});
    for (int frame = 0; frame < 6; ++frame) {
        input.Push(
            {engine::PointerEvent::Kind::MOVE, {w * (0.3f + 0.1f * static_cast<float>(frame)), h * 0.3f}});
        app.Frame(1.0f / 60.0f);
    }
    input.Push({engine::PointerEvent::Kind::UP, {w * 0.5f, h * 0.3f}});
    app.Frame(1.0f / 60.0f);
    if (!MainGameManager::ins->level) std::abort(); // every load ends with a level in place
    return 0;
}
