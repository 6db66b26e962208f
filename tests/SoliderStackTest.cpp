/*
 * Covers a soldier stack from its tier and shown model to its weapon record, its joining of the
 * player's roster and its idle motion. Every test starts from a booted game, and most make stacks
 * through the game manager and then set their tier. A tier is also the index of its model in
 * typeSolider, which lets one number be checked against the type, the visible object and the
 * meshes. Delayed effects, such as the scale pulse and the power update, are checked by running
 * frames and looking both before and after they are due.
 */
#include "soldiers/SoliderStack.h"
#include "content/SoliderModels.h"
#include "core/MainGameManager.h"
#include "platform/Resources.h"
#include "platform/render/MeshRenderer.h"
#include "player/MainPlayer.h"
#include "player/TriggerResult.h"
#include "soldiers/SoliderStackResult.h"
#include "soldiers/StackMover.h"
#include "support/GameFixture.h"

#include <algorithm>

namespace {

class SoliderStackTest : public GameFixture {
protected:
    // The base fixture is set up first; booting then provides the manager, player and save that
    // the helpers reach for.
    void SetUp() override {
        GameFixture::SetUp();
        Boot();
    }
    // The tier is passed on unchecked, so tests can hand in values outside 0 to 14 and see them
    // clamped.
    SoliderStack& NewStack(int tier = 0) {
        SoliderStack& s = *MainGameManager::Get().CreateSolider()->GetComponent<SoliderStack>();
        s.SetLevel(tier);
        return s;
    }
    // Returns the index of the active model, or -1 if none is active. Two active models fail the
    // test here, in whichever test called it.
    static int ShownModel(const SoliderStack& s) {
        int shown = -1;
        for (size_t i = 0; i < s.typeSolider.size(); ++i) {
            if (s.typeSolider[i]->activeSelf()) {
                EXPECT_EQ(shown, -1) << "two models shown";
                shown = static_cast<int>(i);
            }
        }
        return shown;
    }
    TriggerResult& roster() { return *MainGameManager::Get().player->triggerResult; }
};

} // namespace

TEST_F(SoliderStackTest, TierChangesSaturateAndShowExactlyTheirModel) {
    struct Case {
        int start;
        int add;
        int dec;
        int expected;
    };
    // Adding comes before subtracting, and sums stop at the ends: 13 + 3 gives 14, 2 - 5 gives 0,
    // and 7 + 2 - 2 returns to 7.
    const Case cases[] = {{13, 3, 0, 14}, {2, 0, 5, 0}, {0, 1, 0, 1}, {14, 0, 1, 13}, {7, 2, 2, 7}};
    for (const Case& c : cases) {
        SoliderStack& s = NewStack(c.start);
        if (c.add) s.AddLevel(c.add);
        if (c.dec) s.DecLevel(c.dec);
        EXPECT_EQ(static_cast<int>(s.type), c.expected) << c.start << " +" << c.add << " -" << c.dec;
        EXPECT_EQ(ShownModel(s), c.expected);
    }
    SoliderStack& big = NewStack(40);
    EXPECT_EQ(big.type, SOLIDER_TYPE::DEVIL);
    SoliderStack& belowStone = NewStack(-3); // a start tier from an edited save
    EXPECT_EQ(belowStone.type, SOLIDER_TYPE::STONE);
    EXPECT_EQ(ShownModel(belowStone), 0);
}

