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

// Boots a game on level files written by the test and hands back what it printed. BootWithLevels()
// fills a temporary assets folder, swaps in its own root for level 0 and captures stderr during
// Boot(), so a test first searches the returned text for messages and then inspects the level
// through placed() and entry(). Those helpers need a loaded level. The folder lives as long as the
// fixture, so a test that boots several times resets the app between boots, and empties the folder
// where the file names differ from case to case.
class LevelFileCheck : public GameFixture {
protected:
    /// Level 0's root comes with a floor, a merge table and an end platform of its own, so that a
    /// file holding only the entries under test is still a level that can end (one that cannot is
    /// never played). These parts come first among the root's children.
    static constexpr size_t kFinaleParts = 3;

    /// Boots a game whose assets hold `files` (name -> text) in their levels folder.
    std::string BootWithLevels(const std::map<std::string, std::string>& files) {
        // Also brings the folder back for tests that delete the whole assets path between cases,
        // and does nothing if it is already there.
        std::filesystem::create_directories(assets.path() / "levels");
        // Written in binary mode so that the bytes on disk are those of the string on every
        // platform; the test on the bytes of one load depends on the exact size.
        for (const auto& [name, text] : files)
            std::ofstream(assets.path() / "levels" / name, std::ios::binary) << text;
        MakeApp();
        // The assets folder and the root template must both be set between MakeApp() and Boot(),
        // because Boot() is what reads the level files and builds level 0.
        app->SetAssetsDir(assets.path());
        engine::Resources& res = app->Service<engine::Resources>();
        res.RegisterTemplate("Levels/level0#root", [&res](engine::World& w, engine::Transform& parent) {
            engine::GameObject* root = w.CreateObject("level0", &parent);
            root->AddComponent<Level>();
            // The number of parts here must equal kFinaleParts. With a fourth part and the
            // constant left at 3, entry(0) would return that part instead of the file's first
            // entry. The first element spells out std::pair because the type of the other two is
            // deduced from it.
            for (const auto& [part, z] :
                 {std::pair{"Floor", -8.0f}, {"MergeTable", 20.0f}, {"EndPlatform", 30.0f}}) {
                engine::Resources::Placement at;
                at.parent = &root->transform();
                at.position = glm::vec3(0.0f, 0.0f, z);
                res.Instantiate(part, at);
            }
            return root;
        });
        // Capturing starts only now, so the returned text holds what Boot() prints and nothing
        // from the set-up above. GoogleTest allows one stderr capture at a time, so this one must
        // end before a test starts its own.
        testing::internal::CaptureStderr();
        Boot();
        return testing::internal::GetCapturedStderr();
    }
    Level* current() { return MainGameManager::Get().level.Get(); }
    /// Entries of the file placed under the level's root.
    size_t placed() { return current()->transform().childCount() - kFinaleParts; }
    // Entry i is the i-th child after the finale parts, in the order of the file. The index is not
    // checked, so tests assert placed() before they call this.
    engine::Transform& entry(size_t i) { return *current()->transform().children()[kFinaleParts + i]; }
    template <class T> T* First() { return entry(0).gameObject().GetComponentInChildren<T>(true); }
    TempDir assets;
};

