// Audio sources on objects, and the clips they play.
#include "platform/audio/AudioSource.h"
#include "content/GameSounds.h"
#include "platform/App.h"
#include "platform/Json.h"
#include "platform/audio/AudioClips.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

using namespace engine;

namespace {

// Gives a test its own app with one object whose audio source holds the coin clip. gtest builds
// the fixture anew for each test, so the sounds are registered again and the mixer's log of plays
// starts empty, which the record counts below rely on. Tests drive the source, let time pass
// through app.Frame and read the outcome from the source or the mixer.
class AudioSources : public ::testing::Test {
protected:
    AudioSources() {
        // Registration comes first because the source's clip is looked up by name just below.
        RegisterGameSounds();
        object = app.world().CreateObject("Speaker");
        source = &object->AddComponent<AudioSource>(AudioClips::Get("coin"));
    }
    AudioMixer& mixer() { return app.Service<AudioMixer>(); }
    App app;
    GameObject* object;
    AudioSource* source;
};

TEST_F(AudioSources, PlayRestartsTheClipFromItsStart) {
    source->SetVolume(0.6f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    app.Frame(source->clip->length() * 0.75f);
    source->Play(); // restart: a full clip length from now
    // By now 1.5 lengths have passed since the first Play but only 0.75 since the second, so a
    // Play that let the old run go on would have ended here.
    app.Frame(source->clip->length() * 0.75f);
    EXPECT_TRUE(source->isPlaying());
    // This brings the time since the restart to 1.25 lengths, past the end of a clip that does not
    // loop.
    app.Frame(source->clip->length() * 0.5f);
    EXPECT_FALSE(source->isPlaying());

    // A restart is logged as a play of its own, hence two records.
    ASSERT_EQ(mixer().played().size(), 2u);
    for (const AudioPlayRecord& r : mixer().played()) {
        EXPECT_EQ(r.clip, source->clip);
        EXPECT_EQ(r.group, AudioGroup::SFX);
        EXPECT_FLOAT_EQ(r.volume, 0.6f);
    }
}

TEST_F(AudioSources, DisablingOrDeactivatingStopsTheClip) {
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    // The source has to be enabled again so that the second stop can be put down to the object
    // alone. No frame runs in this test, so both stops must take effect within the call.
    source->SetEnabled(true);
    source->loop = true;
    source->Play();
    object->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSources, VolumeChangesReachThePlayingClip) {
    source->group = AudioGroup::MUSIC;
    source->loop = true;
    source->Play();
    source->SetVolume(0.25f);
    // The mixer parameter is in decibels: -6.0206 dB is a factor of 0.5, so the voice's gain is
    // 0.25 * 0.5 = 0.125.
    mixer().SetFloat("musicVolume", -6.0206f);
    EXPECT_NEAR(mixer().VoiceGain(source->voice()), 0.125f, 1e-4f);
    source->SetVolume(2.0f);
    EXPECT_EQ(source->volume(), 1.0f) << "volumes are 0..1";
    // The clamped volume of 1.0 is what reaches the voice, giving 1.0 * 0.5; an unclamped 2.0
    // would give 1.0.
    EXPECT_NEAR(mixer().VoiceGain(source->voice()), 0.5f, 1e-4f);
}

TEST_F(AudioSources, OneShotsLayerOverThePlayingClip) {
    source->Play();
    source->SetVolume(0.5f);
    source->PlayOneShot(AudioClips::Get("hit"), 0.5f);
    EXPECT_TRUE(source->isPlaying()) << "a one-shot does not cut the clip";
    // The one-shot started last, so its record is at the back, with the source's volume times its
    // own scale: 0.5 * 0.5.
    EXPECT_FLOAT_EQ(mixer().played().back().volume, 0.25f);
}

TEST_F(AudioSources, ASourceWithoutAClipOrWithAnUnknownOneStaysQuiet) {
    GameObject* o = app.world().CreateObject("Mute");
    AudioSource& empty = o->AddComponent<AudioSource>();
    empty.Play();
    EXPECT_FALSE(empty.isPlaying());
    testing::internal::CaptureStderr();
    empty.SetClip("trumpet");
    empty.SetClip("trumpet");
    const std::string err = testing::internal::GetCapturedStderr();
    // This check must stand beside the next one: with no message at all, find and rfind would both
    // return npos and compare equal.
    EXPECT_NE(err.find("'trumpet'"), std::string::npos);
    EXPECT_EQ(err.find("'trumpet'"), err.rfind("'trumpet'")) << "reported once";
    empty.Play();
    EXPECT_FALSE(empty.isPlaying());
}

TEST_F(AudioSources, LevelFilesNameTheClipAndTheGroup) {
    std::vector<JsonProblem> problems;
    ASSERT_TRUE(LoadFromJsonText(*source, R"({"clip": "wallThud", "group": 1, "volume": 0.3, "loop": true})",
                                 problems));
    // Comparing addresses works because a lookup by name yields the same clip object each time.
    // The loaded name also has to replace the coin clip set by the fixture.
    EXPECT_EQ(source->clip, &AudioClips::Get("wallThud"));
    EXPECT_EQ(source->group, AudioGroup::MUSIC);
    EXPECT_FLOAT_EQ(source->volume(), 0.3f);
    EXPECT_TRUE(source->loop);
    EXPECT_EQ(ToJson(*source)["clip"], "wallThud");
}

TEST(DeferredClip, IsMadeOnceOnFirstNeedAndKeepsItsLength) {
    // A headless run plays sounds for their length and never needs their samples; a windowed one
    // makes each clip once, from whichever thread asks first.
    struct Case {
        const char* what;
        size_t made; // samples the recipe returns
    };
    for (const Case& c : {Case{"exact", 441}, Case{"short recipe: padded with silence", 100},
                          Case{"long recipe: cut to the stated length", 2000}}) {
        SCOPED_TRACE(c.what);
        std::atomic<int> calls{0};
        // 441 samples at 44100 per second make the 0.01 s checked below. The recipe counts its
        // calls through a reference, so the counter is declared before the clip and outlives it;
        // it is atomic because the recipe may run on any of the asking threads.
        AudioClip clip("tone", 44100, 441, [&calls, n = c.made] {
            ++calls;
            return std::vector<int16_t>(n, 1000);
        });
        EXPECT_FALSE(clip.isMade());
        EXPECT_FLOAT_EQ(clip.length(), 0.01f);
        {
            App app;
            AudioMixer& mixer = app.Service<AudioMixer>();
            const AudioVoice v = mixer.Play(clip, AudioGroup::SFX);
            EXPECT_TRUE(mixer.IsPlaying(v));
            app.Frame(0.02f);
            EXPECT_FALSE(mixer.IsPlaying(v)) << "a voice lasts the clip's stated length";
        }
        EXPECT_EQ(calls, 0) << "playing headless made the samples";
        // Copied while no samples exist yet, so the two clips must share the pending work and not
        // just a finished buffer.
        const AudioClip copy = clip;
        std::vector<std::thread> askers;
        for (int i = 0; i < 4; ++i)
            askers.emplace_back([&copy] { (void)copy.samples(); });
        // The main thread asks through the original while four others ask through the copy, so
        // five callers race for one making.
        const std::vector<int16_t>& samples = clip.samples();
        for (std::thread& t : askers)
            t.join();
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(copy.isMade()) << "copies share the samples";
        ASSERT_EQ(samples.size(), 441u);
        EXPECT_EQ(samples.front(), 1000);
        // Index 440 lies past the 100 samples of the short recipe and reads as silence; the other
        // two recipes fill it.
        EXPECT_EQ(samples.back(), c.made >= 441 ? 1000 : 0);
        EXPECT_EQ(&copy.samples(), &samples);
    }
}

} // namespace
