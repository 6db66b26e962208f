// What the bot takes each registered template for. A template the bot cannot read is a track object
// it would run into blind, so every one is either read (an object of its tree carries a class on the
// bot's list in app/bot/AutoplayTrack.cpp) or left out on purpose, for the reason its row gives.
#include "app/bot/AutoplayTrack.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

/// What the bot makes of one template: the class it reads the template's objects by, or none and why.
struct TemplateRow {
    const char* name;
    const char* readAs; ///< the class on the bot's list, or "" for a template the bot leaves out
    const char* why = "";
    bool numbered = false; ///< the row stands for name0, name1, ... (a family of templates)
};

// Every registered template, in name order. A new one needs a row: either the class the bot now
// reads it by, or why the bot has nothing to steer for there.
const TemplateRow kTemplates[] = {
    {"AddBooster", "AddBooster"},
    {"AddedStackGate", "AddedStackGate"},
    {"Bricks", "BreakableWall"},
    {"Chest", "", "a chest model the chest platform's stand places; the bot reads the stand", true},
    {"ChestPlatform", "ChestStand"},
    {"DecBooster", "DecBooster"},
    {"DecStackGate", "DecStackGate"},
    {"EndPlatform", "",
     "the end platform's manager, which lays the floor pieces and value blocks the bot reads as the "
     "run nears them"},
    {"EndPlatformPiece", "TrackFloor"},
    {"EndTarget", "EndTarget"},
    {"FireRangeGate", "FireGate"},
    {"FireRateGate", "FireGate"},
    {"Flame", "", "a torch's fire, decoration with nothing to touch"},
    {"Floor", "TrackFloor"},
    {"FreeStack", "SoliderStack"},
    {"FxHit", "", "an effect of the pools, nothing to touch"},
    {"FxMoney", "", "an effect of the pools, nothing to touch"},
    {"FxPuff", "", "an effect of the pools, nothing to touch"},
    {"GoldTarget", "GoldTarget"},
    {"JumpPlatfom", "JumpPlatfom"},
    {"JumpTarget", "JumpTarget"},
    {"LevelRoot", "", "the level's root; the objects placed under it are read one by one"},
    {"MergeTable", "",
     "the run ends at its first touch in any lane, and the merge then plays by itself while the bot waits"},
    {"Obstacle", "Obstacle"},
    {"Planks", "BreakableWall"},
    {"Projectile", "", "the attacker's shots, handed out by the pool; the bot aims at what they hit", true},
    {"RunnerController", "",
     "the player's own runner in place of the swipe steering, not a thing in its way; the bot steers it "
     "through the pointer as a finger does"},
    {"SandWach", "SandWach"},
    {"Smoke", "", "a puff of smoke where something lands; it changes nothing for the formation"},
    {"SoliderStack", "SoliderStack"},
    {"StackGate", "StackGate"},
    {"StandartTarget", "StandartTarget"},
};

bool RowFits(const TemplateRow& row, const std::string& name) {
    const std::string stem = row.name;
    if (!row.numbered) return name == stem;
    return name.size() > stem.size() && name.compare(0, stem.size(), stem) == 0 &&
           name.find_first_not_of("0123456789", stem.size()) == std::string::npos;
}

void CollectKnown(engine::GameObject& o, std::set<std::string>& out) {
    if (const char* known = AutoplayTrack::KnownClassOf(o)) out.insert(known);
    const engine::Transform& t = o.transform();
    for (size_t i = 0; i < t.childCount(); ++i)
        CollectKnown(t.GetChild(i)->gameObject(), out);
}

class BotTrackKnowledge : public GameFixture {
protected:
    /// Builds every registered template once in the booted game and returns what does not match its
    /// row, one message per template; empty when the bot knows them all as the table says.
    std::vector<std::string> Mismatches() {
        std::vector<std::string> problems;
        engine::Resources& res = app->Service<engine::Resources>();
        std::set<const TemplateRow*> used;
        for (const std::string& name : res.TemplateNames()) {
            const TemplateRow* row = nullptr;
            for (const TemplateRow& r : kTemplates)
                if (RowFits(r, name)) row = &r;
            if (!row) {
                problems.push_back("template '" + name +
                                   "' is registered but the bot does not know it: put its class on the "
                                   "bot's list (app/bot/AutoplayTrack.cpp) or give it a row here saying "
                                   "why the bot leaves it out (docs/adding-a-track-object.md)");
                continue;
            }
            used.insert(row);
            std::set<std::string> known;
            if (engine::GameObject* o = res.Instantiate(name)) {
                CollectKnown(*o, known);
                app->world().Destroy(o);
            }
            Frame();
            const std::set<std::string> expected =
                *row->readAs ? std::set<std::string>{row->readAs} : std::set<std::string>{};
            if (known != expected) {
                std::string got;
                for (const std::string& k : known)
                    got += (got.empty() ? "" : ", ") + k;
                problems.push_back("template '" + name + "': the bot reads it as {" + got +
                                   "}, the table says {" + row->readAs + "}");
            }
        }
        for (const TemplateRow& r : kTemplates)
            if (!used.count(&r))
                problems.push_back(std::string("row '") + r.name + "' names no registered template");
        return problems;
    }
};

TEST_F(BotTrackKnowledge, EveryRegisteredTemplateIsReadByTheBotOrLeftOutForAReason) {
    Boot();
    for (const TemplateRow& r : kTemplates)
        EXPECT_TRUE(*r.readAs || *r.why) << r.name << " is left out without a reason";
    const std::vector<std::string> problems = Mismatches();
    EXPECT_TRUE(problems.empty()) << [&] {
        std::string all;
        for (const std::string& p : problems)
            all += p + "\n";
        return all;
    }();
}

/// A track object the bot has never heard of: a component on no list.
class Spikes : public engine::Component {};

TEST_F(BotTrackKnowledge, ATemplateTheBotDoesNotKnowIsNamed) {
    Boot();
    app->Service<engine::Resources>().RegisterTemplate(
        "Spikes", [](engine::World& w, engine::Transform& parent) {
            engine::GameObject* o = w.CreateObject("Spikes", &parent);
            o->AddComponent<Spikes>();
            return o;
        });
    const std::vector<std::string> problems = Mismatches();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("template 'Spikes' is registered but the bot does not know it"),
              std::string::npos)
        << problems[0];
}

} // namespace
