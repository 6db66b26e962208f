#pragma once
// A headless game for scenario tests: boots through the boot scene into the game scene with its
// own data folder, and steps frames of 1/60 s.
#include "content/GameContent.h"
#include "core/EventManager.h"
#include "core/GameLoader.h"
#include "core/GameStatus.h"
#include "core/MainGameManager.h"
#include "core/MyGameDataManager.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "soldiers/PoolManager.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetInfoEnabled(false);
        GameLoader::ResetProcessState();
    }
    void TearDown() override {
        app.reset();
        // Every component detaches what it attached, so a finished game leaves the bus empty. Handlers
        // left behind point at freed components; they go, so only this test fails over them.
        EXPECT_EQ(EventManager::AttachedHandlerList(), "") << "handlers left attached by a finished game";
        if (EventManager::AttachedHandlerCount() != 0) EventManager::DetachAll();
    }

    /// Makes the App (seeded, headless, in this test's data folder) without booting.
    engine::App& MakeApp(uint64_t seed = 1) {
        engine::AppConfig config;
        config.headless = true;
        config.seed = seed;
        config.dataDir = data.path();
        app = std::make_unique<engine::App>(config);
        return *app;
    }

    /// Boots and runs until the first level has loaded (at most a few frames).
    void Boot() {
        if (!app) MakeApp();
        BootGame(*app);
        for (int i = 0; i < 10 && !levelReady(); ++i)
            Frame();
        ASSERT_TRUE(levelReady()) << "the game did not reach its first level";
        // The pools fill a few copies a frame after a load; scenarios start from full ones.
        MainGameManager::Get().FinishStackPool();
        if (PoolManager* pools = PoolManager::Find()) pools->Warm();
    }
    bool poolsFilling() const {
        return MainGameManager::Get().MissingPooledStacks() > 0 ||
               (PoolManager::Find() && PoolManager::Get().Warming());
    }
    /// Runs frames until the pools have filled after a load, as the game does; false if they never do.
    bool SettlePools(int maxFrames = 120) {
        for (int i = 0; i < maxFrames && poolsFilling(); ++i)
            Frame();
        return !poolsFilling();
    }
    bool levelReady() const { return MainGameManager::Find() && MainGameManager::Get().level; }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i)
            app->Frame(1.0f / 60.0f);
    }

    engine::PrefsStore& store() { return app->Service<engine::PrefsStore>(); }
    MyGameData& save() { return *MyGameDataManager::Get().gameData; }

    TempDir data;
    std::unique_ptr<engine::App> app;
};
