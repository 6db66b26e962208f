/*
 * Calls Hit and InTrig on placed targets directly, so no bullet or collision has to occur, and
 * reads the outcome from the player's money, the player's speed, the particle requests and the
 * target's label. Money is a running total in the game data, so each payment is measured as the
 * difference around a single hit. The range tests repeat hits many times because the rewards vary
 * from one to the next.
 */
#include "core/Converter.h"
#include "core/MyGameDataManager.h"
#include "platform/ui/Text.h"
#include "player/SwaypeController.h"
#include "soldiers/CombatStats.h"
#include "soldiers/ParticleManager.h"
#include "support/CombatFixture.h"
#include "track/GoldTarget.h"
#include "track/JumpTarget.h"
#include "track/StandartTarget.h"

namespace {

class ShootingTargets : public CombatFixture {
protected:
    float money() const { return MyGameDataManager::Get().playerData->moneyVal; }
    // The sign carries the meaning: negative while the player is being bounced back, positive
    // while running forward.
    float speed() const { return MainGameManager::Get().player->swaypeController->speed; }
};

} // namespace

TEST_F(ShootingTargets, ValueTargetsBurstAtZeroPayingFortyToSixty) {
    struct Case {
        const char* kind;
        float value;
        float power;
        bool bursts;
    };
    // Power equal to the value already bursts the target (10 - 10 = 0), while 9.5 against 10
    // leaves 0.5 and it stands.
    const Case cases[] = {{"StandartTarget", 10, 10, true},
                          {"StandartTarget", 10, 500, true},
                          {"StandartTarget", 10, 9.5f, false},
                          {"JumpTarget", 6, 6, true},
                          {"JumpTarget", 6, 2, false}};
    for (const Case& c : cases) {
        engine::GameObject* o = Place(c.kind, {0.0f, 0.0f, 40.0f});
        Frame();
        auto* standing = o->GetComponent<StandartTarget>();
        auto* jumping = o->GetComponent<JumpTarget>();
        // Both arms of the conditional need one common type, so the first is cast to the interface
        // and the JumpTarget pointer then converts by itself.
        ITrigEnterable* target = standing ? static_cast<ITrigEnterable*>(standing) : jumping;
        if (standing) standing->hitValue = c.value;
        if (jumping) jumping->hitValue = c.value;
        const float before = money();
        const int puffs = ParticleManager::Get().requestCount();
        target->Hit(c.power);
        const float paid = money() - before;
        EXPECT_EQ(o->activeSelf(), !c.bursts) << c.kind << " " << c.value << " - " << c.power;
        if (c.bursts) {
            EXPECT_GE(paid, 40.0f);
            EXPECT_LE(paid, 60.0f);
            EXPECT_GT(ParticleManager::Get().requestCount(), puffs);
        } else {
            EXPECT_EQ(paid, 0.0f);
        }
        const engine::Text& label = standing ? *standing->targetValueText : *jumping->targetValueText;
        // Overkill is shown as "0", not as 10 - 500 = -490; a survivor shows the remainder, such
        // as 6 - 2 = 4, formatted by Converter.
        EXPECT_EQ(label.text(), c.bursts ? "0" : Converter::ToValue(c.value - c.power));
    }
}

TEST_F(ShootingTargets, RewardsStayWithinTheirRanges) {
    // The starting values lie outside the reward range, so the first payment replaces both.
    int lowest = 1000, highest = 0;
    for (int i = 0; i < 400; ++i) {
        auto& t = PlaceAs<StandartTarget>("StandartTarget");
        t.hitValue = 1.0f;
        const float before = money();
        t.Hit(1.0f);
        const int paid = static_cast<int>(money() - before);
        lowest = std::min(lowest, paid);
        highest = std::max(highest, paid);
        app->world().Destroy(&t.gameObject());
    }
    // Both ends must really turn up. If the 21 whole amounts from 40 to 60 are equally likely, 400
    // draws miss a given end about three times in a billion.
    EXPECT_EQ(lowest, 40);
    EXPECT_EQ(highest, 60) << "60 is paid, 61 never";
    auto& gold = PlaceAs<GoldTarget>("GoldTarget");
    int goldLow = 1000, goldHigh = 0;
    for (int i = 0; i < 300; ++i) {
        const float before = money();
        gold.Hit(0.0f);
        const int paid = static_cast<int>(money() - before);
        goldLow = std::min(goldLow, paid);
        goldHigh = std::max(goldHigh, paid);
    }
    EXPECT_GE(goldLow, 8);
    EXPECT_LE(goldHigh, 12);
    EXPECT_LT(goldLow, goldHigh);
    EXPECT_TRUE(gold.gameObject().activeSelf()) << "shooting never takes a gold target down";
}

TEST_F(ShootingTargets, AStandingTargetBouncesThePlayerOnceOnlyWhileItStands) {
    auto& t = PlaceAs<StandartTarget>("StandartTarget");
    t.hitValue = 20.0f;
    SoliderStack& a = NewStack(2);
    SoliderStack& b = NewStack(2);
    t.InTrig(Receiver(a));
    EXPECT_LT(speed(), 0.0f) << "the first stack bounces the player back";
    app->Frame(0.7f);
    EXPECT_GT(speed(), 0.0f);
    t.InTrig(Receiver(b));
    EXPECT_GT(speed(), 0.0f) << "a later stack passes";

    // A fresh target is needed here, since the first one has already used up its single bounce.
    auto& burst = PlaceAs<StandartTarget>("StandartTarget");
    burst.hitValue = 1.0f;
    burst.Hit(5.0f);
    burst.InTrig(Receiver(a));
    EXPECT_GT(speed(), 0.0f) << "a target shot down first never bounces";
}

TEST_F(ShootingTargets, AGoldTargetFliesAwayWhenTouchedAndStillPaysOnTheWay) {
    auto& gold = PlaceAs<GoldTarget>("GoldTarget");
    const float y0 = gold.transform().position().y;
    gold.InTrig(Receiver(NewStack(1)));
    Frame(12);
    EXPECT_GT(gold.transform().position().y, y0 + 1.0f);
    // Taken in mid-flight, after the touch, so only the payment for the hit is measured.
    const float before = money();
    gold.Hit(1.0f);
    EXPECT_GE(money() - before, 8.0f);
    Frame(40);
    EXPECT_FALSE(gold.gameObject().activeSelf());
    EXPECT_GE(CombatStats::moneyPaid, 8.0f) << "booked as paid by shooting";
}
