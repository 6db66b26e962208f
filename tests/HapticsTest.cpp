// Impacts: how strong each one is, and that a run without a controller records them and feels nothing.
#include "platform/haptics/Haptics.h"
#include "platform/App.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace {

TEST(HapticImpacts, HeavierImpactsRumbleStrongerAndLonger) {
    struct Case {
        HapticImpact impact;
        float low, high;
        uint32_t ms;
    };
    // Columns are low motor, high motor and duration. LIGHT leaves the low motor at 0 and uses the
    // high one alone, so "stronger" shows in both motor columns and in the time.
    const Case cases[] = {
        {HapticImpact::LIGHT, 0.0f, 0.35f, 40},
        {HapticImpact::MEDIUM, 0.4f, 0.6f, 70},
        {HapticImpact::HEAVY, 1.0f, 1.0f, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.impact));
        const HapticRumble r = Haptics::RumbleFor(c.impact);
        EXPECT_FLOAT_EQ(r.lowFrequency, c.low);
        EXPECT_FLOAT_EQ(r.highFrequency, c.high);
        EXPECT_EQ(r.milliseconds, c.ms);
    }
}

TEST(HapticImpacts, HeadlessRunsRecordImpactsWithoutRumbling) {
    App app;
    Haptics::Play(HapticImpact::LIGHT);
    // One frame between the two impacts, so their recorded frame numbers must differ by exactly 1.
    app.Frame(1.0f / 60.0f);
    Haptics::Play(HapticImpact::HEAVY);
    const auto& played = app.Service<Haptics>().played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].impact, HapticImpact::LIGHT);
    EXPECT_EQ(played[1].impact, HapticImpact::HEAVY);
    EXPECT_EQ(played[1].frame, played[0].frame + 1);
    EXPECT_EQ(played[1].rumble.milliseconds, 110u);
    // The impact is recorded with its computed rumble even though no pad took it; the rumbled flag
    // alone tells the two situations apart.
    EXPECT_FALSE(played[0].rumbled);
}

TEST(HapticImpacts, SwitchedOffImpactsAreNeitherFeltNorRecorded) {
    App app;
    Haptics& haptics = app.Service<Haptics>();
    haptics.SetEnabled(false);
    Haptics::Play(HapticImpact::MEDIUM);
    // Disabling stops the recording as well as the rumble, so an empty list here does not depend
    // on a pad.
    EXPECT_TRUE(haptics.played().empty());
    haptics.SetEnabled(true);
    Haptics::Play(HapticImpact::MEDIUM);
    EXPECT_EQ(haptics.played().size(), 1u);
}

TEST(HapticImpacts, APadRumblesEachImpactAtItsStrengthWhenItHasMotors) {
    for (const bool motors : {true, false}) {
        SCOPED_TRACE(motors ? "a pad with rumble" : "a pad without rumble");
        App app;
        std::vector<HapticRumble> asked;
        Haptics& haptics = app.Service<Haptics>();
        // The pad is a callback whose return value says whether it could rumble. That value ends
        // up in the record's rumbled flag: with motors false, both impacts are still asked for and
        // recorded, but marked as not felt.
        haptics.SetPad([&](const HapticRumble& r) {
            asked.push_back(r);
            return motors;
        });
        Haptics::Play(HapticImpact::MEDIUM);
        Haptics::Play(HapticImpact::HEAVY);
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_FLOAT_EQ(asked[0].lowFrequency, Haptics::RumbleFor(HapticImpact::MEDIUM).lowFrequency);
        EXPECT_EQ(asked[1].milliseconds, Haptics::RumbleFor(HapticImpact::HEAVY).milliseconds);
        EXPECT_EQ(haptics.played()[1].rumbled, motors);
        haptics.SetEnabled(false);
        Haptics::Play(HapticImpact::HEAVY);
        // Two impacts were asked for before the switch, so a third entry would mean the disabled
        // Play still reached the pad.
        EXPECT_EQ(asked.size(), 2u) << "switched off, the pad is left still";
    }
}

TEST(HapticImpacts, AWindowedRunWithoutAControllerFeelsNothingAndDoesNotFail) {
    AppConfig config;
    // With headless off the app takes its windowed path, where controller support and the SDL
    // hints below are set up.
    config.headless = false;
    App app(config);
    Haptics::Play(HapticImpact::HEAVY);
    ASSERT_EQ(app.Service<Haptics>().played().size(), 1u);
    EXPECT_FALSE(app.Service<Haptics>().played()[0].rumbled);
    // A PlayStation pad on Bluetooth would rumble too: SDL leaves its rumble off unless asked.
    for (const char* hint : {SDL_HINT_JOYSTICK_HIDAPI_PS4_RUMBLE, SDL_HINT_JOYSTICK_HIDAPI_PS5_RUMBLE}) {
        // SDL_GetHint returns null for a hint that has no value; the substitute text keeps the
        // failure message readable.
        const char* value = SDL_GetHint(hint);
        EXPECT_STREQ(value ? value : "unset", "1") << hint;
    }
}

} // namespace
