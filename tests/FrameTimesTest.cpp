// --frame-times: a line for every frame, in order, with its time and the phase the level was in, as
// the frame-time figures read them: a phase put wrong would move its frames into another's figures.
#include "app/dump/FrameTimes.h"
#include "app/bot/Autoplay.h"
#include "app/session/PlaySession.h"
#include "platform/HeadlessBackend.h"
#include "support/GameFixture.h"
#include "support/GateChoiceLevel.h"

#include <fstream>
#include <sstream>

namespace {

class FrameTimesRun : public GameFixture {
protected:
    void BootShortLevel() {
        std::filesystem::create_directories(assets.path() / "levels");
        for (int i = 0; i < 2; ++i)
            std::ofstream(assets.path() / "levels" / ("level" + std::to_string(i) + ".json"))
                << kGateChoiceLevel;
        MakeApp(1);
        app->SetAssetsDir(assets.path());
        Boot();
    }
    TempDir assets;
};

TEST_F(FrameTimesRun, EveryFrameOfABotLevelHasALineWithItsTimeAndPhaseInTheLevelsOrder) {
    BootShortLevel();
    engine::HeadlessBackend headless;
    PlaySession session(headless, std::make_unique<Autoplay>(1), -1, nullptr);
    FrameTimes times(session);
    const std::filesystem::path file = data.path() / "frames.txt";
    std::string error;
    ASSERT_TRUE(times.Open(file, error)) << error;
    const uint64_t firstFrame = app->time().frameCount;
    uint64_t frames = 0;
    for (; frames < 20000 && session.tracker().endedLevels() == 0; ++frames)
        ASSERT_TRUE(engine::RunOneFrame(*app, times));
    ASSERT_EQ(session.tracker().endedLevels(), 1) << "the bot did not finish the level";
    // A few frames of the level-complete panel after the level has ended.
    for (int i = 0; i < 30; ++i, ++frames)
        ASSERT_TRUE(engine::RunOneFrame(*app, times));
    session.Finish();
    ASSERT_TRUE(times.Close(error)) << error;

    std::ifstream in(file);
    std::string line;
    std::vector<std::string> order; // each phase as it first comes, and again when it comes back
    uint64_t expected = firstFrame + 1, lines = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        uint64_t frame = 0;
        double ms = -1.0;
        std::string phase, rest;
        ASSERT_TRUE(fields >> frame >> ms >> phase) << "line " << lines << ": " << line;
        EXPECT_FALSE(fields >> rest) << line;
        EXPECT_EQ(frame, expected++) << "a frame without its line, or out of order";
        EXPECT_GE(ms, 0.0) << line;
        EXPECT_LT(ms, 10000.0) << line;
        if (order.empty() || order.back() != phase) order.push_back(phase);
        ++lines;
    }
    EXPECT_EQ(lines, frames);
    EXPECT_EQ(order,
              (std::vector<std::string>{"panels", "running", "merge", "attack", "end_platform", "panels"}));
}

TEST_F(FrameTimesRun, AFileThatCannotBeMadeIsRefusedWithTheReason) {
    BootShortLevel();
    engine::HeadlessBackend headless;
    FrameTimes times(headless);
    std::string error;
    EXPECT_FALSE(times.Open(data.path() / "no-such-folder" / "frames.txt", error));
    EXPECT_FALSE(error.empty());
    // Never opened: the run goes on and Close has nothing to report.
    engine::RunOneFrame(*app, times);
    EXPECT_TRUE(times.Close(error));
}

} // namespace
