// Level after level in one process: a whole level played (stacks join, the table merges, the attacker
// shoots blocks to pieces and touches one, the reward panel comes up) and then loaded again must
// leave the scene as the previous load found it. A leak here is what a long bot run finds only after
// hours: a handler left attached, a tween or routine that never ends, a piece of debris or a pool
// copy that outlives its level.
#include "app/dump/SceneCensus.h"
#include "core/LevelLoader.h"
#include "finale/EndTarget.h"
#include "platform/tween/Routines.h"
#include "platform/tween/Tweens.h"
#include "support/LevelFlowFixture.h"

#include <optional>

namespace {

/// Everything that must come back to the same figure at every load.
struct Footprint {
    size_t liveObjects, levelObjects, keptObjects, pooledObjects, pooledBusy, handlers;
    int endRows, tweens, routines;
    bool operator==(const Footprint&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Footprint& f) {
    return os << "live " << f.liveObjects << ", level " << f.levelObjects << " (" << f.endRows
              << " end rows), kept " << f.keptObjects << ", pooled " << f.pooledObjects << " ("
              << f.pooledBusy << " on), handlers " << f.handlers << ", tweens " << f.tweens << ", routines "
              << f.routines;
}

class RepeatedLoads : public LevelFlowFixture {
protected:
    Footprint Take() {
        const SceneCensus c = TakeSceneCensus(app->world());
        return {c.liveObjects,
                c.levelObjects,
                c.keptObjects(),
                c.pooledObjects,
                c.pooledBusy,
                EventManager::AttachedHandlerCount(),
                c.endRows,
                engine::Tweens::RunningCount(),
                app->Service<engine::Routines>().RunningCount()};
    }
    int BrokenBlocks() {
        std::vector<EndTarget*> blocks;
        platform().gameObject().GetComponentsInChildren<EndTarget>(blocks, true);
        int n = 0;
        for (const EndTarget* b : blocks)
            n += b->isBroken() ? 1 : 0;
        return n;
    }
    /// Taps to play and runs until the level has ended and its aftermath (debris, sparks, shots
    /// still flying, the money labels) has died down.
    void PlayThrough() {
        finger->Down(270, 600); // open track, clear of the upgrade panel
        Frame();
        finger->Up(270, 600);
        for (int i = 0; i < 60 * 60 && !GameStatus::LevelEnd(); ++i)
            Frame();
        ASSERT_TRUE(GameStatus::LevelEnd()) << "the attacker never reached a block or the chest";
        Frame(60 * 5);
    }
};

} // namespace

TEST_F(RepeatedLoads, APlayedLevelLoadedAgainLeavesTheSceneAsItFoundIt) {
    BootFlow(R"(, { "template": "FreeStack", "position": [0, 0.7, 2] },
                  { "template": "FreeStack", "position": [0, 0.7, 3] },
                  { "template": "MergeTable", "position": [0, 0, 7] })");
    // The two levels take turns for ever, as the files did before levels were made past them.
    app->world().FindObjectOfType<LevelLoader>()->levelMaker = nullptr;
    // Past the eighth chest the platform has its full rows: each chest opened from here on must
    // change nothing.
    save().playerData.openCastCount = 8;
    // Strong enough stacks that the attacker shoots the first rows to pieces before it touches one.
    save().playerData.startSoliderLevel = 6;
    Reload();
    std::optional<Footprint> settled;
    int blocksBroken = 0;
    for (int load = 0; load < 6; ++load) {
        PlayThrough();
        blocksBroken += BrokenBlocks();
        // As the player goes on: NEXT on the reward panel, into the other of the two levels.
        ASSERT_TRUE(Shown("NextButton")) << "load " << load;
        // The stacks and puffs made ahead follow the start stacks the money in hand can buy: the same
        // money at every load, so that the footprints compare.
        save().playerData.moneyVal = 500.0f;
        Tap("NextButton");
        const Footprint now = Take();
        EXPECT_EQ(now.pooledBusy, 0u) << "load " << load << ": a pool copy is still switched on";
        // The first play fills the pools and warms the sounds; from the second on nothing may grow.
        if (load == 1) settled = now;
        if (load > 1) {
            ASSERT_EQ(now, *settled) << "load " << load;
        }
    }
    EXPECT_GT(blocksBroken, 0) << "no block was shot to pieces, so no debris was put to the test";
}
