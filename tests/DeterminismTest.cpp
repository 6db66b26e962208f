/*
 * Plays level 0 twice with one seed and one scripted finger, then compares the two final state
 * dumps as text. A difference between the runs that reaches the dump makes the test fail.
 */
#include "app/dump/GameStateDump.h"
#include "platform/Backend.h"
#include "platform/HeadlessBackend.h"
#include "support/GameFixture.h"

#include <cmath>

namespace {

/// A run across level 0 with a weaving finger: joins, falls and the camera all take part.
std::string PlayLevelZero(uint64_t seed) {
    TempDir data;
    engine::AppConfig config;
    config.seed = seed;
    config.dataDir = data.path();
    std::string dump;
    {
        engine::App app(config);
        BootGame(app);
        std::vector<engine::ScriptedPointerEvent> script;
        script.push_back({20, {engine::PointerEvent::Kind::DOWN, {270, 400}}});
        // The finger goes down at frame 20 and moves on each frame from 21 to 699. Its x swings
        // from -90 to 630, one full weave taking about 314 frames.
        for (uint64_t f = 21; f < 700; ++f) {
            const float x = 270.0f + 360.0f * std::sin(static_cast<float>(f) * 0.02f);
            script.push_back({f, {engine::PointerEvent::Kind::MOVE, {x, 400}}});
        }
        engine::HeadlessBackend backend;
        backend.SetScript(std::move(script));
        engine::RunMainLoop(app, backend, 700);
        dump = DumpGameState(app).dump();
    }
    return dump;
}

} // namespace

TEST(Determinism, TheSameSeedAndFingerPlayTheSameLevelTwice) {
    engine::SetInfoEnabled(false);
    const std::string first = PlayLevelZero(7);
    const std::string second = PlayLevelZero(7);
    EXPECT_EQ(first, second);
    // Guards against two dumps that agree because they hold nothing.
    EXPECT_NE(first.find("\"roster\""), std::string::npos);
    EXPECT_EQ(EventManager::AttachedHandlerCount(), 0u);
}
