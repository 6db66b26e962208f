// The mixer's decibel parameters, group gains and the record of what played.
#include "platform/audio/AudioMixer.h"
#include "content/GameSounds.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/window/SdlLibrary.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>

using namespace engine;

namespace {

// Gain is 10^(dB/20) between two limits: -80 dB and below must give exactly 0, and the top is held
// at 10, so 35 dB gives 10 rather than about 56. NaN must come out silent.
TEST(AudioDecibels, ConvertToGainAndBack) {
    struct Case {
        float decibels, gain;
    };
    const Case cases[] = {
        {0.0f, 1.0f},   {-6.0206f, 0.5f}, {-20.0f, 0.1f},  {-40.0f, 0.01f}, {-79.9f, 1.0116e-4f},
        {-80.0f, 0.0f}, {-100.0f, 0.0f},  {6.0206f, 2.0f}, {20.0f, 10.0f},  {35.0f, 10.0f}, // clamped
        {NAN, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decibels);
        const float g = AudioMixer::DecibelsToGain(c.decibels);
        if (c.gain == 0.0f) {
            EXPECT_EQ(g, 0.0f) << "silent means exactly zero";
        } else {
            // The tolerance is relative, 0.1% of the expected gain. At -79.9 dB that is about
            // 1e-7, so a result wrongly cut to zero just above the floor still fails.
            EXPECT_NEAR(g, c.gain, c.gain * 1e-3f);
        }
    }
    for (float g : {1.0f, 0.5f, 0.1f, 0.01f})
        EXPECT_NEAR(AudioMixer::DecibelsToGain(AudioMixer::GainToDecibels(g)), g, g * 1e-4f);
    // Zero and negative gains have no usable logarithm, so both must map to the silent floor
    // instead of an infinity or NaN.
    EXPECT_EQ(AudioMixer::GainToDecibels(0.0f), AudioMixer::silentDecibels);
    EXPECT_EQ(AudioMixer::GainToDecibels(-1.0f), AudioMixer::silentDecibels);
}

// A fresh App for each test, so parameters, voices and the play record never carry over from one
// to the next.
class AudioMixing : public ::testing::Test {
protected:
    // The app member is built before this body runs, and the sounds are registered before a test
    // can look up a clip.
    AudioMixing() { RegisterGameSounds(); }
    AudioMixer& mixer() { return app.Service<AudioMixer>(); }
    void Frame(float seconds = 1.0f / 60.0f) { app.Frame(seconds); }
    App app;
};

TEST_F(AudioMixing, ParametersAreReadBackAndUnknownNamesAreRefused) {
    // Starts at a value no parameter has, so a GetFloat that returns true without writing is
    // caught by the check for 0.
    float db = 123.0f;
    for (const char* name : {"Master", "musicVolume", "sfxVolume"}) {
        EXPECT_TRUE(mixer().GetFloat(name, db));
        EXPECT_EQ(db, 0.0f) << name << " starts at 0 dB";
        EXPECT_TRUE(mixer().SetFloat(name, -12.5f));
        EXPECT_TRUE(mixer().GetFloat(name, db));
        EXPECT_EQ(db, -12.5f);
    }
    testing::internal::CaptureStderr();
    // Names are case sensitive: this differs from sfxVolume by its first letter alone and must be
    // refused, with the name quoted in the log.
    EXPECT_FALSE(mixer().SetFloat("SfxVolume", 0.0f));
    EXPECT_FALSE(mixer().SetFloat("Master", NAN));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("'SfxVolume'"), std::string::npos);
    EXPECT_NE(err.find("NaN"), std::string::npos);
    EXPECT_TRUE(mixer().GetFloat("Master", db));
    EXPECT_EQ(db, -12.5f) << "a refused value leaves the parameter as it was";
    // A failed read must leave the caller's variable alone, so it holds a value that matches no
    // parameter.
    db = 7.0f;
    EXPECT_FALSE(mixer().GetFloat("nope", db));
    EXPECT_EQ(db, 7.0f);
}

// Gains multiply down the chain. Master at about 0.5 and sfxVolume at 0.1 give the SFX group 0.05,
// while a music gain of 0 stays 0 whatever the master is.
TEST_F(AudioMixing, GroupsChainMasterWithTheirOwnParameter) {
    mixer().SetFloat("Master", -6.0206f);
    mixer().SetFloat("musicVolume", -80.0f);
    mixer().SetFloat("sfxVolume", -20.0f);
    EXPECT_NEAR(mixer().GroupGain(AudioGroup::MASTER), 0.5f, 1e-4f);
    EXPECT_EQ(mixer().GroupGain(AudioGroup::MUSIC), 0.0f);
    EXPECT_NEAR(mixer().GroupGain(AudioGroup::SFX), 0.05f, 1e-5f);

    const AudioClip& hit = AudioClips::Get("hit");
    mixer().Play(hit, AudioGroup::SFX, 0.5f);
    mixer().Play(AudioClips::Get("music"), AudioGroup::MUSIC, 1.0f, true);
    ASSERT_EQ(mixer().played().size(), 2u);
    const AudioPlayRecord& r = mixer().played()[0];
    EXPECT_EQ(r.clip, &hit);
    EXPECT_EQ(r.group, AudioGroup::SFX);
    EXPECT_EQ(r.volume, 0.5f);
    // The volume of the call comes on top of the group's gain: 0.5 * 0.05 = 0.025. The record
    // keeps the volume as it was asked for and the resulting gain side by side.
    EXPECT_NEAR(r.gain, 0.025f, 1e-5f);
    EXPECT_EQ(mixer().played()[1].gain, 0.0f) << "a muted group is recorded as silent";
}

