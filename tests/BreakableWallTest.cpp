/*
 * The tests drive walls and sandbags by hand: each one is placed on the track, then Hit or InTrig
 * is called on it directly, without a shot being fired. What follows is read from the pieces that
 * came loose, the gate a wall holds, the player's money or the player's speed. Frames are run only
 * where a rule needs them: for a wall to find its gate, for shed bricks to fall and vanish, and
 * for a bounce to wear off between two contacts.
 */
#include "track/BreakableWall.h"
#include "core/MyGameDataManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/DeformableMeshRenderer.h"
#include "platform/ui/Image.h"
#include "player/SwaypeController.h"
#include "support/CombatFixture.h"
#include "track/FireGate.h"
#include "track/HealtBar.h"
#include "track/SandWach.h"

namespace {

class Walls : public CombatFixture {
protected:
    // A piece hangs in place while it is kinematic and counts as loose once it is not. Destroyed
    // pieces test as null and drop out of the count, so it must be read before shed pieces vanish.
    static int Loose(const BreakableWall& w) {
        int n = 0;
        for (const auto& b : w.bricks)
            n += b && !b->isKinematic;
        return n;
    }
    // The speed is signed: the tests take a value below zero as a bounce under way.
    float speed() const { return MainGameManager::Get().player->swaypeController->speed; }
};

} // namespace

TEST_F(Walls, BricksShedFourAHitAndOpenOnTheTenthWhateverThePower) {
    auto& wall = PlaceAs<Bricks>("Bricks");
    // Ten hits of four bricks reach index 39, so a shorter wall would make the checks below read
    // past the list.
    ASSERT_GE(wall.bricks.size(), 40u);
    for (int hit = 1; hit <= 10; ++hit) {
        EXPECT_FALSE(wall.IsOpen()) << "before hit " << hit;
        // The third hit is a thousand times stronger than the rest, yet the count must go from 8
        // to 12 like after any other.
        wall.Hit(hit == 3 ? 1000.0f : 1.0f);
        EXPECT_EQ(Loose(wall), 4 * hit) << "after hit " << hit;
        // Bricks come off in list order: hit 3 ends its four at index 11.
        EXPECT_TRUE(wall.bricks[static_cast<size_t>(4 * hit - 1)]->isKinematic == false);
    }
    EXPECT_TRUE(wall.IsOpen());
    // The shed bricks fall and are gone a second later.
    const float y = wall.bricks[0]->transform().position().y;
    // Thirty frames leave the brick alive to be measured; the forty after them take it past its
    // one second.
    Frame(30);
    EXPECT_LT(wall.bricks[0]->transform().position().y, y);
    Frame(40);
    EXPECT_FALSE(wall.bricks[0]) << "destroyed after 1 s";
}

TEST_F(Walls, PlanksFallOverFourHitsTheThirdDroppingTwo) {
    auto& wall = PlaceAs<Planks>("Planks");
    // Running totals, not pieces per hit: the four hits drop 1, 1, 2 and 2.
    const int expected[4] = {1, 2, 4, 6};
    for (int hit = 0; hit < 4; ++hit) {
        EXPECT_FALSE(wall.IsOpen());
        wall.Hit(1.0f);
        EXPECT_EQ(Loose(wall), expected[hit]) << "after hit " << hit + 1;
    }
    EXPECT_TRUE(wall.IsOpen());
    for (const auto& p : wall.bricks)
        EXPECT_TRUE(p->useGravity);
}

TEST_F(Walls, TheFirstContactBouncesAndALaterOneClosesTheGateBehind) {
    engine::Json fields = {{"Bricks", {{"fireGateName", "Behind"}}}};
    FireGate& gate = *Place("FireRangeGate", {-0.9f, 0.0f, 45.0f})->GetComponent<FireGate>();
    // The wall looks its gate up by name, so the name has to be set before the frame that resolves
    // it.
    gate.gameObject().name = "Behind";
    auto& wall = *Place("Bricks", {0.0f, 0.0f, 40.0f}, &fields)->GetComponent<Bricks>();
    Frame();
    ASSERT_EQ(wall.fireGate.Get(), &gate);
    SoliderStack& s = NewStack(3);
    wall.InTrig(Receiver(s));
    EXPECT_LT(speed(), 0.0f);
    EXPECT_FALSE(gate.IsClosed());
    // One long step ends the first bounce. Without it the speed would still be negative and could
    // not show whether the second contact bounced again.
    app->Frame(0.7f);
    wall.InTrig(Receiver(s));
    EXPECT_TRUE(gate.IsClosed());
    EXPECT_GT(speed(), 0.0f) << "only the first contact bounces";
}

TEST_F(Walls, AWallWithoutANamedGateGuardsTheNearestOneBeyondIt) {
    Place("FireRateGate", {0.9f, 0.0f, 30.0f}); // behind the wall's back: not guarded
    // Four units past the wall, against ten for the gate beyond it. It is placed between the two
    // wrong ones, so picking the first or the last gate made would fail.
    FireGate& near = *Place("FireRateGate", {-0.9f, 0.0f, 44.0f})->GetComponent<FireGate>();
    Place("FireRateGate", {-0.9f, 0.0f, 50.0f});
    auto& wall = PlaceAs<Planks>("Planks", {0.0f, 0.0f, 40.0f});
    Frame();
    EXPECT_EQ(wall.fireGate.Get(), &near);
}

TEST_F(Walls, TheSandbagDentsWithEachHitAndPaysOnceBelowZero) {
    auto& bag = PlaceAs<SandWach>("SandWach");
    // The strength is set before the first frame because the bag takes its starting value then,
    // and the bar's fill is measured against that.
    bag.powerValue = 20.0f;
    Frame();
    ASSERT_FLOAT_EQ(bag.startVal, 20.0f);
    engine::DeformableMeshRenderer& sack = *bag.meshRenderer;
    engine::Image& fill = *bag.healtBar->fillImage;
    const float money0 = MyGameDataManager::Get().playerData->moneyVal;
    // A hit of 10 leaves 10 of 20, which is half a bar.
    bag.Hit(150.0f - 140.0f);
    EXPECT_FLOAT_EQ(sack.GetBlendShapeWeight(0), 10.0f) << "the dent follows the latest hit";
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0.5f);
    bag.Hit(10.0f);
    EXPECT_TRUE(bag.gameObject().activeSelf()) << "exactly 0 still stands";
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0.0f);
    EXPECT_EQ(MyGameDataManager::Get().playerData->moneyVal, money0);
    // The dent equals the hit's power but is capped at 100.
    bag.Hit(250.0f);
    EXPECT_FLOAT_EQ(sack.GetBlendShapeWeight(0), 100.0f);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0.0f) << "the bar never shows a negative fill";
    EXPECT_FALSE(bag.gameObject().activeSelf());
    const float paid = MyGameDataManager::Get().playerData->moneyVal - money0;
    EXPECT_GE(paid, 40.0f);
    EXPECT_LE(paid, 60.0f);
    // Switched off, nothing reaches it any more; it paid once.
    EXPECT_FLOAT_EQ(bag.hitVal, 270.0f);

    // A new bag is needed, as the first one is switched off. A null collider is enough here: the
    // bounce does not depend on who touched it.
    auto& blocker = PlaceAs<SandWach>("SandWach");
    blocker.InTrig(nullptr);
    EXPECT_LT(speed(), 0.0f);
    app->Frame(0.7f);
    blocker.InTrig(nullptr);
    EXPECT_GT(speed(), 0.0f) << "only the first contact bounces";
    EXPECT_TRUE(blocker.gameObject().activeSelf());
}