// Builds a file whose entries each hold the next one as their only child. A depth of 2 gives a
// Floor in "objects" with one Floor in its "children", whose own list is empty. The closing pieces
// are all alike, so they can simply be appended in step with the opening ones.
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
    // The two oversized positions fail differently: 1e39 fits a double but not a float, whose
    // largest value is about 3.4e38, while 1e9 fits a float and is only outside the range allowed
    // for a position. Messages that stop at "is outside" or "must be" are matched as a beginning,
    // leaving the bounds open.
    const std::vector<Case> cases = {
        {R"({"template": "FreeStack", "position": [0, 0.7, 30], "colour": [1, 0, 0]})",
         "objects[0] (FreeStack #1): unknown key 'colour'"},
        {R"({"template": "FreeStack", "position": [0, 0.7, 30], "fields": {"StackMover": {"moveTyp": 1}}})",
         "objects[0].fields.StackMover.moveTyp (FreeStack #1): no such field"},
        {R"({"template": "FreeStack", "position": [0, 0.7, 30], "fields": {"StackMover": {"moveType": 99}}})",
         "objects[0].fields.StackMover.moveType (FreeStack #1): 99 is outside 0 to 2"},
        {R"({"template": "FreeStack", "position": [0, 0.7, 30], "fields": {"SoliderStack": {"type": -5}}})",
         "objects[0].fields.SoliderStack.type (FreeStack #1): -5 is outside 0 to 14"},
        {R"({"template": "FreeStack", "position": [0, 0.7, 30], "fields": {"SoliderStack": {"type": 99}}})",
         "objects[0].fields.SoliderStack.type (FreeStack #1): 99 is outside 0 to 14"},
        {R"({"template": "Floor", "fields": {"TrackFloor": {"length": 0}}})",
         "objects[0].fields.TrackFloor.length (Floor #1): 0 is outside"},
        {R"({"template": "Floor", "fields": {"TrackFloor": {"length": -20}}})",
         "objects[0].fields.TrackFloor.length (Floor #1): -20 is outside"},
        {R"({"template": "Floor", "position": [0, 1e39, 0]})",
         "objects[0].position (Floor #1): a number is too large"},
        {R"({"template": "Floor", "position": [0, 0, 1e9]})",
         "objects[0].position (Floor #1): each value must be"},
        {R"({"template": "Floor", "rotation": [0, 1e20, 0]})",
         "objects[0].rotation (Floor #1): each value must be"},
        {R"({"template": "Floor", "scale": [1, 0, 1]})", "objects[0].scale (Floor #1): each value must be"},
        {R"({"template": "Floor", "scale": [1, -1e30, 1]})",
         "objects[0].scale (Floor #1): each value must be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::string err =
            BootWithLevels({{"level0.json", std::string(R"({"objects": [)") + c.entry + "]}"}});
        EXPECT_NE(err.find("level0.json: objects[0]"), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // An assertion and not an expectation, because entry(0) below reads a child that must
        // exist.
        ASSERT_EQ(placed(), 1u) << err; // the entry is placed, with the bad value replaced
        const engine::Transform& t = entry(0);
        EXPECT_LT(glm::length(t.position()), 1000.0f);
        // Both bad scales have their wrong value in y, so looking at y alone is enough to see that
        // it was replaced.
        EXPECT_GT(t.lossyScale().y, 0.0f);
        // Holds for each FreeStack case: a misspelt key, an out-of-range number and a field that
        // is not mentioned all leave the mover at NONE. Entries without a StackMover skip the
        // check.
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
        // Tears the game down before the next case builds a new one. The folder can stay as it is,
        // since each case overwrites the same level0.json.
        app.reset();
    }
}

TEST_F(LevelFileCheck, HostileFilesAreRefusedWithAMessageAndTheLevelStaysInPlace) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        const char* message;
        int placed; ///< entries that still load; -1: the whole file is refused, as no level can be played
    };
    // Where a single entry is at fault the others survive. In the pair of levels, level 0's one
    // entry is level 1, which stays, and only its link back to level 0 is refused, so the count is
    // 1. At 20 deep the outermost entry still counts as 1 and the cut comes further in; at 10,000
    // deep the whole file is refused. With an unknown top-level key there is no entry list, so
    // only the finale parts remain.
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
        {"children nested 10,000 deep", {{"level0.json", Nested(10000)}}, "nested more than", -1},
        {"children nested 20 deep", {{"level0.json", Nested(20)}}, "\"children\" nested more than 16", 1},
        {"a number beyond a double",
         {{"level0.json", R"({"objects": [{"template": "Floor", "position": [0, 0, 1e999]}]})"}},
         "too large",
         -1},
        {"an unknown top-level key", {{"level0.json", R"({"object": []})"}}, "unknown key 'object'", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases use different file names. Without this, level1.json of one case would still be
        // there as a second level in the cases after it.
        std::filesystem::remove_all(assets.path());
        const std::string err = BootWithLevels(c.files);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // Checked before the branch because it holds even for a file refused as a whole: a Level
        // object is in place although the app has asked to quit.
        ASSERT_NE(current(), nullptr);
        if (c.placed < 0) {
            EXPECT_NE(err.find("level0.json: "), std::string::npos) << err;
            EXPECT_NE(err.find("no other level can be played in its place"), std::string::npos) << err;
            EXPECT_TRUE(NoLevelPlayable(*app));
            EXPECT_TRUE(app->quitRequested());
        } else {
            EXPECT_EQ(placed(), static_cast<size_t>(c.placed));
        }
        app.reset();
    }
}