TEST_F(AudioMixing, ChangingAParameterReachesVoicesAlreadyPlaying) {
    // Looped, so the voice cannot run out while its gain is being checked.
    const AudioVoice music = mixer().Play(AudioClips::Get("music"), AudioGroup::MUSIC, 0.8f, true);
    EXPECT_FLOAT_EQ(mixer().VoiceGain(music), 0.8f);
    mixer().SetFloat("musicVolume", -6.0206f);
    // The voice's own 0.8 is kept and scaled by the group's new 0.5, giving 0.4; the parameter
    // does not replace it.
    EXPECT_NEAR(mixer().VoiceGain(music), 0.4f, 1e-4f);
    mixer().SetFloat("Master", -80.0f);
    EXPECT_EQ(mixer().VoiceGain(music), 0.0f);
    EXPECT_TRUE(mixer().IsPlaying(music)) << "silenced, not stopped";
}

TEST_F(AudioMixing, VoicesLastTheirClipInRealTimeAndStaleHandlesAreHarmless) {
    const AudioClip& pop = AudioClips::Get("mergePop");
    app.time().timeScale = 0.0f; // a paused game still hears its sounds end
    Frame();
    const AudioVoice v = mixer().Play(pop, AudioGroup::SFX);
    EXPECT_TRUE(mixer().IsPlaying(v));
    // Half the clip and then one more whole length make 1.5 lengths, clearly past the end, so
    // rounding of the frame times cannot decide the result.
    Frame(pop.length() * 0.5f);
    EXPECT_TRUE(mixer().IsPlaying(v));
    Frame(pop.length());
    EXPECT_FALSE(mixer().IsPlaying(v));
    EXPECT_EQ(mixer().VoiceGain(v), 0.0f);

    // Reusing the slot must not revive the old handle.
    AudioVoice latest;
    // As many plays as there are voices take every slot, including the one that the ended sound
    // had used.
    for (int i = 0; i < AudioMixer::voiceCount; ++i)
        latest = mixer().Play(pop, AudioGroup::SFX);
    EXPECT_FALSE(mixer().IsPlaying(v));
    // Stopping through the old handle must not cut a sound that has since been given a voice.
    mixer().Stop(v);
    EXPECT_TRUE(mixer().IsPlaying(latest));
    mixer().StopAll();
    EXPECT_FALSE(mixer().IsPlaying(latest));
    // A default handle and a made-up one: there is nothing to compare afterwards, the calls just
    // have to return normally.
    mixer().Stop(AudioVoice{});
    mixer().Stop(AudioVoice{99, 1});
}

// All the voices in use here are loops, so there is no one-shot to give up first and age alone
// decides.
TEST_F(AudioMixing, MoreSoundsThanVoicesCutTheOldest) {
    const AudioClip& music = AudioClips::Get("music");
    const AudioVoice first = mixer().Play(music, AudioGroup::MUSIC, 1.0f, true);
    // Advances the clock so that the first voice is older than the others, which all start within
    // one later frame.
    Frame();
    AudioVoice others[AudioMixer::voiceCount - 1];
    for (AudioVoice& o : others)
        o = mixer().Play(music, AudioGroup::SFX, 1.0f, true);
    EXPECT_TRUE(mixer().IsPlaying(first));
    Frame();
    // The first voice and the voiceCount - 1 others fill the mixer, so this play has to take a
    // voice from one of them.
    const AudioVoice extra = mixer().Play(music, AudioGroup::SFX);
    EXPECT_TRUE(mixer().IsPlaying(extra));
    EXPECT_FALSE(mixer().IsPlaying(first)) << "the oldest voice made room";
    for (const AudioVoice& o : others)
        EXPECT_TRUE(mixer().IsPlaying(o));
}

TEST_F(AudioMixing, AFullMixerCutsTheOldestOneShotBeforeTheMusicLoop) {
    // A busy fight fills every voice with short sounds; the music started long before must go on.
    const AudioClip& music = AudioClips::Get("music");
    const AudioVoice loop = mixer().Play(music, AudioGroup::MUSIC, 1.0f, true);
    Frame();
    // The music clip is played here without looping. These one-shots have to outlast the few
    // frames of the test, or a voice would come free by itself and nothing would need cutting.
    AudioVoice shots[AudioMixer::voiceCount - 1];
    for (AudioVoice& s : shots)
        s = mixer().Play(music, AudioGroup::SFX);
    Frame();
    const AudioVoice extra = mixer().Play(music, AudioGroup::SFX);
    EXPECT_TRUE(mixer().IsPlaying(extra));
    EXPECT_TRUE(mixer().IsPlaying(loop)) << "the loop kept its voice";
    // The one-shots all started in the same frame, so among equal start times the order of the
    // Play calls has to settle which is oldest.
    EXPECT_FALSE(mixer().IsPlaying(shots[0])) << "the oldest one-shot made room";
    for (int i = 1; i < AudioMixer::voiceCount - 1; ++i)
        EXPECT_TRUE(mixer().IsPlaying(shots[i])) << i;
}

