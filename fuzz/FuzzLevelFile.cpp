// A level file through the game's own loader: the input becomes level 0 of a headless game, which
// loads it as on a restart and, when the game accepts it, plays it with a finger held down and
// swiping from side to side until the level ends. Nothing may crash, hang or grow without bound;
// every problem is a warning and the level is refused or trimmed. A level the game accepts must be
// able to end: one whose formation stalls, or runs past its end platform, without the level ending
// is a finding, as a player would be left running for ever.
#include "content/GameContent.h"
#include "core/EventManager.h"
#include "core/GameStatus.h"
#include "core/Level.h"
#include "core/LevelLoader.h"
#include "core/MainGameManager.h"
#include "core/MyGameDataManager.h"
#include "finale/EndPlatformManager.h"
#include "platform/App.h"
#include "platform/Assert.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "player/MainPlayer.h"
#include "ui/LevelComplate.h"
#include "ui/LevelRestart.h"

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
        for (int i = 0; i < 10 && !(MainGameManager::Find() && MainGameManager::Get().level); ++i)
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

/// Hears the two ways a level ends: the level-complete step, and a formation reaching the table empty.
struct EndListener {
    bool ended = false;
    void ComplateLevelFunc(bool) { ended = true; }
    void LevelMergeEndFunc() { ended = true; }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Game& game = TheGame();
    {
        std::ofstream out(game.folder / "level0.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    MyGameDataManager::Get().levelData->level = 0;
    EndListener end;
    EventManager::ComplateLevel.Attach<&EndListener::ComplateLevelFunc>(&end);
    EventManager::LevelMergeEnd.Attach<&EndListener::LevelMergeEndFunc>(&end);
    engine::App& app = *game.app;
    // Through the end panel of the last input when one is up, as a player would: the panel's
    // button also takes it away, where a bare reload would leave it over the track.
    LevelComplate* complete = app.world().FindObjectOfType<LevelComplate>(true);
    LevelRestart* retry = app.world().FindObjectOfType<LevelRestart>(true);
    if (complete && complete->panel && complete->panel->activeSelf())
        complete->NextButton();
    else if (retry && retry->panel && retry->panel->activeSelf())
        retry->ButtonClick();
    else
        EventManager::RestartLevel.Raise();
    if (!MainGameManager::Get().level) std::abort(); // every load ends with a level in place
    const LevelLoader* loader = app.world().FindObjectOfType<LevelLoader>(true);
    const bool accepted = loader && loader->refusedTemplate().empty();
    engine::Input& input = app.input();
    const int w = input.screenWidth(), h = input.screenHeight();
    // The first press that misses every panel starts the run; after a completed level the start
    // upgrades cover part of the screen, so try a few places, as a player would.
    const float pressY[] = {0.62f, 0.75f, 0.45f, 0.3f};
    float heldY = pressY[0];
    for (float y : pressY) {
        heldY = y;
        input.Push({engine::PointerEvent::Kind::DOWN, {w * 0.5f, h * y}});
        app.Frame(1.0f / 60.0f);
        if (GameStatus::LevelStart() || !accepted) break;
        input.Push({engine::PointerEvent::Kind::UP, {w * 0.5f, h * y}});
        app.Frame(1.0f / 60.0f);
    }
    if (accepted && !GameStatus::LevelStart()) {
        std::fprintf(
            stderr,
            "FuzzLevelFile: no press started the run of an accepted level (pause %d end %d merge %d)\n",
            GameStatus::GamePause(), GameStatus::LevelEnd(), GameStatus::MergeArea());
        std::abort();
    }
    // Frames of 1/20 s: the formation, at its fastest, moves less in one than the table's entry edge
    // is deep, so nothing is skipped over. A refused level is not played at all.
    constexpr float kFrame = 0.05f;
    constexpr float kStallSeconds = 40.0f; // longer than the merge and every knock-back
    constexpr int kMaxFrames = 8000;       // beyond this a level that still advances is let go
    const MainPlayer* player = MainGameManager::Get().player.Get();
    const EndPlatformManager* platform =
        accepted ? MainGameManager::Get().level->endPlatformManager.Get() : nullptr;
    float bestZ = player ? player->transform().position().z : 0.0f;
    float sinceProgress = 0.0f;
    int frame = 0;
    for (; frame < (accepted ? kMaxFrames : 6) && !end.ended; ++frame) {
        const float sway = 0.5f + 0.35f * static_cast<float>(((frame / 20) % 3) - 1);
        input.Push({engine::PointerEvent::Kind::MOVE, {w * sway, h * heldY}});
        app.Frame(kFrame);
        if (!accepted || !player) continue;
        const float z = player->transform().position().z;
        if (z > bestZ + 0.05f) {
            bestZ = z;
            sinceProgress = 0.0f;
        } else {
            sinceProgress += kFrame;
        }
        const bool pastEverything = platform && z > platform->transform().position().z + 400.0f;
        if (sinceProgress > kStallSeconds || pastEverything) {
            std::fprintf(stderr,
                         "FuzzLevelFile: an accepted level cannot end: %s at z %.1f after %d frames\n",
                         pastEverything ? "the run went past the end platform" : "the run stalled",
                         static_cast<double>(z), frame);
            std::abort();
        }
    }
    input.Push({engine::PointerEvent::Kind::UP, {w * 0.5f, h * heldY}});
    app.Frame(1.0f / 60.0f);
    if (std::getenv("LR_FUZZ_VERBOSE"))
        std::fprintf(stderr, "FuzzLevelFile: %s, %d frames, %s\n", accepted ? "accepted" : "refused", frame,
                     end.ended ? "ended" : "not ended");
    // The end panel follows the end after a pause; the next input is loaded through it.
    const auto panelUp = [&] {
        return (complete && complete->panel && complete->panel->activeSelf()) ||
               (retry && retry->panel && retry->panel->activeSelf());
    };
    for (int wait = 0; end.ended && wait < 200 && !panelUp(); ++wait)
        app.Frame(kFrame);
    EventManager::ComplateLevel.Detach<&EndListener::ComplateLevelFunc>(&end);
    EventManager::LevelMergeEnd.Detach<&EndListener::LevelMergeEndFunc>(&end);
    if (!MainGameManager::Get().level) std::abort();
    return 0;
}
