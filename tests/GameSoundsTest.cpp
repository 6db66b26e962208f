// The game's synthesized sounds, and the library that holds them by name.
#include "content/GameSounds.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

std::vector<int16_t> QuietTick(Synth& s) {
    s.Tone(0.0f, 0.05f, 1000.0f, 1000.0f, 1.0f, 10.0f);
    return s.Finish(0.5f);
}
std::vector<int16_t> OtherTick(Synth& s) {
    s.Tone(0.0f, 0.05f, 500.0f, 500.0f, 1.0f, 10.0f);
    return s.Finish(0.5f);
}

TEST(AudioClipLibrary, EveryClipIsAudibleCleanAndTheSameEachTime) {
    RegisterGameSounds();
    // The sounds the game names must all be there; every clip of the library, old or new, must be clean.
    for (std::string_view name :
         {"blip",      "thud",      "whoosh",  "coin",         "fanfare", "hit",      "wallThud",
          "mergePop",  "levelFail", "music",   "click",        "levelUp", "gatePass", "blockHit",
          "chestOpen", "throw",     "gunShot", "rocketLaunch", "laser",   "zap",      "brickBreak"})
        EXPECT_TRUE(AudioClips::Has(name)) << name;
    for (std::string_view name : AudioClips::Names()) {
        SCOPED_TRACE(std::string(name));
        ASSERT_TRUE(AudioClips::Has(name));
        const AudioClip& clip = AudioClips::Get(name);
        EXPECT_EQ(clip.name, name);
        EXPECT_EQ(clip.sampleRate, 44100);
        EXPECT_GT(clip.length(), 0.05f);
        EXPECT_LT(clip.length(), 10.0f);
        int peak = 0;
        for (int16_t s : clip.samples())
            peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 32767 / 3) << "loud enough to hear";
        EXPECT_LT(peak, 32767) << "no clipping";
        // Starting and ending at silence keeps the clip from clicking.
        EXPECT_LT(std::abs(int(clip.samples().front())), 200);
        EXPECT_LT(std::abs(int(clip.samples().back())), 200);
        EXPECT_EQ(AudioClips::Synthesize(name).samples(), clip.samples()) << "synthesis is deterministic";
    }
}

TEST(AudioClipLibrary, ClipsSoundDifferentWhereTheyShould) {
    RegisterGameSounds();
    // Zero crossings per second as a rough pitch: the coin chime is high, the wall thud low.
    auto crossings = [](const AudioClip& c) {
        int n = 0;
        for (size_t i = 1; i < c.samples().size(); ++i)
            n += (c.samples()[i - 1] < 0) != (c.samples()[i] < 0);
        return n / c.length();
    };
    EXPECT_GT(crossings(AudioClips::Get("coin")), 1500.0f);
    EXPECT_LT(crossings(AudioClips::Get("wallThud")), 400.0f);
    EXPECT_GT(AudioClips::Get("fanfare").length(), AudioClips::Get("blip").length() * 5);
}

TEST(AudioClipLibrary, ANameRegisteredTwiceKeepsItsFirstRecipeAndSaysSo) {
    static constexpr ClipRecipe first[] = {{"testTick", 0.05f, QuietTick}};
    static constexpr ClipRecipe second[] = {{"testTick", 0.05f, OtherTick}};
    AudioClips::Register(first);
    const std::vector<int16_t> kept = AudioClips::Get("testTick").samples();
    testing::internal::CaptureStderr();
    AudioClips::Register(first); // the same table again: nothing to say
    AudioClips::Register(second);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("a second sound named 'testTick'"), std::string::npos) << err;
    EXPECT_EQ(err.find("testTick", err.find("testTick") + 1), std::string::npos) << "said once: " << err;
    EXPECT_EQ(AudioClips::Get("testTick").samples(), kept);
    EXPECT_EQ(AudioClips::Synthesize("testTick").samples(), kept);
    const std::vector<std::string_view> names = AudioClips::Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "testTick"), 1);
}

} // namespace
