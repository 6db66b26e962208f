// A save past the authored levels plays made levels: they load through the level loader like a file,
// the save moves on as usual, a candidate the loader refuses gives way to the next, and another game
// process makes the very same level.
#include "content/LevelGenerator.h"
#include "core/Level.h"
#include "core/LevelLoader.h"
#include "platform/Json.h"
#include "support/GameFixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

const char* kSaveKey = "GameData (MyGameData)";

class GeneratedLevelPlay : public GameFixture {
protected:
    /// A save that has completed `realLevel` levels, its template number wrapped as the game keeps it.
    void SaveAt(int realLevel) {
        MakeApp();
        const int level = realLevel % 12;
        store().SetString(kSaveKey, R"({"levelData": {"level": )" + std::to_string(level) +
                                        R"(, "realLevel": )" + std::to_string(realLevel) + "}}");
    }
    LevelLoader& loader() { return *app->world().FindObjectOfType<LevelLoader>(); }
    uint64_t ExpectedHash(int number) { return TrackHash(MakeLevel(number)->doc); }
};

TEST_F(GeneratedLevelPlay, ASavePastTheAuthoredLevelsPlaysMadeLevelsAndSavesAsUsual) {
    SaveAt(20);
    Boot();
    EXPECT_EQ(loader().loadedTemplate(), "Generated/level20");
    EXPECT_STREQ(loader().levelSource(), "generated");
    EXPECT_EQ(loader().trackHash(), ExpectedHash(20));
    Level* level = MainGameManager::Get().level.Get();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(LevelLoader::WhyUnplayable(*level), "");

    EventManager::ComplateLevel.Raise(true);
    Frame(3);
    EXPECT_EQ(save().levelData.realLevel, 21);
    EXPECT_EQ(save().levelData.level, 9);
    const engine::Json stored = engine::Json::parse(store().GetString(kSaveKey).value_or("{}"));
    EXPECT_EQ(stored["levelData"]["realLevel"], 21);
    EXPECT_EQ(stored["levelData"]["level"], 9);

    EventManager::NextLevel.Raise();
    Frame();
    EXPECT_EQ(loader().loadedTemplate(), "Generated/level21");
    EXPECT_EQ(loader().trackHash(), ExpectedHash(21));
    EXPECT_NE(ExpectedHash(21), ExpectedHash(20));
    // A retry plays the same made level again.
    EventManager::RestartLevel.Raise();
    EXPECT_EQ(loader().loadedTemplate(), "Generated/level21");
    EXPECT_EQ(loader().trackHash(), ExpectedHash(21));
    EXPECT_EQ(save().levelData.realLevel, 21);
}

TEST_F(GeneratedLevelPlay, TheLastAuthoredLevelIsStillAFileAndTheNextIsMade) {
    SaveAt(11);
    Boot();
    EXPECT_EQ(loader().loadedTemplate(), "Levels/level11");
    EXPECT_STREQ(loader().levelSource(), "file");
    EventManager::ComplateLevel.Raise(true);
    Frame(3);
    EventManager::NextLevel.Raise();
    EXPECT_EQ(save().levelData.level, 0); // the template number wraps as it always has
    EXPECT_EQ(loader().loadedTemplate(), "Generated/level12");
}

TEST_F(GeneratedLevelPlay, ACandidateTheLoaderRefusesGivesWayToTheNext) {
    SaveAt(15);
    Boot();
    std::vector<int> asked;
    loader().levelMaker = [&](int number, int from) -> std::optional<LevelLoader::MadeLevel> {
        asked.push_back(from);
        if (from > 0) return MakeGeneratedLevel(number, from);
        // Passes no trial: a floor and nothing to end the run.
        LevelLoader::MadeLevel broken;
        broken.doc = {{"objects", engine::Json::array({{{"template", "Floor"}, {"position", {0, 0, 0}}}})}};
        return broken;
    };
    const int refusedBefore = loader().refusedLoads();
    testing::internal::CaptureStderr();
    EventManager::RestartLevel.Raise();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(asked, (std::vector<int>{0, 1}));
    EXPECT_GE(loader().madeCandidate(), 1);
    EXPECT_EQ(loader().trackHash(), TrackHash(MakeLevel(15, 1)->doc));
    EXPECT_NE(err.find("Generated/level15, candidate 0"), std::string::npos) << err;
    EXPECT_NE(err.find("merge table"), std::string::npos) << err;
    EXPECT_EQ(loader().refusedLoads(), refusedBefore); // the level itself was played

    // With no candidate left the save's level file is played in its place, and says so.
    loader().levelMaker = [](int, int) { return std::optional<LevelLoader::MadeLevel>(); };
    testing::internal::CaptureStderr();
    EventManager::RestartLevel.Raise();
    const std::string none = testing::internal::GetCapturedStderr();
    EXPECT_EQ(loader().loadedTemplate(), "Levels/level" + std::to_string(save().levelData.level));
    EXPECT_NE(none.find("no candidate"), std::string::npos) << none;
}

/// Runs the game headless for a few frames on this test's data folder and returns its state dump.
engine::Json StateOfAGame(const std::filesystem::path& dataDir) {
    const std::string state = (dataDir / "state.json").string();
    const std::string command = std::string("'") + LR_GAME_BINARY + "' --headless --frames 3 --data-dir '" +
                                dataDir.string() + "' --state-out '" + state + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(state);
    std::stringstream text;
    text << in.rdbuf();
    return engine::Json::parse(text.str(), nullptr, false);
}

TEST_F(GeneratedLevelPlay, TwoGameProcessesMakeTheSameLevelAsThisOne) {
    const int number = 40;
    SaveAt(number);
    app.reset(); // the save is on disk for the games to read
    const std::optional<MadeLevel> here = MakeLevel(number);
    ASSERT_TRUE(here);
    char expected[24];
    std::snprintf(expected, sizeof expected, "%016llx",
                  static_cast<unsigned long long>(TrackHash(here->doc)));
    for (int run = 0; run < 2; ++run) {
        const engine::Json state = StateOfAGame(data.path());
        ASSERT_TRUE(state.is_object()) << "run " << run;
        EXPECT_EQ(state["level"]["source"], "generated") << state["level"].dump();
        EXPECT_EQ(state["level"]["template"], "Generated/level40");
        EXPECT_EQ(state["level"]["trackHash"], expected) << "run " << run;
        EXPECT_EQ(state["level"]["candidate"], here->candidate);
        EXPECT_EQ(state["LevelData"]["realLevel"], number);
    }
}

} // namespace
