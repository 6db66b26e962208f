#include "track/FireGate.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "soldiers/Solider.h"
#include "support/CombatFixture.h"

namespace {

class FireGates : public CombatFixture {
protected:
    FireGate& Gate(const char* kind, int value) {
        FireGate& g = PlaceAs<FireGate>(kind);
        g.gateValue = value;
        Frame(); // Start: a stored 0 becomes 1, the label and colours follow
        return g;
    }
    static bool ShowsRed(const FireGate& g) {
        return g.images[0]->color == MainGameManager::Get().redSprite[0].tint;
    }
};

} // namespace

TEST_F(FireGates, HitsClimbOneAtATimeSkippingZeroAndTurnGreenAtTheSign) {
    struct Case {
        int start;
        int hits;
        int expected;
    };
    // From -2 the first hit gives -1 and the second jumps over 0 to 1. A stored 0 is already 1
    // before any hit, so two hits make it 3.
    const Case cases[] = {{-2, 1, -1}, {-2, 2, 1}, {-1, 1, 1}, {0, 0, 1}, {0, 2, 3}, {-5, 4, -1}, {3, 1, 4}};
    for (const Case& c : cases) {
        FireGate& g = Gate("FireRateGate", c.start);
        for (int i = 0; i < c.hits; ++i)
            g.Hit(500.0f); // the power does not matter: each hit counts one
        EXPECT_EQ(g.gateValue, c.expected) << c.start << " after " << c.hits;
        EXPECT_EQ(g.valueText->text(), std::to_string(c.expected));
        EXPECT_EQ(ShowsRed(g), c.expected < 0);
        EXPECT_EQ(g.IsGreen(), c.expected >= 0);
    }
}

TEST_F(FireGates, RapidHitsNeverLeaveTheGateOffItsRestingScale) {
    FireGate& g = Gate("FireRangeGate", -3);
    const float rest = g.transform().localScale().x;
    // Each hit comes only 1/30 s after the last, so a small error left by one hit would add up
    // over the five.
    for (int i = 0; i < 5; ++i) {
        g.Hit(1.0f);
        Frame(2);
    }
    Frame(40);
    EXPECT_NEAR(g.transform().localScale().x, rest, 1e-5f);
}

TEST_F(FireGates, TakingAGateChangesTheRecordWithinItsClampsAndTheGateGoes) {
    struct Case {
        const char* kind;
        int tier;
        int value;
        float rate;  // expected after the gate
        float range; // expected after the gate
    };
    // Tier 2 without upgrades: rate 50, range 10.5.
    const Case cases[] = {
        {"FireRateGate", 2, 4, 44.0f, 10.5f},   {"FireRateGate", 2, -40, 80.0f, 10.5f},
        {"FireRateGate", 2, 40, 10.0f, 10.5f},  {"FireRangeGate", 2, 6, 50.0f, 12.0f},
        {"FireRangeGate", 2, -40, 50.0f, 5.0f}, {"FireRangeGate", 2, 80, 50.0f, 25.0f},
    };
    // A rate gate takes 1.5 off the rate per point and a range gate adds 0.25: 50 - 4 x 1.5 = 44
    // and 10.5 + 6 x 0.25 = 12. The other cases hit the limits, 10 to 80 for the rate and 5 to 25
    // for the range; a value of -40 would give a rate of 110 and stops at 80.
    for (const Case& c : cases) {
        // A new stack for each case keeps one gate's change out of the next.
        SoliderStack& s = NewStack(c.tier);
        s.StartAtack();
        FireGate& g = Gate(c.kind, c.value);
        g.InTrig(Receiver(s));
        const Fire& f = *s.solider->fire;
        EXPECT_FLOAT_EQ(f.rate, c.rate) << c.kind << " " << c.value;
        EXPECT_FLOAT_EQ(f.range, c.range) << c.kind << " " << c.value;
        EXPECT_FLOAT_EQ(s.solider->shootBaseTime, f.rate / 60.0f) << "the new cadence applies at once";
        EXPECT_TRUE(g.gameObject().activeSelf()) << "still there for a tenth of a second";
        app->Frame(0.12f);
        EXPECT_FALSE(g.gameObject().activeSelf());
        s.KillStack();
        Frame();
    }
}

TEST_F(FireGates, AClosedGateCountsNoHitsAndCannotBeTaken) {
    FireGate& g = Gate("FireRateGate", -1);
    g.CloseGate();
    EXPECT_TRUE(g.IsClosed());
    EXPECT_TRUE(g.gameObject().activeSelf()) << "still visible";
    // Nothing touches it any more: a stack running through it is not reported.
    SoliderStack& s = SeatAttacker(5);
    const float rate = s.solider->fire->rate;
    MainGameManager::Get().player->transform().SetPosition(
        {g.transform().position().x, 0.7f, g.transform().position().z - 3.0f});
    Frame(120);
    EXPECT_EQ(g.gateValue, -1);
    EXPECT_FLOAT_EQ(s.solider->fire->rate, rate);
}
