// The bot's choices from small snapshots of the track: which side it steers to, and which upgrade it
// buys.
#include "app/bot/AutoplayPlanner.h"
#include "app/bot/BotRandom.h"
#include "app/bot/UpgradeChoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>

#include <string>
#include <vector>

namespace {

using K = TrackThingKind;

// Builds a thing from the values the planner cases vary; fields not passed here keep the struct's
// defaults. What value means depends on the kind: the size of a gate's change, or the hits left in
// an end block.
TrackThing Thing(K kind, float x, float z, float halfWidth, float value = 1.0f) {
    TrackThing t{kind};
    t.x = x;
    t.z = z;
    t.halfWidth = halfWidth;
    t.value = value;
    return t;
}

/// A plain 4.4-wide floor from behind the formation to well beyond the horizon.
FloorStretch WideFloor() {
    // The fields are centre x, start z, end z and half width, so 2.2 gives the floor its 4.4
    // units.
    return {0.0f, -20.0f, 200.0f, 2.2f};
}

// One track situation and the range of x, ends included, in which the formation has to arrive.
struct SteerCase {
    const char* name;
    TrackSnapshot snap;
    float minX, maxX; ///< where the steered object must be
    float stopBefore; ///< ... this far before the first thing
};

// Fills a case so that a row states just what differs from three stacks at x 0, not attacking, on
// a wide floor. The accepted range comes before the starting x in the argument list. The
// snapshot's z and speed stay at their defaults.
SteerCase Case(const char* name, std::vector<TrackThing> things, float minX, float maxX, float x = 0.0f,
               int stacks = 3, bool attack = false, std::vector<FloorStretch> floors = {WideFloor()},
               float stopBefore = 0.3f) {
    SteerCase c{name, {}, minX, maxX, stopBefore};
    c.snap.x = x;
    c.snap.stacks = stacks;
    c.snap.attack = attack;
    c.snap.things = std::move(things);
    c.snap.floors = std::move(floors);
    return c;
}

// Holds no state; both TEST_P bodies below run over the same list of cases. The instantiation
// prefix puts them in a suite named Cases/PlannerSteering, so the plain TESTs called
// PlannerSteering are a separate suite that does not use this class.
class PlannerSteering : public ::testing::TestWithParam<SteerCase> {};

TEST_P(PlannerSteering, SteersTowardsTheBetterSide) {
    const SteerCase& c = GetParam();
    // The plan is followed frame after frame; walk it the way the finger does (at most the finger's
    // sideways speed per 1/60 s) until the formation reaches the first thing, and look where it is then.
    TrackSnapshot snap = c.snap;
    // Stays this large when the track is empty, and the cap of 20 below then sets where the walk
    // ends.
    float firstZ = 1e9f;
    for (const TrackThing& t : snap.things)
        firstZ = std::min(firstZ, t.z);
    // A gate at z 6 with the usual 0.3 stops the walk at 5.7. With nothing ahead, or with the jump
    // pad at 40, it stops at 19.7, which in the narrow floor case is still on the narrow stretch
    // from 4 to 30.
    const float stop = std::min(firstZ, 20.0f) - c.stopBefore;
    const float frame = 1.0f / 60.0f;
    SteeringPlan plan;
    for (int i = 0; snap.z < stop; ++i) {
        // Frame 0 makes a plan, so the path is never read before it is filled. Between plans the
        // same path is read at the new z.
        if (i % 6 == 0) plan = PlanSteering(snap); // the bot looks again every tenth of a second or so
        const float step = PlannerLimits{}.sideSpeed * frame;
        // The clamp keeps the walk from jumping to the target: a plan that turns too late fails
        // the range check even if its final target is right.
        snap.x += std::clamp(PathTarget(plan, snap.z) - snap.x, -step, step);
        snap.z += snap.speed * frame;
    }
    EXPECT_GE(snap.x, c.minX) << c.name;
    EXPECT_LE(snap.x, c.maxX) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlannerSteering,
    ::testing::Values(
        Case("raise left, lower right",
             {Thing(K::RAISE_GATE, -1.1f, 6, 1.0f), Thing(K::LOWER_GATE, 1.1f, 6, 1.0f)}, -1.6f, -0.45f),
        Case("the bigger raise wins",
             {Thing(K::RAISE_GATE, -1.3f, 6, 1.0f, 1), Thing(K::RAISE_GATE, 1.3f, 6, 1.0f, 2)}, 0.15f, 1.6f),
        Case("an obstacle in the middle is left aside", {Thing(K::OBSTACLE, 0.1f, 5, 0.65f)}, -1.6f, -1.1f,
             0.0f),
        Case("an obstacle on the left pushes right", {Thing(K::OBSTACLE, -1.0f, 5, 0.65f)}, -0.1f, 1.6f,
             -1.0f),
        Case("a free stack on the right is picked up", {Thing(K::FREE_STACK, 1.2f, 5, 0.4f, 0)}, 0.55f, 1.6f),
        Case("a boost beats nothing", {Thing(K::SPEED_UP, 1.1f, 5, 1.0f)}, -0.1f, 1.6f, -1.2f),
        Case("tar is avoided", {Thing(K::SLOW_DOWN, -1.1f, 5, 1.0f)}, 0.4f, 1.6f, -1.1f),
        Case("a lowering gate is avoided even when it stands alone", {Thing(K::LOWER_GATE, 0.9f, 5, 1.0f)},
             -1.6f, -0.6f, 0.9f),
        Case("nothing ahead: the finger rests", {}, -0.05f, 0.05f),
        Case("a narrow floor on the left is followed", {Thing(K::JUMP_PAD, 1.1f, 40, 0.7f)}, -1.6f, 0.05f,
             0.0f, 3, false,
             {{0.0f, -20.0f, 4.0f, 2.2f}, {-0.9f, 4.0f, 30.0f, 1.3f}, {0.0f, 30.0f, 200.0f, 2.2f}}),
        Case("the attacker shoots a red fire gate rather than a wall",
             {Thing(K::FIRE_GATE, -0.9f, 8, 1.0f, -2), Thing(K::WALL, 1.0f, 8, 0.5f)}, -1.6f, 0.25f, 0.0f, 1,
             true, {WideFloor()}, 3.0f),
        Case("the attacker avoids the intact blocks of a row",
             {Thing(K::END_BLOCK, -1.3f, 12, 0.6f, 20), Thing(K::END_BLOCK, 0.0f, 12, 0.6f, 20)}, 1.15f, 1.6f,
             0.0f, 1, true)),
    [](const ::testing::TestParamInfo<SteerCase>& param) {
        // gtest accepts only letters, digits and underscores in a parameter name, so spaces and
        // punctuation are replaced. Two case names must not differ in punctuation alone, or they
        // would clash. The cast is needed because isalnum is undefined for negative char values.
        std::string n = param.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

/// Walks the formation up to `stop` as the bot does: it looks every sixth frame and searches only when
/// the last search no longer fits the look; every other frame it follows that search's values.
float FollowKeptPlan(TrackSnapshot snap, float stop, void (*move)(TrackSnapshot&, float) = nullptr) {
    auto planner = std::make_unique<SteeringPlanner>();
    SteeringPlan plan;
    // The look the last search was made from. New looks are compared with this one and not with
    // the look before, so small changes add up until they call for a search.
    TrackSnapshot planned;
    bool made = false;
    const float frame = 1.0f / 60.0f;
    for (int i = 0; snap.z < stop; ++i) {
        // Things move before the look, so a look sees them where they are in this frame.
        if (move) move(snap, static_cast<float>(i) * frame);
        const bool look = i % 6 == 0;
        // The order of the three tests matters: nothing is compared or followed before a first
        // search exists, and Follow runs only if the kept plan still fits. When Follow succeeds
        // here it has already refreshed the target, so neither branch below has anything to do.
        if (look &&
            (!made || NeedsNewPlan(planned, snap) || !planner->Follow(snap.x, snap.z, plan.targetX))) {
            planner->Plan(snap, plan);
            // Must be updated together with the plan, or later looks would be judged against a
            // search that is no longer held.
            planned = snap;
            made = true;
        } else if (!look) {
            planner->Follow(snap.x, snap.z, plan.targetX);
        }
        const float step = PlannerLimits{}.sideSpeed * frame;
        snap.x += std::clamp(plan.targetX - snap.x, -step, step);
        snap.z += snap.speed * frame;
    }
    return snap.x;
}

// The same cases and bounds as above, now with searches left out when the kept one still fits:
// saving them must not change which side is taken.
TEST_P(PlannerSteering, SteersTheSameWayFollowingAKeptPlan) {
    const SteerCase& c = GetParam();
    float firstZ = 1e9f;
    for (const TrackThing& t : c.snap.things)
        firstZ = std::min(firstZ, t.z);
    const float x = FollowKeptPlan(c.snap, std::min(firstZ, 20.0f) - c.stopBefore);
    EXPECT_GE(x, c.minX) << c.name;
    EXPECT_LE(x, c.maxX) << c.name;
}

TEST(PlannerSteering, AKeptPlanStillCatchesAFreeStackThatWalkedOver) {
    // The stack walks from the left edge to the right while the formation is still far: a plan made
    // when it stood on the left must give way to its new place in time.
    TrackSnapshot snap;
    snap.stacks = 3;
    snap.floors = {WideFloor()};
    snap.things = {Thing(K::FREE_STACK, -1.2f, 9.0f, 0.4f, 0)};
    // The stack covers the 2.2 units from -1.2 to 1.0 in about 1.47 s and then stands still. The
    // lambda captures nothing, so it converts to the plain function pointer the walk takes.
    auto walk = [](TrackSnapshot& s, float t) { s.things[0].x = std::min(1.0f, -1.2f + 1.5f * t); };
    const float x = FollowKeptPlan(snap, 9.0f - 0.3f, walk);
    // The formation has to end right of 0.35, which a plan still aimed at the stack's old place on
    // the left would not reach.
    EXPECT_GT(x, 1.0f - 0.65f) << "the formation missed the stack, now at x 1.0";
}

// Applies one change at a time to a planned snapshot and checks whether it calls for a new search.
// A needless search only costs time, while a missed one leaves the formation on an outdated path.
TEST(PlannerReplan, SearchesAgainOnlyForChangesThatMatter) {
    TrackSnapshot planned;
    planned.z = 10.0f;
    planned.stacks = 4;
    planned.floors = {WideFloor()};
    // The changes below address these by index, so their order matters. Seen from the leader at z
    // 10, the gate is 2 ahead, the free stack 1.5 ahead, the end block 20 ahead and the obstacle 4
    // behind, past the tail of the four stacks.
    planned.things = {Thing(K::RAISE_GATE, -1.1f, 12.0f, 1.0f, 1), Thing(K::FREE_STACK, 0.5f, 11.5f, 0.4f, 0),
                      Thing(K::END_BLOCK, 1.0f, 30.0f, 0.6f, 20), Thing(K::OBSTACLE, 0.0f, 6.0f, 0.6f)};
    struct Change {
        const char* name;
        void (*apply)(TrackSnapshot&);
        bool replan;
    };
    // The rows come in contrasting pairs. One unit forward is fine, yet half a unit back is not.
    // The far block may lose hits or shift by 0.3, but its disappearance matters, so 20 ahead
    // still counts as within the horizon, whereas a new thing 25.5 ahead does not.
    const Change changes[] = {
        {"nothing changed", [](TrackSnapshot&) {}, false},
        {"a little further on", [](TrackSnapshot& s) { s.z += 1.0f; }, false},
        {"far enough on for new rows", [](TrackSnapshot& s) { s.z += 8.5f; }, true},
        {"bounced back", [](TrackSnapshot& s) { s.z -= 0.5f; }, true},
        {"a stack joined", [](TrackSnapshot& s) { s.stacks += 1; }, true},
        {"the leader's tier rose, a free stack ahead", [](TrackSnapshot& s) { s.tier += 1; }, true},
        {"the attack began", [](TrackSnapshot& s) { s.attack = true; }, true},
        {"a boost", [](TrackSnapshot& s) { s.speed *= 1.5f; }, true},
        {"the gate's value changed", [](TrackSnapshot& s) { s.things[0].value = 2; }, true},
        {"the near free stack moved", [](TrackSnapshot& s) { s.things[1].x += 0.6f; }, true},
        {"the free stack was picked up", [](TrackSnapshot& s) { s.things.erase(s.things.begin() + 1); },
         true},
        {"a far block lost hits", [](TrackSnapshot& s) { s.things[2].value = 5; }, false},
        {"a far block moved a little", [](TrackSnapshot& s) { s.things[2].x += 0.3f; }, false},
        {"a far block was broken", [](TrackSnapshot& s) { s.things.erase(s.things.begin() + 2); }, true},
        {"the obstacle behind the tail went", [](TrackSnapshot& s) { s.things.pop_back(); }, false},
        {"a thing came into sight beyond the horizon",
         [](TrackSnapshot& s) { s.things.push_back(Thing(K::OBSTACLE, 0.0f, s.z + 25.5f, 0.6f)); }, false},
        {"a thing showed up within the horizon",
         [](TrackSnapshot& s) {
             // Inserted in second place, so the things after it shift by one index and no longer
             // line up with the planned list.
             s.things.insert(s.things.begin() + 1, Thing(K::OBSTACLE, 0.0f, 13.0f, 0.6f));
         },
         true},
        {"the floor ahead narrows",
         [](TrackSnapshot& s) {
             // The floor is unchanged up to z 20, ten units ahead of the leader; from there it
             // spans only -2.2 to 0.4.
             s.floors = {{0.0f, -20.0f, 20.0f, 2.2f}, {-0.9f, 20.0f, 200.0f, 1.3f}};
         },
         true},
    };
    for (const Change& c : changes) {
        // A fresh copy for each row keeps the changes from piling up.
        TrackSnapshot now = planned;
        c.apply(now);
        EXPECT_EQ(NeedsNewPlan(planned, now), c.replan) << c.name;
    }
    // The counterpart of the tier row above: the same rise in tier, but with the free stack taken
    // out of both snapshots, so that the tier is the one difference between them.
    TrackSnapshot noFreeStack = planned;
    noFreeStack.things.erase(noFreeStack.things.begin() + 1);
    TrackSnapshot higher = noFreeStack;
    higher.tier += 1;
    EXPECT_FALSE(NeedsNewPlan(noFreeStack, higher)) << "the tier weighs free stacks only";
}

TEST(PlannerSteering, KeepsTheWholeFormationInAGateLane) {
    // A long formation must hold the gate's lane until its last stack is through, even when a free
    // stack waits on the other side right after the gate.
    TrackSnapshot snap;
    snap.stacks = 10;
    snap.z = 5.0f; // the leader is just through a +1 gate on the left
    snap.x = -1.1f;
    snap.floors = {WideFloor()};
    // The gate at 4.6 is already 0.4 behind the leader, but the stacks trailing it have yet to
    // pass. A planner that dropped things as soon as the leader was through would turn right for
    // the free stack.
    snap.things = {Thing(K::RAISE_GATE, -1.1f, 4.6f, 1.0f), Thing(K::FREE_STACK, 1.2f, 7.0f, 0.4f, 0)};
    EXPECT_LT(PlanSteering(snap).targetX, -0.5f) << "the tail would miss the gate";
}

// One shop visit; expected is an index into offers, or -1 for buying nothing.
struct ShopCase {
    const char* name;
    std::vector<UpgradeOffer> offers;
    float balance, reserve;
    int expected;
};

class UpgradeChoice : public ::testing::TestWithParam<ShopCase> {};

// Price, worth and how often an upgrade was bought pull against each other here; the cases fix
// which of them wins.
TEST_P(UpgradeChoice, PicksTheCheapestForItsWorthInRotation) {
    const ShopCase& c = GetParam();
    EXPECT_EQ(ChooseUpgrade(c.offers, c.balance, c.reserve), c.expected) << c.name;
}

// An offer lists name, price, whether it can be pressed, whether it is useful, times bought and
// worth; trailing fields left out take their defaults. With 1000 in hand and 200 in reserve, 800
// may be spent, so 300 passes and 900 does not. In the worth case, 200 for a worth of 1 is 200 per
// unit, while 300 for a worth of 2 is 150, so the dearer one wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpgradeChoice,
    ::testing::Values(
        ShopCase{"cheapest first", {{"a", 300, true}, {"b", 100, true}, {"c", 200, true}}, 1000, 0, 1},
        ShopCase{"keeps the reserve", {{"a", 300, true}, {"b", 900, true}}, 1000, 200, 0},
        ShopCase{"nothing affordable above the reserve", {{"a", 900, true}}, 1000, 200, -1},
        ShopCase{
            "a button that cannot be pressed is skipped", {{"a", 100, false}, {"b", 200, true}}, 1000, 0, 1},
        ShopCase{"a useless upgrade is skipped", {{"a", 100, true, false}, {"b", 200, true}}, 1000, 0, 1},
        ShopCase{"rotation: the one bought twice more waits",
                 {{"a", 100, true, true, 2}, {"b", 150, true, true, 0}},
                 1000,
                 0,
                 1},
        ShopCase{"rotation gives way to a much cheaper one",
                 {{"a", 100, true, true, 1}, {"b", 400, true, true, 0}},
                 1000,
                 0,
                 0},
        ShopCase{"dearer but worth more per unit",
                 {{"a", 200, true, true, 0, 1.0f}, {"b", 300, true, true, 0, 2.0f}},
                 1000,
                 0,
                 1},
        ShopCase{"worth nothing is never the cheapest",
                 {{"a", 100, true, true, 0, 0.0f}, {"b", 900, true}},
                 1000,
                 0,
                 1},
        ShopCase{"nothing on offer", {}, 1000, 0, -1}),
    [](const ::testing::TestParamInfo<ShopCase>& param) {
        std::string n = param.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The casual player's pick: any offer it can press and pay for outright, whatever it keeps in hand or
// however useful; the draw picks among those alone.
TEST(UpgradeChoice, TheCasualPickIsAnyAffordableOfferByTheDraw) {
    // With 300 in hand just indices 1 and 3 qualify: the first costs too much, the hidden one
    // cannot be pressed, and the one priced 0 is not taken as an offer even though it could be
    // paid for. Usefulness plays no part.
    const std::vector<UpgradeOffer> offers = {{"dear", 900, true},
                                              {"cheap", 100, true},
                                              {"hidden", 50, false},
                                              {"useless", 200, true, false},
                                              {"free", 0, true}};
    std::set<int> picked;
    for (uint64_t draw = 0; draw < 12; ++draw) {
        const int i = ChooseAffordableUpgrade(offers, 300, draw);
        ASSERT_TRUE(i == 1 || i == 3) << "draw " << draw << " picked " << i;
        picked.insert(i);
    }
    EXPECT_EQ(picked, (std::set<int>{1, 3})) << "every affordable offer can come up";
    // All the money may go: nothing is kept in hand.
    EXPECT_EQ(ChooseAffordableUpgrade(offers, 900, 0), 0);
    // 99 is one short of the cheapest offer that can be pressed; the hidden one at 50 must not be
    // picked instead.
    EXPECT_EQ(ChooseAffordableUpgrade(offers, 99, 7), -1);
    // An empty list has to give -1 whatever the draw, as there is nothing to pick among.
    EXPECT_EQ(ChooseAffordableUpgrade({}, 1000, 3), -1);
}

TEST(BotRandom, SameSeedSameDrawsOtherSeedOthers) {
    BotRandom a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 16; ++i) {
        const float x = a.Range(0.0f, 1.0f);
        EXPECT_EQ(x, b.Range(0.0f, 1.0f));
        EXPECT_GE(x, 0.0f);
        EXPECT_LT(x, 1.0f);
        // The third generator draws on every pass, since |= does not short-circuit, so the
        // sequences are compared position by position. Single draws may coincide; one difference
        // in sixteen is enough.
        differs |= x != c.Range(0.0f, 1.0f);
    }
    EXPECT_TRUE(differs);
}

} // namespace
