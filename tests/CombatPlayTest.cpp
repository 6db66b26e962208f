// A shipped level played headless to its end: the formation runs to the merge table, the attacker it
// leaves shoots its way down the fight stretch, and the save, the state dump and the track show it.
#include "app/dump/GameStateDump.h"
#include "core/MyGameDataManager.h"
#include "player/SwaypeController.h"
#include "soldiers/CombatStats.h"
#include "soldiers/Solider.h"
#include "support/CombatFixture.h"
#include "support/SteeringFinger.h"
#include "track/BreakableWall.h"
#include "track/FireGate.h"
#include "track/SandWach.h"

namespace {

// Searches below the current level and, through the true argument, includes switched-off objects.
// The taken gate and the broken sandbag are inactive by the end, so a search of active objects
// alone would miss them.
template <class T> std::vector<T*> All(engine::App& app) {
    std::vector<T*> out;
    MainGameManager::Get().level->gameObject().GetComponentsInChildren<T>(out, true);
    (void)app;
    return out;
}

} // namespace

TEST_F(CombatFixture, ALevelWithEveryFightObjectIsFoughtThroughToItsEnd) {
    // The restart loads the level the save names, so the number has to be written before the event
    // is raised.
    MyGameDataManager::Get().levelData->level = SteeringFinger::kCombatLevel;
    EventManager::RestartLevel.Raise();
    Frame();
    const float money0 = MyGameDataManager::Get().playerData->moneyVal;
    // Steered past the spikes to the table; after the merge the attacker runs on straight.
    SteeringFinger finger(*app, SteeringFinger::CombatLevelPath());
    SoliderStack* attacker = nullptr;
    float baseRate = 0.0f;
    // At most 5400 turns of the loop, so a run that gets stuck ends in failed checks instead of
    // hanging. Steering may run further frames of its own through the callback.
    for (int frame = 0; frame < 60 * 90; ++frame) {
        Frame();
        finger.Steer([this] { Frame(); });
        MainPlayer& p = *MainGameManager::Get().player;
        // The attacker exists only after the merge. Its rate is copied the first time it is seen
        // with a Fire, before a gate on the fight stretch can change it.
        if (!attacker && p.atackerSolider && p.atackerSolider->solider->fire) {
            attacker = p.atackerSolider.Get();
            baseRate = attacker->solider->fire->rate;
        }
        if (p.transform().position().z > 150.0f || GameStatus::LevelEnd()) break;
    }
    ASSERT_NE(attacker, nullptr) << "the merge table left an attacker";
    // A reference, so the checks below read the values at the end of the run, while baseRate keeps
    // the one from its start.
    const Fire& record = *attacker->solider->fire;
    EXPECT_GT(CombatStats::shotsFired, 10);

    FireGate* rateGate = nullptr;
    for (FireGate* g : All<FireGate>(*app))
        if (g->gameObject().name == "Rate gate") rateGate = g;
    ASSERT_NE(rateGate, nullptr);
    EXPECT_TRUE(rateGate->IsGreen()) << "shot up from " << -2 << " to " << rateGate->gateValue;
    EXPECT_FALSE(rateGate->gameObject().activeSelf()) << "taken by the attacker";
    // The rate is the time between shots, so a smaller number means faster fire.
    EXPECT_LT(record.rate, baseRate) << "the green gate made the attacker fire faster";

    EXPECT_GT(CombatStats::HitsOn("JumpTarget") + CombatStats::HitsOn("StandartTarget"), 0);
    EXPECT_GT(CombatStats::moneyPaid, 40.0f) << "targets paid";
    // At least, not exactly: the level may pay money that the combat counter does not include.
    EXPECT_GE(MyGameDataManager::Get().playerData->moneyVal, money0 + CombatStats::moneyPaid);
    bool wallOpened = false;
    // One opened wall is enough; the others may have been left standing.
    for (BreakableWall* w : All<BreakableWall>(*app))
        wallOpened = wallOpened || w->IsOpen();
    EXPECT_TRUE(wallOpened);
    const std::vector<SandWach*> bags = All<SandWach>(*app);
    ASSERT_FALSE(bags.empty());
    EXPECT_FALSE(bags.front()->gameObject().activeSelf())
        << "the sandbag broke; strength left " << bags.front()->powerValue << ", tier "
        << static_cast<int>(attacker->type) << " power " << record.power << " rate " << record.rate
        << " range " << record.range << " hits " << CombatStats::HitsOn("SandWach") << " shots "
        << CombatStats::shotsFired << " z " << MainGameManager::Get().player->transform().position().z;

    // Taken after the last frame, so the dump and the live counters describe the same moment.
    const engine::Json dump = DumpGameState(*app);
    EXPECT_EQ(dump["combat"]["shotsFired"], CombatStats::shotsFired);
    EXPECT_EQ(dump["combat"]["fireGates"].size(), 2u);
    EXPECT_EQ(dump["combat"]["fireGates"][0]["colour"], "green");
    EXPECT_GT(dump["combat"]["moneyPaid"].get<float>(), 0.0f);
}