TEST_F(SoliderStackTest, TheShownTierIsDrawnWithItsOwnModel) {
    // Tier models are shared by every stack: whichever tier a stack reaches, the renderer that is
    // listed for drawing must carry that tier's model and far model.
    struct Case {
        int start, add;
    };
    // Covers a stack left at its first tier, steps up to 1 and 9, and 13 + 3, which stops at 14.
    const Case cases[] = {{0, 0}, {0, 1}, {4, 5}, {13, 3}, {14, 0}};
    for (const Case& c : cases) {
        SoliderStack& s = NewStack(c.start);
        if (c.add) s.AddLevel(c.add);
        const int tier = ShownModel(s);
        ASSERT_GE(tier, 0) << c.start << " +" << c.add;
        const auto* look = s.typeSolider[static_cast<size_t>(tier)]->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(look, nullptr);
        const auto& drawn = engine::MeshRenderer::EnabledRenderers();
        // Being active is not enough: the renderer must also have entered the list that drawing
        // goes through.
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), look), drawn.end()) << "tier " << tier;
        EXPECT_EQ(look->mesh, SoliderModel(static_cast<SOLIDER_TYPE>(tier))) << "tier " << tier;
        EXPECT_EQ(look->farMesh, SoliderFarModel(static_cast<SOLIDER_TYPE>(tier))) << "tier " << tier;
        ASSERT_TRUE(look->mesh && !look->mesh->indices.empty());
    }
}

TEST_F(SoliderStackTest, AStackBuiltUndrawnShowsItsTierModelsOnceDrawn) {
    // A headless run never makes soldier models; a frame drawn after all must find every tier's own.
    app->SetDrawn(false);
    engine::GameObject* made = app->Service<engine::Resources>().Instantiate("SoliderStack");
    // Drawing is switched back on only after the stack is built, and that alone fills in no
    // meshes, as the null check below shows.
    app->SetDrawn(true);
    ASSERT_NE(made, nullptr);
    const SoliderStack& s = *made->GetComponent<SoliderStack>();
    for (size_t tier = 0; tier < s.typeSolider.size(); ++tier) {
        auto* look = s.typeSolider[tier]->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->mesh, nullptr) << "tier " << tier << " made while nothing was drawn";
        // Called directly rather than by drawing a frame, so the hidden tiers are covered along
        // with the shown one.
        look->MakeMeshes();
        EXPECT_EQ(look->mesh, SoliderModel(static_cast<SOLIDER_TYPE>(tier))) << "tier " << tier;
        EXPECT_EQ(look->farMesh, SoliderFarModel(static_cast<SOLIDER_TYPE>(tier))) << "tier " << tier;
    }
}

TEST_F(SoliderStackTest, AScalePulseReturnsToTheRestingScale) {
    SoliderStack& s = NewStack(3);
    s.AddLevel(1);
    Frame(3);
    // Looks in the middle of the pulse first; without this, a pulse that never started would pass
    // the check for the resting scale.
    EXPECT_GT(s.transform().localScale().x, 1.0f);
    Frame(30);
    EXPECT_NEAR(s.transform().localScale().x, 1.0f, 1e-5f);
}

TEST_F(SoliderStackTest, TheWeaponRecordFollowsTierUpgradesAndGates) {
    struct Case {
        int tier, rateLevel, rangeLevel, ratePoints, rangePoints;
        float rate, range;
    };
    // A lower rate means faster shooting: four upgrades and two gate points bring tier 2 from 50
    // down to 37, while -20 points slow tier 0 from 60 to 80. Range runs the other way, from 19.5
    // up to 24 and from 9 down to 5.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 60, 9},      {2, 0, 0, 0, 0, 50, 10.5f}, {10, 0, 0, 0, 0, 10, 16.5f},
        {14, 0, 0, 0, 0, 10, 19.5f}, {2, 4, 0, 2, 0, 37, 10.5f}, {14, 0, 8, 0, 10, 10, 24},
        {0, 0, 0, -20, -20, 80, 5},
    };
    PlayerData& p = save().playerData;
    for (const Case& c : cases) {
        // The upgrade levels go into the save before the stack is made and armed, so that its
        // record can be built from them.
        p.fireRateLevel = c.rateLevel;
        p.fireRangeLevel = c.rangeLevel;
        SoliderStack& s = NewStack(c.tier);
        SoliderStackResult& r = *s.gameObject().GetComponent<SoliderStackResult>();
        // Were these points kept, the first row could not end at a rate of exactly 60.
        r.AddFireRate(5); // before the first attack: not kept
        s.StartAtack();
        ASSERT_TRUE(r.fire);
        EXPECT_EQ(r.fire->power, save().generalData.powerValue[static_cast<size_t>(c.tier)]);
        // Holding a reference keeps the old record alive, so a replacement could not land at the
        // same address and pass the comparison below.
        std::shared_ptr<Fire> shared = r.fire;
        r.AddFireRate(c.ratePoints);
        r.AddFireRange(c.rangePoints);
        EXPECT_EQ(r.fire, shared) << "gates change the record in place";
        EXPECT_FLOAT_EQ(r.fire->rate, c.rate) << "tier " << c.tier;
        EXPECT_FLOAT_EQ(r.fire->range, c.range) << "tier " << c.tier;
        // Building a new record clears the points collected from gates, which belonged to the
        // previous one.
        r.CreateFire(c.tier);
        EXPECT_EQ(r.addedFireRate, 0);
        EXPECT_EQ(r.addedFireRange, 0);
    }
}

