// Level files with mistakes and hostile contents: each mistake is named (file, entry, field) and
// given a sound value; loops, deep nesting, huge files and names that leave the levels folder are
// refused with a message; the level always ends up in place.
#include "core/Level.h"
#include "platform/Resources.h"
#include "soldiers/SoliderStack.h"
#include "soldiers/StackMover.h"
#include "support/GameFixture.h"
#include "track/TrackFloor.h"

#include <fstream>

namespace {

class LevelFileCheck : public GameFixture {
protected:
    /// Boots a game whose assets hold `files` (name -> text) in their levels folder.
    std::string BootWithLevels(const std::map<std::string, std::string>& files) {
        std::filesystem::create_directories(assets.path() / "levels");
        for (const auto& [name, text] : files)
            std::ofstream(assets.path() / "levels" / name, std::ios::binary) << text;
        MakeApp();
        app->SetAssetsDir(assets.path());
        testing::internal::CaptureStderr();
        Boot();
        return testing::internal::GetCapturedStderr();
    }
    Level* current() { return MainGameManager::ins->level.Get(); }
    size_t placed() { return current()->transform().childCount(); }
    template <class T> T* First() { return current()->gameObject().GetComponentInChildren<T>(true); }
    TempDir assets;
};

std::string Nested(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += R"({"template": "Floor", "children": [)";
        close += "]}";
    }
    return R"({"objects": [)" + open + close + "]}";
}

} // namespace

TEST_F(LevelFileCheck, MistakesAreNamedAndGetASoundValue) {
    struct Case {
        const char* entry;
        const char* message; ///< expected in the warnings
    };
    const std::vector<Case> cases = {
        {R"({"template": "FreeStack", "position": [0, 0.7, 30], "colour": [1, 0, 0]})",
         "objects[0]: unknown key 'colour'"},
        {R"({"template": "FreeStack", "position": [0, 0.7, 30], "fields": {"StackMover": {"moveTyp": 1}}})",
         "objects[0].fields.StackMover.moveTyp: no such field"},
        {R"({"template": "FreeStack", "position": [0, 0.7, 30], "fields": {"StackMover": {"moveType": 99}}})",
         "objects[0].fields.StackMover.moveType: 99 is outside 0 to 2"},
        {R"({"template": "FreeStack", "position": [0, 0.7, 30], "fields": {"SoliderStack": {"type": -5}}})",
         "objects[0].fields.SoliderStack.type: -5 is outside 0 to 14"},
        {R"({"template": "FreeStack", "position": [0, 0.7, 30], "fields": {"SoliderStack": {"type": 99}}})",
         "objects[0].fields.SoliderStack.type: 99 is outside 0 to 14"},
        {R"({"template": "Floor", "fields": {"TrackFloor": {"length": 0}}})",
         "objects[0].fields.TrackFloor.length: 0 is outside"},
        {R"({"template": "Floor", "fields": {"TrackFloor": {"length": -20}}})",
         "objects[0].fields.TrackFloor.length: -20 is outside"},
        {R"({"template": "Floor", "position": [0, 1e39, 0]})", "objects[0].position: a number is too large"},
        {R"({"template": "Floor", "position": [0, 0, 1e9]})", "objects[0].position: each value must be"},
        {R"({"template": "Floor", "rotation": [0, 1e20, 0]})", "objects[0].rotation: each value must be"},
        {R"({"template": "Floor", "scale": [1, 0, 1]})", "objects[0].scale: each value must be"},
        {R"({"template": "Floor", "scale": [1, -1e30, 1]})", "objects[0].scale: each value must be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::string err =
            BootWithLevels({{"level0.json", std::string(R"({"objects": [)") + c.entry + "]}"}});
        EXPECT_NE(err.find("level0.json: objects[0]"), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        ASSERT_EQ(placed(), 1u) << err; // the entry is placed, with the bad value replaced
        const engine::Transform& t = current()->transform().children().front()->gameObject().transform();
        EXPECT_LT(glm::length(t.position()), 1000.0f);
        EXPECT_GT(t.lossyScale().y, 0.0f);
        if (auto* mover = First<StackMover>()) {
            EXPECT_EQ(mover->moveType, MoveType::NONE);
        }
        if (auto* stack = First<SoliderStack>()) {
            EXPECT_GE(static_cast<int>(stack->type), 0);
            EXPECT_LE(static_cast<int>(stack->type), 14);
        }
        if (auto* floor = First<TrackFloor>()) {
            EXPECT_GT(floor->length, 0.0f);
        }
        app.reset();
    }
}

TEST_F(LevelFileCheck, HostileFilesAreRefusedWithAMessageAndTheLevelStaysInPlace) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        const char* message;
        size_t placed; ///< entries that still load
    };
    const std::vector<Case> cases = {
        {"a level that names itself",
         {{"level0.json", R"({"objects": [{"template": "Floor"}, {"template": "Levels/level0"}]})"}},
         "cannot contain itself",
         1},
        {"two levels naming each other",
         {{"level0.json", R"({"objects": [{"template": "Levels/level1"}]})"},
          {"level1.json", R"({"objects": [{"template": "Floor"}, {"template": "Levels/level0"}]})"}},
         "Levels/level0 -> Levels/level1 -> Levels/level0",
         1},
        {"a name that leaves the folder",
         {{"level0.json", R"({"objects": [{"template": "Levels/../../outside/x"}, {"template": "Floor"}]})"}},
         "must be a plain file name",
         1},
        {"children nested 10,000 deep", {{"level0.json", Nested(10000)}}, "nested more than", 0},
        {"children nested 20 deep", {{"level0.json", Nested(20)}}, "\"children\" nested more than 16", 1},
        {"a number beyond a double",
         {{"level0.json", R"({"objects": [{"template": "Floor", "position": [0, 0, 1e999]}]})"}},
         "too large",
         0},
        {"an unknown top-level key", {{"level0.json", R"({"object": []})"}}, "unknown key 'object'", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(assets.path());
        const std::string err = BootWithLevels(c.files);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        ASSERT_NE(current(), nullptr);
        EXPECT_EQ(placed(), c.placed);
        app.reset();
    }
}

TEST_F(LevelFileCheck, AGapInTheNumberingIsNamed) {
    const std::string err = BootWithLevels({{"level0.json", R"({"objects": []})"},
                                            {"level2.json", R"({"objects": []})"},
                                            {"level7.json", R"({"objects": []})"}});
    EXPECT_NE(err.find("level2.json': level1.json is missing"), std::string::npos) << err;
    EXPECT_NE(err.find("level7.json'"), std::string::npos) << err;
    EXPECT_EQ(save().levelData.totalLevel, 1);
}

TEST_F(LevelFileCheck, ALevelPastTheObjectLimitIsCutWithAMessage) {
    std::string objects;
    for (int i = 0; i <= engine::Resources::kMaxObjectsPerLoad; ++i)
        objects += std::string(i ? "," : "") + R"({"template": "Floor", "active": false})";
    const std::string err = BootWithLevels({{"level0.json", R"({"objects": [)" + objects + "]}"}});
    EXPECT_NE(err.find("objects in one load"), std::string::npos);
    EXPECT_EQ(placed(), static_cast<size_t>(engine::Resources::kMaxObjectsPerLoad));
}
