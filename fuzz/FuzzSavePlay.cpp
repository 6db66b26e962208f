// A saved game through a whole start-up and a stretch of play: the input is the stored save text,
// a headless game boots from it and the autoplay bot plays a few hundred frames (a level or so),
// through the finale and the panels where the loaded tables and counters are read. Nothing may
// crash, overflow, hang or grow without bound; every damaged value is a warning and a fallback.
#include "app/bot/Autoplay.h"
#include "content/GameContent.h"
#include "core/MainGameManager.h"
#include "core/MyGameDataManager.h"
#include "platform/App.h"
#include "platform/Assert.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int kFrames = 300;
/// Game seconds a frame: 30 s of play in all, enough to reach the end platform of a short level.
constexpr float kFrameTime = 0.1f;

/// The run's scratch folder, removed when the fuzzer exits.
struct Scratch {
    std::filesystem::path folder;
    Scratch() {
        char pattern[] = "/tmp/legion-fuzz-save-XXXXXX";
        if (const char* made = mkdtemp(pattern)) folder = made;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

const std::filesystem::path& Folder() {
    static Scratch scratch;
    return scratch.folder;
}

void Require(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Warnings are the expected answer to most inputs; keep the fuzzer's own output readable.
    if (!std::getenv("LR_FUZZ_VERBOSE")) engine::SetWarningSink([](std::string_view) {});
    engine::SetInfoEnabled(false);
    // A broken contract found by the fuzzer is a finding, also in this optimised build.
    engine::SetAssertHandler([](const engine::AssertFailure& f) {
        engine::PrintAssertFailure(f);
        std::abort();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path dataDir = Folder() / "data";
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    engine::AppConfig config;
    config.headless = true;
    config.seed = 1;
    config.dataDir = dataDir;
    auto app = std::make_unique<engine::App>(config);
    app->Service<engine::PrefsStore>().SetString("GameData (MyGameData)",
                                                 std::string(reinterpret_cast<const char*>(data), size));
    BootGame(*app);
    Autoplay bot(1);
    for (int frame = 0; frame < kFrames; ++frame) {
        bot.Tick(*app);
        app->Frame(kFrameTime);
    }
    Require(MainGameManager::Find() && MainGameManager::Get().level); // the game reached a level and kept one
    const PlayerData& p = *MyGameDataManager::Get().playerData;
    Require(p.startSoliderLevel >= 0 && p.startSoliderLevel <= 15 && p.diamontVal >= 0);
    app->SendAppQuit();
    app.reset();
    return 0;
}