TEST_F(LevelFileCheck, AGapInTheNumberingIsNamed) {
    const std::string err = BootWithLevels({{"level0.json", R"({"objects": []})"},
                                            {"level2.json", R"({"objects": []})"},
                                            {"level7.json", R"({"objects": []})"}});
    EXPECT_NE(err.find("level2.json': level1.json is missing"), std::string::npos) << err;
    EXPECT_NE(err.find("level7.json'"), std::string::npos) << err;
    // The count stops at the first missing number: with files 0, 2 and 7 only level 0 counts, and
    // the other two are reported.
    EXPECT_EQ(save().levelData.totalLevel, 1);
}

TEST_F(LevelFileCheck, ALevelPastTheObjectLimitIsCutWithAMessage) {
    std::string objects;
    // The loop runs to the limit inclusive, which makes one entry too many. Each floor gets a z of
    // its own, so the separate limit on entries at one spot does not come into play.
    for (int i = 0; i <= engine::Resources::kMaxObjectsPerLoad; ++i)
        objects += std::string(i ? "," : "") +
                   R"({"template": "Floor", "active": false, "position": [0, 0, )" + std::to_string(i) + "]}";
    const std::string err = BootWithLevels({{"level0.json", R"({"objects": [)" + objects + "]}"}});
    EXPECT_NE(err.find("objects in one load"), std::string::npos);
    // The result equals the limit exactly, so the finale parts from the root template are not
    // counted against it.
    EXPECT_EQ(placed(), static_cast<size_t>(engine::Resources::kMaxObjectsPerLoad));
}

TEST_F(LevelFileCheck, PhysicsPartsPastTheirLimitAreNotBuiltAtAll) {
    // Brick walls one behind the other, each on a spot of its own: every brick is a volume and a body
    // that the physics steps every frame. Past the limit nothing more is built, so the load stays cheap.
    std::string objects;
    // Must be more walls than the physics limit lets through, or no message appears and the search
    // below fails.
    const int count = 100;
    for (int i = 0; i < count; ++i)
        objects += std::string(i ? "," : "") + R"({"template": "Bricks", "position": [0, 0, )" +
                   std::to_string(10 + i) + "]}";
    const std::string err = BootWithLevels({{"level0.json", R"({"objects": [)" + objects + "]}"}});
    // This text follows the entry's name in the message, so searching backwards from it finds the
    // "objects[" of the same message and not that of an earlier warning.
    const size_t cut = err.find(" physics parts (volumes and bodies) in one load");
    ASSERT_NE(cut, std::string::npos) << err;
    // The message names the first entry left out; exactly the entries before it are placed.
    const size_t index = err.rfind("objects[", cut);
    ASSERT_NE(index, std::string::npos);
    // Skips the 8 characters of "objects[" and lets stoi stop at the bracket: "objects[37]" gives
    // 37. Indices start at 0, so this is also the number of entries that come before it.
    const int firstSkipped = std::stoi(err.substr(index + 8));
    EXPECT_GT(firstSkipped, 0);
    EXPECT_LT(firstSkipped, count);
    EXPECT_EQ(placed(), static_cast<size_t>(firstSkipped));
}