TEST_F(SoliderStackTest, ASecondTouchOfAJoinedStackChangesNothing) {
    SoliderStack& s = NewStack();
    s.InTrig(&roster());
    // Counted after the first touch, which is the one that joins the stack and may change both
    // numbers.
    const size_t count = roster().soliderStacks.size();
    const int power = roster().localPower;
    s.InTrig(&roster());
    EXPECT_EQ(roster().soliderStacks.size(), count);
    EXPECT_EQ(roster().localPower, power);
}

TEST_F(SoliderStackTest, AStartTierPurchaseRaisesEveryStackAndThePowerFollowsLater) {
    SoliderStack& free = NewStack(0);
    // Joining the roster would change the player's power, which the checks below need to change
    // through the purchase alone.
    free.transform().SetPosition({0.0f, 0.7f, 30.0f}); // out of the player's reach
    EventManager::ChangeStartPlayerValue.Raise();
    EXPECT_EQ(free.type, SOLIDER_TYPE::AXE);
    EXPECT_EQ(roster().soliderStacks[0]->type, SOLIDER_TYPE::AXE);
    const int before = save().generalData.powerUIValue[0];
    EXPECT_EQ(roster().localPower, before); // not yet
    // 10 frames are about 0.17 seconds, still short of the delay; 4 more make about 0.23.
    Frame(10);
    EXPECT_EQ(roster().localPower, before);
    Frame(4); // past 0.2 s
    EXPECT_EQ(roster().localPower, save().generalData.powerUIValue[1]);
}

TEST_F(SoliderStackTest, IdleMotionStaysInItsBandAndWaitsForThePlayer) {
    SoliderStack& side = NewStack();
    side.transform().SetPosition({2.5f, 0.7f, 5.0f}); // authored outside the band
    side.stackMover->moveType = MoveType::RL;
    SoliderStack& far = NewStack();
    far.transform().SetPosition({0.0f, 0.7f, 30.0f});
    far.stackMover->moveType = MoveType::FB;
    SoliderStack& fb = NewStack();
    fb.transform().SetPosition({0.0f, 0.7f, 6.0f});
    fb.stackMover->moveType = MoveType::FB;
    float minX = 10, maxX = -10, minZ = 100, maxZ = -100;
    for (int i = 0; i < 600; ++i) {
        Frame();
        const glm::vec3 a = side.transform().position();
        // The first frame is left out because the stack was placed at 2.5 and may not be inside
        // the band yet.
        if (i > 0) {
            minX = std::min(minX, a.x);
            maxX = std::max(maxX, a.x);
        }
        minZ = std::min(minZ, fb.transform().position().z);
        maxZ = std::max(maxZ, fb.transform().position().z);
    }
    EXPECT_GE(minX, -1.6f);
    EXPECT_LE(maxX, 1.6f);
    EXPECT_LT(minX, -1.5f); // it swings all the way across
    // The forward and back swing reaches 2 units to either side of the starting z of 6.
    EXPECT_NEAR(minZ, 4.0f, 0.05f);
    EXPECT_NEAR(maxZ, 8.0f, 0.05f);
    // Exact equality is right here, as a stack that is waiting must not be moved at all.
    EXPECT_EQ(far.transform().position().z, 30.0f); // 10 or more ahead of the player: still
}