TEST(AudioDevice, WithTheDummyDriverAWindowedRunFallsBackToTheRecorder) {
    RegisterGameSounds();
    // ctest sets SDL_AUDIODRIVER=dummy; make sure of it when run by hand too.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AppConfig config;
    config.headless = false;
    App app(config);
    // Turned on before the capture, so that the mixer's informational message about its fallback
    // can be printed and checked.
    SetInfoEnabled(true);
    testing::internal::CaptureStderr();
    // The mixer is made when its service is first asked for, so the capture has to be running
    // before this call.
    AudioMixer& mixer = app.Service<AudioMixer>();
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(mixer.usesDevice());
    EXPECT_NE(message.find("recorded"), std::string::npos) << message;
    const AudioVoice v = mixer.Play(AudioClips::Get("coin"), AudioGroup::SFX);
    EXPECT_TRUE(mixer.IsPlaying(v));
    // Without a device the mixer still hands out live voices and keeps its record, which the other
    // tests rely on.
    EXPECT_EQ(mixer.played().size(), 1u);
}

TEST(AudioDevice, AMixerMadeWhileItsLibraryLoadsOnAnotherThreadWaitsForIt) {
    // A window loads SDL_mixer on a thread of its own while the game starts; the mixer made with
    // the game scene may ask for it half-way and must neither load it twice nor play silent.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AppConfig config;
    config.headless = false;
    App app(config);
    SetInfoEnabled(true);
    bool loadedAhead = false;
    std::string whyNot;
    // Either thread may reach the library first, and the expectations below have to hold for both
    // orders.
    std::thread ahead([&] { loadedAhead = LoadSdlMixer(whyNot); });
    testing::internal::CaptureStderr();
    AudioMixer& mixer = app.Service<AudioMixer>();
    const std::string message = testing::internal::GetCapturedStderr();
    // Joined before loadedAhead and whyNot are read, since the other thread writes them. It also
    // comes before the ASSERT: returning early with a joinable thread would end the program
    // through std::terminate.
    ahead.join();
    ASSERT_TRUE(loadedAhead) << whyNot;
    EXPECT_EQ(message.find("silent"), std::string::npos) << message;
    EXPECT_NE(message.find("recorded"), std::string::npos) << message;
    EXPECT_NE(SdlTable().Mix_OpenAudioDevice, nullptr);
    EXPECT_FALSE(mixer.usesDevice());
}

TEST(AudioDevice, ADeviceRunMixesTheSynthesizedClips) {
    RegisterGameSounds();
    // SDL's disk driver stands in for a sound card: the whole SDL_mixer path runs, into a file.
    const std::string file = testing::TempDir() + "legion-rush-audio.raw";
    // Declared outside the inner block, so the App is destroyed first and the file is removed
    // after that. As a destructor it also runs when the test skips or an assertion returns early.
    struct DriverGuard { // the other tests of this process expect the dummy driver back
        ~DriverGuard() {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            std::remove(path.c_str());
        }
        std::string path;
    } guard{file};
    // Both variables are set before the App and its mixer exist, because SDL reads them when it
    // opens the audio device.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        AppConfig config;
        config.headless = false;
        App app(config);
        AudioMixer& mixer = app.Service<AudioMixer>();
        // The skip returns from the test, so a build of SDL without this driver is reported as
        // skipped and not as failed.
        if (!mixer.usesDevice()) GTEST_SKIP() << "this SDL has no disk audio driver";
        const AudioVoice music = mixer.Play(AudioClips::Get("music"), AudioGroup::MUSIC, 0.5f, true);
        const AudioVoice coin = mixer.Play(AudioClips::Get("coin"), AudioGroup::SFX);
        EXPECT_TRUE(mixer.IsPlaying(music));
        EXPECT_TRUE(mixer.IsPlaying(coin));
        // On the device path too, a muted voice goes on playing at gain 0 and keeps its handle, so
        // raising the parameter can bring it back.
        mixer.SetFloat("musicVolume", -80.0f);
        EXPECT_EQ(mixer.VoiceGain(music), 0.0f);
        EXPECT_TRUE(mixer.IsPlaying(music));
        app.SendAppPause(true);
        // A frame passes while the app is paused, and another after it resumes, so the voice is
        // checked after the mixer has had a chance to update in both states.
        app.Frame(1.0f / 60.0f);
        EXPECT_TRUE(mixer.IsPlaying(music)) << "paused with the app, not ended";
        app.SendAppPause(false);
        app.Frame(1.0f / 60.0f);
        EXPECT_TRUE(mixer.IsPlaying(music));
        mixer.Stop(music);
        EXPECT_FALSE(mixer.IsPlaying(music));
    }
}

} // namespace