TEST_F(LevelFileCheck, AFileIncludedAgainIsNotReadAgainButTheBytesOfOneLoadAreBounded) {
    // Two parts each past half the bytes one load may read: one of them any number of times is
    // fine (it is read once), the second one would pass the bound and is refused.
    const std::string padding(engine::Resources::kMaxBytesPerLoad / 2 + 1024, ' ');
    const std::string part = R"({"objects": [{"template": "FreeStack", "position": [0, 0.7, 3]}]})" + padding;
    std::string includes;
    // Each include ends with a comma because the entry for "other" follows and closes the list.
    // The different z values keep the 200 stacks off one spot.
    for (int i = 0; i < 200; ++i)
        includes += R"({"template": "Levels/big", "position": [0, 0, )" + std::to_string(i) + "]},";
    const std::string err = BootWithLevels(
        {{"big.json", part},
         {"other.json", part},
         {"level0.json", R"({"objects": [)" + includes + R"({"template": "Levels/other"}]})"}});
    // The 201st is the refused include: its entry still stands in the level but is empty, as the
    // last check of this test shows. If "big" were read for each entry, its second include would
    // already pass the bound.
    EXPECT_EQ(placed(), 201u);
    size_t stacks = 0;
    for (size_t i = 0; i < 200; ++i)
        stacks += entry(i).gameObject().GetComponentInChildren<SoliderStack>(true) ? 1 : 0;
    EXPECT_EQ(stacks, 200u) << err;
    EXPECT_NE(err.find("other.json: the files of this load would pass 8 MiB"), std::string::npos) << err;
    EXPECT_EQ(entry(200).childCount(), 0u);
}

TEST_F(LevelFileCheck, EntriesPiledOntoOneSpotAreCutWhereverTheyComeFrom) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        size_t stacks; ///< free stacks left switched on
        const char* message;
    };
    std::string pile, row, nested;
    // The pile puts 40 stacks at z = 10 and the row puts them at z = 2 to 41, so the two differ
    // only in whether the spots coincide.
    for (int i = 0; i < 40; ++i) {
        pile += std::string(i ? "," : "") + R"({"template": "FreeStack", "position": [0, 0.7, 10]})";
        row += std::string(i ? "," : "") + R"({"template": "FreeStack", "position": [0, 0.7, )" +
               std::to_string(2 + i) + "]}";
    }
    std::string ten;
    for (int i = 0; i < 10; ++i)
        ten += std::string(i ? "," : "") + R"({"template": "FreeStack", "position": [0, 0.7, 1]})";
    // One pile included straight, two more through another file that moves it: one spot of the level.
    nested =
        R"({"template": "Levels/ten", "position": [0, 0, 10]}, {"template": "Levels/pair", "position": [0, 0, 5]},
                {"template": "Levels/pair", "position": [0, 0, 5]})";
    // Indices start at 0 and the # count at 1, so the first entry cut is objects[16], #17, with 40
    // - 17 = 23 after it. In the nested case the stacks sit at z = 1 in their own file: included
    // straight they land at 10 + 1 = 11, through the pair at 5 + 5 + 1 = 11, so all 30 meet at (0,
    // 0.7, 11). Spots are therefore compared in the level and not within a file.
    const std::vector<Case> cases = {
        {"40 on one spot",
         {{"level0.json", R"({"objects": [)" + pile + "]}"}},
         16,
         "objects[16] (FreeStack #17): 40 entries at one spot (0, 0.7, 10); the first 16 are kept, this and "
         "the 23 after"},
        {"40 in a row", {{"level0.json", R"({"objects": [)" + row + "]}"}}, 40, nullptr},
        {"three includes of ten piled up",
         {{"ten.json", R"({"objects": [)" + ten + "]}"},
          {"pair.json", R"({"objects": [{"template": "Levels/ten", "position": [0, 0, 5]}]})"},
          {"level0.json", R"({"objects": [)" + nested + "]}"}},
         16,
         "30 entries at one spot (0, 0.7, 11)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(assets.path());
        const std::string err = BootWithLevels(c.files);
        Frame(); // the cut entries go at the end of the frame
        size_t stacks = 0;
        // Walks the whole world because nested includes put the stacks at different depths. Only
        // active stacks under the level's root count, which leaves out any that belong elsewhere.
        app->world().ForEachObject([&](engine::GameObject& o) {
            if (o.GetComponent<SoliderStack>() && o.activeInHierarchy() &&
                o.transform().IsChildOf(&current()->transform()))
                ++stacks;
        });
        EXPECT_EQ(stacks, c.stacks) << err;
        // A null message stands for a case with nothing to cut, where the warning must be absent.
        if (c.message)
            EXPECT_NE(err.find(c.message), std::string::npos) << err;
        else
            EXPECT_EQ(err.find("at one spot"), std::string::npos) << err;
        app.reset();
    }
}

TEST_F(LevelFileCheck, TrackObjectValuesOutOfRangeNameTheObjectAndTheRestOfTheLevelLoads) {
    struct Case {
        const char* entry;
        const char* message; ///< expected in the warnings, after "level0.json: objects[1]"
    };
    // The broken entry is the second in its file, hence objects[1]. An entry with a name is shown
    // by it in quotes, one without by its number among those of its template.
    const std::vector<Case> cases = {
        {R"({"template": "StackGate", "name": "Raise left", "fields": {"StackGate": {"addLevelCount": -2}}})",
         ".fields.StackGate.addLevelCount (StackGate 'Raise left'): -2 is outside 0 to 14; 1 is used"},
        {R"({"template": "DecStackGate", "fields": {"DecStackGate": {"decLevelCount": 40}}})",
         ".fields.DecStackGate.decLevelCount (DecStackGate #1): 40 is outside 0 to 14; 1 is used"},
        {R"({"template": "AddedStackGate", "name": "Counter", "fields": {"AddedStackGate": {"addReqCount": 0}}})",
         ".fields.AddedStackGate.addReqCount (AddedStackGate 'Counter'): 0 is outside 1 to 1000; 5 is used"},
        {R"({"template": "FireRateGate", "fields": {"FireRateGate": {"gateValue": 500}}})",
         ".fields.FireRateGate.gateValue (FireRateGate #1): 500 is outside -100 to 100"},
        {R"({"template": "SandWach", "fields": {"SandWach": {"powerValue": -3}}})",
         ".fields.SandWach.powerValue (SandWach #1): -3 is outside 1 to"},
        {R"({"template": "StandartTarget", "fields": {"StandartTarget": {"hitValue": 0}}})",
         ".fields.StandartTarget.hitValue (StandartTarget #1): 0 is outside 1 to"},
        {R"({"template": "Flame", "name": "Torch left", "fields": {"Flame": {"stand": 5}}})",
         ".fields.Flame.stand (Flame 'Torch left'): 5 is outside 0 to 1; 0 is used"},
        {R"({"template": "Smoke", "fields": {"Smoke": {"puffParticles": 0}}})",
         ".fields.Smoke.puffParticles (Smoke #1): 0 is outside 1 to 96; 14 is used"},
        {R"({"template": "RunnerController", "fields": {"Hand:RunnerController": {"swipeSpeed": -1}}})",
         ".fields.Hand:RunnerController.swipeSpeed (RunnerController #1): -1 is outside 0 to 100"},
        {R"({"template": "Obstacle", "name": "Spikes", "fields": {"Obstacle": {"power": 3}}})",
         ".fields.Obstacle.power (Obstacle 'Spikes'): no such field"},
        {R"({"template": "Obstacle", "name": "Spikes", "position": "left"})",
         ".position (Obstacle 'Spikes'): expected [x, y, z]"},
        {R"({"template": "Obstacel", "name": "Spikes"})", " (Obstacel 'Spikes'): there is no template named"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // A sound entry before and after the broken one: both still load.
        const std::string err =
            BootWithLevels({{"level0.json", std::string(R"({"objects": [{"template": "Floor"}, )") + c.entry +
                                                R"(, {"template": "Floor", "name": "After"}]})"}});
        EXPECT_NE(err.find(std::string("level0.json: objects[1]") + c.message), std::string::npos) << err;
        // The floors on either side are sound, so a message that names either index would blame
        // the wrong entry.
        EXPECT_EQ(err.find("objects[0]"), std::string::npos) << err;
        EXPECT_EQ(err.find("objects[2]"), std::string::npos) << err;
        // At least 2 and not exactly 3, because an entry whose template does not exist may leave
        // nothing behind; the two floors must be there in each case.
        EXPECT_GE(placed(), 2u);
        EXPECT_NE(current()->transform().Find("After"), nullptr);
        app.reset();
    }
}

/// The component of class `type` in `root`'s tree, or nullptr.
engine::Component* ComponentNamed(engine::Transform& root, const std::string& type) {
    // Looks at the object's own components first and then goes down the children in order, so the
    // match found is the first one depth first. The pointer belongs to its object and is gone once
    // the app is reset.
    for (const auto& c : root.gameObject().components())
        if (engine::Resources::ShortTypeName(*c) == type) return c.get();
    for (engine::Transform* child : root.children())
        if (engine::Component* c = ComponentNamed(*child, type)) return c;
    return nullptr;
}

TEST_F(LevelFileCheck, ValuesOutOfRangeGetTheSameCheckWhetherALevelOrCodeSetsThem) {
    struct Case {
        const char* tmpl;
        const char* component;
        const char* field;
        const char* value;           ///< JSON
        const char* message;         ///< after the field's name
        const char* safe;            ///< JSON: the value used instead
        const char* shown = nullptr; ///< the field as the messages name it, when not its key
    };
    // For an array field only the bad element is replaced: size [0, 1.5, 1] becomes [1, 1.5, 1],
    // and the message names size[0] while the field is still looked up as "size".
    const std::vector<Case> cases = {
        {"StackGate", "StackGate", "addLevelCount", "20", "20 is outside 0 to 14; 1 is used", "1"},
        {"DecStackGate", "DecStackGate", "decLevelCount", "-1", "-1 is outside 0 to 14; 1 is used", "1"},
        {"AddedStackGate", "AddedStackGate", "addReqCount", "0", "0 is outside 1 to 1000; 5 is used", "5"},
        {"AddedStackGate", "AddedStackGate", "addLevelCount", "15", "15 is outside 0 to 14; 1 is used", "1"},
        {"Flame", "Flame", "firstDelay", "-1", "-1 is outside 0 to 3600; 1 is used", "1"},
        {"Flame", "Flame", "period", "0", "0 is outside 0.05 to 3600; 2 is used", "2"},
        {"Flame", "Flame", "size", "50", "50 is outside 0.1 to 10; 1 is used", "1"},
        {"Flame", "Flame", "stand", "2", "2 is outside 0 to 1; 0 is used", "0"},
        {"Smoke", "Smoke", "size", "[0, 1.5, 1]", "0 is outside 0.01 to 100; 1 is used", "[1, 1.5, 1]",
         "size[0]"},
        {"Smoke", "Smoke", "puffParticles", "500", "500 is outside 1 to 96; 14 is used", "14"},
        {"Smoke", "Smoke", "scale", "0", "0 is outside 0.1 to 10; 1 is used", "1"},
        {"Smoke", "Smoke", "cooldown", "-1", "-1 is outside 0 to 60; 0.25 is used", "0.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.component) + "." + c.field + " = " + c.value);
        const std::string fields =
            std::string(R"({")") + c.component + R"(": {")" + c.field + R"(": )" + c.value + "}}";
        const std::string err =
            BootWithLevels({{"level0.json", std::string(R"({"objects": [{"template": ")") + c.tmpl +
                                                R"(", "fields": )" + fields + "}]}"}});
        const std::string shown = c.shown ? c.shown : c.field;
        const std::string place = std::string("level0.json: objects[0].fields.") + c.component + "." + shown +
                                  " (" + c.tmpl + " #1): " + c.message;
        EXPECT_NE(err.find(place), std::string::npos) << err;
        // The first and last match being the same means the message occurs once. The loader has
        // replaced the value before the component wakes, so the component's own check finds
        // nothing left to report.
        EXPECT_EQ(err.find(c.message), err.rfind(c.message)) << "named once, by the loader: " << err;
        ASSERT_EQ(placed(), 1u) << err;
        engine::Component* loaded = ComponentNamed(entry(0), c.component);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(engine::ToJson(*loaded)[c.field], engine::Json::parse(c.safe));

        // The same value set in code before the object wakes.
        engine::GameObject* held = app->world().CreateObject("Held");
        // An inactive parent keeps the new object from waking, which leaves time to set the bad
        // value first. Under an active parent the check would already be over.
        held->SetActive(false);
        engine::Resources::Placement under;
        under.parent = &held->transform();
        engine::GameObject* made = app->Service<engine::Resources>().Instantiate(c.tmpl, under);
        ASSERT_NE(made, nullptr);
        engine::Component* set = ComponentNamed(made->transform(), c.component);
        ASSERT_NE(set, nullptr);
        std::vector<engine::JsonProblem> problems;
        // Loading the fields straight into the component must succeed even though the value is out
        // of range; the correction comes only when the object wakes.
        ASSERT_TRUE(engine::LoadFromJson(*set, engine::Json::parse(fields)[c.component], problems));
        testing::internal::CaptureStderr();
        held->SetActive(true);
        const std::string woke = testing::internal::GetCapturedStderr();
        // With no file behind it the value is reported by the object's path in the world instead
        // of by its entry, but the rest of the message is the same as the loader's.
        const std::string named =
            "'Held/" + made->name + "': " + c.component + "." + shown + ": " + c.message;
        EXPECT_NE(woke.find(named), std::string::npos) << woke;
        EXPECT_EQ(engine::ToJson(*set)[c.field], engine::Json::parse(c.safe));
        app.reset();
    }
}

TEST_F(LevelFileCheck, UnnamedEntriesAreCountedByTemplateInsideTheirList) {
    // The index counts every entry from 0, the # number only those of the same template from 1.
    // The FreeStacks sit at 0, 2 and 3, so objects[3] is FreeStack #3. A list of children starts
    // counts of its own, which makes the nested Flame #1.
    const std::string err = BootWithLevels({{"level0.json", R"({"objects": [
        {"template": "FreeStack"}, {"template": "Floor"}, {"template": "FreeStack"},
        {"template": "FreeStack", "fields": {"StackMover": {"moveType": 7}}},
        {"template": "Floor", "children": [{"template": "Flame", "fields": {"Flame": {"size": 0}}}]}]})"}});
    EXPECT_NE(err.find("objects[3].fields.StackMover.moveType (FreeStack #3): 7 is outside"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("objects[4].children[0].fields.Flame.size (Flame #1): 0 is outside"),
              std::string::npos)
        << err;
}

TEST_F(LevelFileCheck, EveryShippedLevelLoadsWithoutAMessageAndHasItsFinale) {
    // No SetAssetsDir() and no replaced root here, so the levels come from the app's own assets
    // folder with their real roots.
    MakeApp();
    const std::filesystem::path dir = app->assetsDir() / "levels";
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        files += e.path().extension() == ".json" ? 1 : 0;
    // Guards the loop below: with a wrong or nearly empty folder it would pass having checked next
    // to nothing.
    ASSERT_GE(files, 12) << dir;
    testing::internal::CaptureStderr();
    Boot();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "") << "on start-up";
    // totalLevel stops at the first gap, so it equals the number of files only if they run from
    // level0 without a hole. The loop relies on that to build each name.
    ASSERT_EQ(save().levelData.totalLevel, files) << "levels are numbered without gaps";
    for (int n = 0; n < files; ++n) {
        SCOPED_TRACE("level" + std::to_string(n));
        // RestartLevel loads the level number held in the save, so it has to be written before the
        // event is raised.
        save().levelData.level = n;
        testing::internal::CaptureStderr();
        EventManager::RestartLevel.Raise();
        Frame(3); // the first frames wake every component, whose own checks speak then
        err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "");
        // Shows that the level asked for was really loaded; without this, another one put in its
        // place could pass the checks that follow.
        ASSERT_EQ(current()->gameObject().name, "level" + std::to_string(n));
        EXPECT_NE(current()->mergeTable.Get(), nullptr);
        EXPECT_NE(current()->endPlatformManager.Get(), nullptr);
    }
}
