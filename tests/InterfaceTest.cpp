/*
 * Drives the game's panels, buttons and counters in a booted app and checks what they show, what
 * they charge and what they save. Some steps go through the finger or Tap, to prove where a press
 * ends up; others raise an event or call ButtonClik directly, when the rule behind the widget is
 * what matters. Results are read from the widgets, from the static GameStatus flags, from save()
 * in memory and from Stored(), the saved copy. A hand-made change to the save is followed by
 * Reload where a panel's visibility depends on it, and references into an app must not be used
 * after a restart.
 */
#include "core/AudioManager.h"
#include "finale/EndTarget.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioMixer.h"
#include "platform/haptics/Haptics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFrame.h"
#include "platform/ui/UiSystem.h"
#include "support/LevelFlowFixture.h"
#include "ui/FpsCounter.h"
#include "ui/GamePanelManager.h"
#include "ui/LevelComplate.h"
#include "ui/LevelEndUpgradeButton.h"
#include "ui/LevelStartSoliderLevel.h"
#include "ui/LevelStartStackButton.h"
#include "ui/MoneyGameUI.h"
#include "ui/MoneyUIManager.h"
#include "ui/SettingsPanel.h"
#include "ui/ShowPowerUI.h"

#include <functional>

namespace {

class Interface : public LevelFlowFixture {
protected:
    /// Boots, then gives the player money and diamonds and one completed level, so that the start
    /// upgrade panel shows on the next load.
    void BootWithProgress(float money, int diamonds) {
        BootFlow();
        save().levelData.playCount = 1;
        // AddMoney takes a difference, so the current balance is subtracted to land on an exact
        // total whatever the boot left: asking for 1000 with 50 in hand adds 950. Diamonds work
        // the same way.
        MainGameManager::Get().AddMoney(money - MainGameManager::Get().GetMoneyCount());
        MainGameManager::Get().DiamondAdd(diamonds - MainGameManager::Get().GetDiamontCount());
        Reload();
    }
    // These helpers look their object up on each call, so they can still be used after
    // QuitAndRestart, when a stored reference would point into the destroyed app.
    LevelStartSoliderLevel& tier() { return On<LevelStartSoliderLevel>("StartTierButton"); }
    LevelStartStackButton& stacks() { return On<LevelStartStackButton>("AddStackButton"); }
    float money() { return MainGameManager::Get().GetMoneyCount(); }
    size_t rosterSize() { return player().triggerResult->soliderStacks.size(); }
    /// Closes the game as a player would and starts it again on the same data folder.
    void QuitAndRestart() {
        // The quit notice has to go out while the app still exists. The old app is then destroyed
        // before the next one is made on the same data folder, so what the new game knows comes
        // from the saved data.
        app->SendAppQuit();
        app.reset();
        MakeApp();
        app->SetAssetsDir(assets.path());
        Boot();
        // Finger is built on a particular app, so the old one is useless after the restart and has
        // to be replaced before the next press.
        finger = std::make_unique<Finger>(*app);
    }
    /// Finishes the level at an end target and waits for the panel.
    void CompleteLevel() {
        EventManager::ComplateLevel.Raise(false);
        // 60 frames are one second of game time, which leaves room for a panel that opens with a
        // delay.
        Frame(60);
    }
    float sfxVolume() {
        // Starts at 1, not at 0, so that a GetFloat that wrote nothing could not pass for full
        // volume, which is 0 dB.
        float db = 1.0f;
        app->Service<engine::AudioMixer>().GetFloat("sfxVolume", db);
        return db;
    }
};

// Counts how often an event without a payload is raised. The tests keep it on the stack while the
// events are static, so it must be detached before it goes out of scope.
struct Counter {
    int count = 0;
    void Func() { ++count; }
};

} // namespace

TEST_F(Interface, PanelsFollowTheLevelFromTapToPlayToTheNextLevel) {
    BootFlow();
    EXPECT_TRUE(Shown("TapToPlay"));
    EXPECT_FALSE(Shown("StartUpgradePanel")) << "no upgrades before the first completed level";
    EXPECT_FALSE(Shown("MergeScoreTable"));
    EXPECT_EQ(TextOf("LevelLabel"), "Lvl 1");
    // Presses a bare point of the screen instead of a named widget, with a frame between down and
    // up, as a slow tap would come.
    finger->Down(270, 300);
    Frame();
    finger->Up(270, 300);
    Frame();
    EXPECT_TRUE(GameStatus::LevelStart());
    EXPECT_FALSE(Shown("TapToPlay"));
    // The merge events are raised by hand, so the score table is tested without running the level
    // as far as the merge area.
    EventManager::MergeAreaArrival.Raise();
    EXPECT_TRUE(Shown("MergeScoreTable"));
    EventManager::MergeEnd.Raise();
    EXPECT_FALSE(Shown("MergeScoreTable"));

    CompleteLevel();
    ASSERT_TRUE(Shown("LevelCompletePanel"));
    EXPECT_EQ(TextOf("MoneyReward"), "50");
    EXPECT_EQ(TextOf("DiamondReward"), "1");
    Tap("NextButton");
    EXPECT_FALSE(Shown("LevelCompletePanel"));
    EXPECT_EQ(TextOf("LevelLabel"), "Lvl 2");
    EXPECT_TRUE(Shown("TapToPlay"));
    EXPECT_TRUE(Shown("StartUpgradePanel")) << "shown from the second level on";
    // The same press that closes the panel also brings up the tap-to-play screen, so it must not
    // count as the tap that starts the run.
    EXPECT_FALSE(GameStatus::LevelStart()) << "pressing Next does not start the next run";
    EXPECT_FALSE(GameStatus::LevelEnd());
}

TEST_F(Interface, AnEmptyFormationShowsTheRetryPanelAndRetryReloadsTheSameLevel) {
    BootFlow();
    Counter restarts;
    EventManager::RestartLevel.Attach<&Counter::Func>(&restarts);
    EventManager::LevelMergeEnd.Raise();
    EXPECT_FALSE(Shown("RetryPanel")) << "the sound first, the panel 0.1 s later";
    // 8 frames are about 0.13 s, just past the 0.1 s delay.
    Frame(8);
    ASSERT_TRUE(Shown("RetryPanel"));
    Tap("RetryButton");
    EventManager::RestartLevel.Detach<&Counter::Func>(&restarts);
    EXPECT_EQ(restarts.count, 1);
    EXPECT_FALSE(Shown("RetryPanel"));
    // A lost run does not move the save on: the level number is still 0, so the reload brings back
    // the same level.
    EXPECT_EQ(save().levelData.realLevel, 0);
    EXPECT_TRUE(Shown("TapToPlay"));
}

TEST_F(Interface, AQuickTapOnNextOrRetryLeavesTheTapToPlayScreenUp) {
    BootFlow(); // a fresh data folder: level 0, no upgrades yet
    struct Case {
        const char* button;
        std::function<void()> endRun;
        const char* panel;
    };
    // The first case wins the run by putting the leader into an end target; the second loses it at
    // the merge table. The order matters: the win completes level 0, and the retry keeps that
    // progress, which is why the start upgrade panel is expected after the loop.
    const Case cases[] = {
        {"NextButton",
         [this] { platform().gameObject().GetComponentInChildren<EndTarget>(true)->InTrig(leader()); },
         "LevelCompletePanel"},
        {"RetryButton",
         [] {
             EventManager::MergeAreaArrival.Raise();
             EventManager::LevelMergeEnd.Raise(); // nobody reached the table
         },
         "RetryPanel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        finger->Down(270, 600); // tap to play, on the open track above the start panel
        finger->Up(270, 600);
        Frame();
        ASSERT_TRUE(GameStatus::LevelStart());
        c.endRun();
        // 2.5 s, enough for either panel to open after its delay.
        Frame(150);
        ASSERT_TRUE(Shown(c.panel));
        // An ordinary quick click: down and up reach the game in the same frame.
        const glm::vec2 at = app->Service<engine::UiSystem>().ScreenCenter(Widget(c.button));
        finger->Down(at.x, at.y);
        finger->Up(at.x, at.y);
        Frame();
        EXPECT_FALSE(Shown(c.panel)) << "the button took the click";
        // Half a second more, so that a run started late by the same click would show up in the
        // checks below.
        Frame(30);
        EXPECT_TRUE(Shown("TapToPlay"));
        EXPECT_FALSE(GameStatus::LevelStart()) << "the press was the button's, not the run's";
        EXPECT_EQ(player().transform().position().z, 0.0f) << "the player waits at the start";
    }
    EXPECT_TRUE(Shown("StartUpgradePanel")) << "its start upgrades are still on offer";
}

TEST_F(Interface, APressOnAWidgetNeverStartsTheRun) {
    BootWithProgress(1000.0f, 0);
    ASSERT_TRUE(Shown("StartUpgradePanel"));
    // The list mixes buttons with plain displays: a press on a label must be kept from the track
    // behind it just as a press on a button is.
    for (const char* widget : {"AddStackButton", "StartTierButton", "Money", "Diamonds", "LevelLabel"}) {
        Tap(widget);
        EXPECT_FALSE(GameStatus::LevelStart()) << widget;
    }
    // Both upgrades cost 100 at their first step, so one tap on each leaves 800. Any other balance
    // would mean that a tap missed, or was counted twice.
    EXPECT_EQ(money(), 1000.0f - 100.0f - 100.0f) << "the two upgrade presses were purchases";
    Tap("SettingsButton");
    EXPECT_TRUE(SettingsPanel::IsOpen());
    EXPECT_FALSE(GameStatus::LevelStart());
    Tap("CloseButton");
    EXPECT_FALSE(SettingsPanel::IsOpen());
    EXPECT_FALSE(GameStatus::LevelStart());
    // The press alone starts the run; no release is needed.
    finger->Down(270, 600); // open track
    Frame();
    EXPECT_TRUE(GameStatus::LevelStart());
    EXPECT_FALSE(Shown("StartUpgradePanel"));
}

TEST_F(Interface, StartTierStepsCostMoreEachTimeAndTheTenthRaisesTheTier) {
    // Exactly the first price, to test the boundary: a balance equal to the price must be enough.
    BootWithProgress(100.0f, 0);
    EXPECT_TRUE(tier().isInteractable()) << "exactly the price";
    EXPECT_EQ(tier().moneyValue->text(), "100");
    tier().ButtonClik();
    EXPECT_EQ(money(), 0.0f);
    EXPECT_FALSE(tier().isInteractable());
    EXPECT_EQ(tier().levelValueText->text(), "1/10");
    EXPECT_FLOAT_EQ(tier().sliderImage->fillAmount(), 0.1f);
    // The price is (tier + 1) x 100 x (step + 1), so at tier 0 and step 1 it is 1 x 100 x 2 = 200.
    EXPECT_EQ(tier().moneyValue->text(), "200");
    tier().ButtonClik(); // not covered: nothing happens
    EXPECT_EQ(save().playerData.startSoliderLevelIndex, 1);

    Counter raised;
    EventManager::ChangeStartPlayerValue.Attach<&Counter::Func>(&raised);
    // The prices of the nine steps still missing, 5400 in all. Paying precisely this sum lets the
    // zero balance below prove each price in the series.
    MainGameManager::Get().AddMoney(200 + 300 + 400 + 500 + 600 + 700 + 800 + 900 + 1000);
    // The step goes from 1 to 9 in eight clicks, and the ninth, which is the tenth step overall,
    // wraps it to 0 and raises the tier from 0 to 1.
    for (int i = 0; i < 9; ++i)
        tier().ButtonClik();
    EventManager::ChangeStartPlayerValue.Detach<&Counter::Func>(&raised);
    EXPECT_EQ(money(), 0.0f);
    // Nine purchases but one event: listeners hear of a new tier, not of the steps towards it.
    EXPECT_EQ(raised.count, 1);
    EXPECT_EQ(save().playerData.startSoliderLevel, 1);
    EXPECT_EQ(save().playerData.startSoliderLevelIndex, 0);
    EXPECT_EQ(tier().levelValueText->text(), "0/10");
    EXPECT_EQ(tier().moneyValue->text(), "200") << "(1 + 1) x 100 x (0 + 1)";
    EXPECT_EQ(Stored()["playerData"]["startSoliderLevel"], 1) << "purchases are saved at once";

    save().playerData.startSoliderLevel = 15;
    // Far more than the 1600 that the price formula gives at tier 15 and step 0, so the refusal
    // can come from the tier limit alone.
    MainGameManager::Get().AddMoney(1e6f);
    EXPECT_FALSE(tier().isInteractable()) << "no start tier past 15";
}

TEST_F(Interface, ExtraStacksCostOneHundredMoreEachUpToNineteenPerShowing) {
    // Nineteen stacks cost 100 + 200 + ... + 1900 = 19000, so 81000 is left and the twentieth
    // cannot be refused for lack of money.
    BootWithProgress(100000.0f, 0);
    const size_t rosterBefore = player().triggerResult->soliderStacks.size();
    float spent = 0.0f;
    for (int i = 1; i <= 19; ++i) {
        EXPECT_TRUE(stacks().isInteractable()) << i;
        EXPECT_EQ(stacks().priceValeu->text(), std::to_string(i * 100));
        stacks().ButtonClik();
        spent += static_cast<float>(i) * 100.0f;
    }
    EXPECT_EQ(money(), 100000.0f - spent);
    EXPECT_FALSE(stacks().isInteractable()) << "the twentieth is refused with money to spare";
    // Each purchase puts its stack into the formation at once, before the run starts.
    EXPECT_EQ(player().triggerResult->soliderStacks.size(), rosterBefore + 19);
    EventManager::LevelStart.Raise(); // the run hides the panel; the next level shows it again
    Reload();
    EXPECT_EQ(stacks().priceValeu->text(), "100") << "a new showing starts again at 100";
    EXPECT_TRUE(stacks().isInteractable());
}

TEST_F(Interface, StartStacksBoughtBeforeAQuitAreStillThereAfterARestartUntilTheirRunStarts) {
    BootFlow(); // a fresh data folder: play level 0, then buy before the next run
    finger->Down(270, 600);
    finger->Up(270, 600);
    Frame();
    CompleteLevel();
    // Sets an exact balance after the level has paid its reward, so the sums below do not depend
    // on that reward: 2139 - 100 = 2039.
    MainGameManager::Get().AddMoney(2139.0f - money());
    Tap("NextButton");
    ASSERT_TRUE(Shown("StartUpgradePanel"));
    Tap("AddStackButton");
    ASSERT_EQ(rosterSize(), 2u);
    ASSERT_EQ(money(), 2039.0f);

    QuitAndRestart(); // before tapping to play
    EXPECT_EQ(rosterSize(), 2u) << "the stack that was paid for";
    EXPECT_EQ(money(), 2039.0f);
    // Two counts with different lifetimes: the price counts purchases in this showing and starts
    // over, while the stacks already bought are kept in the save.
    EXPECT_EQ(stacks().priceValeu->text(), "100") << "a new showing starts again at 100";
    Tap("AddStackButton");
    EXPECT_EQ(rosterSize(), 3u);
    QuitAndRestart();
    // One stack that the formation starts with, plus the two bought on either side of the first
    // restart.
    EXPECT_EQ(rosterSize(), 3u) << "kept across any number of restarts";
    EXPECT_EQ(money(), 1939.0f);

    finger->Down(270, 600); // the run they were bought for
    Frame();
    ASSERT_TRUE(GameStatus::LevelStart());
    EXPECT_EQ(rosterSize(), 3u);
    // Read from the saved data straight after the start, before any quit, so the bought stacks are
    // cleared at the moment the run begins and not when it ends.
    EXPECT_EQ(Stored()["playerData"]["boughtStartStacks"], 0) << "used up, even if this run crashes";
    QuitAndRestart();
    // Back to the one stack of the plain formation. The money stays spent, so the restart gives
    // neither the stacks nor their price back.
    EXPECT_EQ(rosterSize(), 1u) << "a stack runs once for its price";
    EXPECT_EQ(money(), 1939.0f);
}

TEST_F(Interface, DiamondUpgradesCostTheirNextLevelAndRefreshEachOther) {
    BootFlow();
    // Two diamonds before the level ends, because finishing it pays one more.
    MainGameManager::Get().DiamondAdd(2 - MainGameManager::Get().GetDiamontCount());
    CompleteLevel(); // +1 diamond: 3
    auto& rate = On<LevelEndFireRate>("FireRateButton");
    auto& range = On<LevelEndRangeButton>("RangeButton");
    auto& income = On<LevelEndIncome>("IncomeButton");
    // The label shows the stored level plus one: level 0 reads "Level 1", and after two purchases
    // the stored 2 reads "Level 3".
    EXPECT_EQ(rate.levelValueText->text(), "Level 1");
    EXPECT_EQ(rate.priceValueText->text(), "1");
    rate.ButtonClik();
    // The price is the level being bought, so the two clicks take 1 and then 2, which uses up the
    // three diamonds exactly.
    rate.ButtonClik(); // 1 + 2 diamonds: none left
    EXPECT_EQ(save().playerData.fireRateLevel, 2);
    EXPECT_EQ(MainGameManager::Get().GetDiamontCount(), 0);
    EXPECT_EQ(rate.levelValueText->text(), "Level 3");
    // Only the fire rate button was clicked, so the range and income buttons must have been told
    // about the spent diamonds to switch themselves off.
    EXPECT_FALSE(range.isInteractable()) << "the other two follow the new balance at once";
    EXPECT_FALSE(income.isInteractable());
    income.ButtonClik();
    EXPECT_EQ(save().playerData.inComeLevel, 0) << "not covered: nothing changes";
    EXPECT_EQ(Stored()["playerData"]["fireRateLevel"], 2);
}

TEST_F(Interface, TheSettingsPanelPausesTogglesAndSavesAtOnce) {
    BootFlow();
    EXPECT_EQ(sfxVolume(), 0.0f);
    ASSERT_TRUE(SettingsPanel::Open());
    EXPECT_TRUE(GameStatus::GamePause());
    SettingsPanel& panel = *SettingsPanel::Find();
    EXPECT_TRUE(panel.soundOn->activeSelf());
    EXPECT_FALSE(panel.soundOff->activeSelf());
    EXPECT_TRUE(panel.vibrationOn->activeSelf());
    EXPECT_FALSE(panel.vibrationOff->activeSelf());

    Counter settings;
    EventManager::ChangeSettings.Attach<&Counter::Func>(&settings);
    Tap("SoundToggle");
    EXPECT_FALSE(save().mainData.sound);
    EXPECT_EQ(sfxVolume(), engine::AudioMixer::silentDecibels);
    EXPECT_TRUE(panel.soundOff->activeSelf());
    EXPECT_EQ(Stored()["mainData"]["sound"], false) << "a changed setting is saved at once";
    Tap("VibrationToggle");
    // The single count comes from the sound toggle just before; the vibration setting is changed
    // without telling the ChangeSettings listeners.
    EXPECT_EQ(settings.count, 1) << "the vibration toggle raises nothing";
    EXPECT_TRUE(GameStatus::GamePause()) << "a toggle leaves the game paused";

    // While paused the run neither starts nor moves.
    finger->Down(270, 120);
    // The finger is held down for half a second on a spot that could start the run, so a pause
    // that merely delayed the press would be caught.
    Frame(30);
    EXPECT_FALSE(GameStatus::LevelStart());
    // Lifted again, so that the taps that follow begin with no press pending.
    finger->Up(270, 120);
    Frame();

    auto& haptics = app->Service<engine::Haptics>();
    // Clears earlier impacts, so the empty and two-entry checks below count the events raised
    // here.
    haptics.ClearPlayed();
    EventManager::Vibrate.Raise(HAPTIC_TYPE::HEAVY);
    EXPECT_TRUE(haptics.played().empty()) << "vibration is off";
    Tap("VibrationToggle");
    EventManager::Vibrate.Raise(HAPTIC_TYPE::HEAVY);
    // A type cast from the number 7 is still played, as a LIGHT impact, instead of being dropped.
    EventManager::Vibrate.Raise(static_cast<HAPTIC_TYPE>(7));
    ASSERT_EQ(haptics.played().size(), 2u);
    EXPECT_EQ(haptics.played()[0].impact, engine::HapticImpact::HEAVY);
    EXPECT_EQ(haptics.played()[1].impact, engine::HapticImpact::LIGHT);

    Tap("SoundToggle");
    EventManager::ChangeSettings.Detach<&Counter::Func>(&settings);
    // One for each sound toggle, off and on; the two vibration toggles add nothing.
    EXPECT_EQ(settings.count, 2);
    EXPECT_EQ(sfxVolume(), 0.0f);
    ASSERT_TRUE(SettingsPanel::Close());
    EXPECT_FALSE(GameStatus::GamePause());
    EXPECT_FALSE(SettingsPanel::IsOpen());
}

TEST_F(Interface, APadRumblesForTheGamesImpactsOnlyWhileTheVibrationSettingIsOn) {
    BootFlow();
    std::vector<engine::HapticRumble> felt;
    auto& haptics = app->Service<engine::Haptics>();
    // Stands in for a controller: it writes what it is asked for into the local vector and answers
    // that it rumbled, which is what sets the record's rumbled flag.
    haptics.SetPad([&](const engine::HapticRumble& r) {
        felt.push_back(r);
        return true;
    });
    EventManager::Vibrate.Raise(HAPTIC_TYPE::HEAVY);
    ASSERT_EQ(felt.size(), 1u);
    EXPECT_EQ(felt[0].milliseconds, engine::Haptics::RumbleFor(engine::HapticImpact::HEAVY).milliseconds);
    EXPECT_TRUE(haptics.played().back().rumbled);

    ASSERT_TRUE(SettingsPanel::Open());
    Tap("VibrationToggle");
    ASSERT_TRUE(SettingsPanel::Close());
    EventManager::Vibrate.Raise(HAPTIC_TYPE::HEAVY);
    EXPECT_EQ(felt.size(), 1u) << "vibration is off: the pad stays still";
    // The callback refers to a local vector, while the haptics service belongs to the app and
    // outlives this function. Taking the pad away keeps a later impact from writing into a
    // destroyed vector.
    haptics.SetPad({});
}

TEST_F(Interface, AMutedGameStartsMutedAfterARestart) {
    BootFlow();
    save().mainData.sound = false;
    // The field was set directly, without the toggle that saves at once, and the app is destroyed
    // below without a quit notice, so the change has to be written here.
    MyGameDataManager::Get().SaveNow();
    app.reset();
    MakeApp();
    app->SetAssetsDir(assets.path());
    Boot();
    EXPECT_EQ(sfxVolume(), engine::AudioMixer::silentDecibels);
}

TEST_F(Interface, TheMusicSwitchStartsAndStopsTheLoopAndIsKeptOverARestart) {
    BootFlow();
    auto& mixer = app->Service<engine::AudioMixer>();
    // Counts how often the music loop was started, not whether it is playing now. Clips are shared
    // objects, so comparing addresses is enough to recognise the music.
    auto loops = [&] {
        int n = 0;
        for (const engine::AudioPlayRecord& r : mixer.played())
            n += r.clip == &engine::AudioClips::Get("music") && r.group == engine::AudioGroup::MUSIC;
        return n;
    };
    auto& audio = *app->world().FindObjectOfType<AudioManager>();
    EXPECT_TRUE(save().mainData.music);
    EXPECT_TRUE(audio.musicPlaying()) << "music plays at the tap-to-play screen";
    Reload();
    Reload();
    EXPECT_EQ(loops(), 1) << "a load goes on with the loop that plays, without starting it again";

    ASSERT_TRUE(SettingsPanel::Open());
    SettingsPanel& panel = *SettingsPanel::Find();
    EXPECT_TRUE(panel.musicOn->activeSelf());
    EXPECT_FALSE(panel.musicOff->activeSelf());
    Tap("MusicToggle");
    EXPECT_FALSE(save().mainData.music);
    EXPECT_FALSE(audio.musicPlaying()) << "switched off, the screen is silent";
    EXPECT_TRUE(panel.musicOff->activeSelf());
    EXPECT_FALSE(panel.musicOn->activeSelf());
    EXPECT_EQ(Stored()["mainData"]["music"], false) << "saved at once";

    // From here on mixer, audio, panel and the loops lambda refer to the destroyed app. The lines
    // below look everything up again, and new ones have to do the same.
    QuitAndRestart();
    EXPECT_FALSE(save().mainData.music);
    EXPECT_FALSE(app->world().FindObjectOfType<AudioManager>()->musicPlaying()) << "off after a restart";
    ASSERT_TRUE(SettingsPanel::Open());
    EXPECT_TRUE(SettingsPanel::Find()->musicOff->activeSelf());
    Tap("MusicToggle");
    EXPECT_TRUE(app->world().FindObjectOfType<AudioManager>()->musicPlaying());
}

TEST_F(Interface, IdleScreensRepeatNoSound) {
    // The tap-to-play screen with the start panel, left alone: the level's torches light and go out
    // nearby, but nothing should be heard over the idle panels (the music aside).
    BootFlow(R"(, { "template": "Flame", "position": [2.2, 0, 3] },
                { "template": "Flame", "position": [-2.2, 0, 3], "fields": { "Flame": { "stand": 1 } } })");
    // One completed level makes the start panel appear, but only from the next load, hence the
    // Reload.
    save().levelData.playCount = 1;
    Reload();
    ASSERT_TRUE(Shown("StartUpgradePanel"));
    auto& mixer = app->Service<engine::AudioMixer>();
    // Forgets the sounds of booting and loading, so that the loop below sees the idle time alone.
    mixer.ClearPlayed();
    // Twelve seconds, so that a sound repeated by the torches or the panel has time to show up.
    Frame(60 * 12);
    for (const engine::AudioPlayRecord& r : mixer.played())
        EXPECT_EQ(r.group, engine::AudioGroup::MUSIC) << "a sound effect played on an idle screen";
}

TEST_F(Interface, FloatingMoneyFliesToLandJustUnderItsCounterAtEveryWindowShape) {
    struct Case {
        int width, height;
    };
    // A portrait, a landscape and a very tall window. Each one gets a freshly booted app, so no
    // label or layout is carried over from the shape before.
    for (const Case c : {Case{540, 960}, Case{1280, 720}, Case{720, 1600}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        BootFlow();
        app->input().SetScreenSize(c.width, c.height);
        auto& ui = app->Service<engine::UiSystem>();
        auto& floating = *app->world().FindObjectOfType<MoneyUIManager>();
        for (int i = 0; i < 3; ++i)
            EventManager::ShowMoneyAnim.Raise(45.0f);
        engine::UiFrame pill;
        ASSERT_TRUE(ui.ComputeFrame(Widget("Money"), pill));
        // Opposite corners of the money counter on the screen. Screen y grows upwards here, so
        // "under the counter" means a y smaller than pillLow.y.
        const glm::vec2 pillLow = pill.ToScreen({0.0f, 0.0f}), pillHigh = pill.ToScreen(pill.size);
        std::vector<glm::vec2> starts;
        for (int i = 0; i < 3; ++i)
            starts.push_back(ui.ScreenCenter(floating.moneys[static_cast<size_t>(i)]->gameObject()));
        // Stops two frames before the flight ends: with 1.6 s that is frame 94 of 96, when the
        // labels are almost at their goal but not yet hidden.
        Frame(static_cast<int>(MoneyGameUI::kDuration * 60.0f) - 2);
        std::vector<engine::UiSystem::ShownText> shown;
        ui.CollectShownTexts(shown);
        for (int i = 0; i < 3; ++i) {
            const MoneyGameUI& label = *floating.moneys[static_cast<size_t>(i)];
            ASSERT_TRUE(label.gameObject().activeSelf());
            const glm::vec2 at = ui.ScreenCenter(label.gameObject());
            EXPECT_GT(glm::distance(at, starts[static_cast<size_t>(i)]), 100.0f) << "it travelled";
            EXPECT_LT(at.y, pillLow.y) << "it lands under the counter";
            // Close means within a quarter of the window height, for example 240 pixels in a
            // window 960 high.
            EXPECT_GT(at.y, pillLow.y - 0.25f * static_cast<float>(c.height)) << "close under it";
            for (const auto& t : shown) {
                if (t.text != label.textMesh.Get()) continue;
                // The two boxes are apart when the text lies wholly below the counter, to its
                // right or to its left. Checking the box matters because a centre below the
                // counter does not keep tall text off it.
                EXPECT_TRUE(t.max.y <= pillLow.y || t.min.x >= pillHigh.x || t.max.x <= pillLow.x)
                    << "its text never covers the counter";
            }
        }
        // Two frames to finish the flight and two to spare.
        Frame(4);
        for (const auto& label : floating.moneys)
            EXPECT_FALSE(label->gameObject().activeSelf()) << "back in the pool after 1.6 s";
        app.reset();
    }
}

TEST_F(Interface, WhileTheFormationMergesOnlyTheMergeCounterShowsItsPower) {
    BootFlow();
    auto& ui = app->Service<engine::UiSystem>();
    // The pointer is used again after the Reload, so the test relies on the player's label
    // surviving a level load.
    const engine::Text* label = player().triggerResult->stackCountPower.Get();
    ASSERT_TRUE(label);
    // Searches the texts on screen for this very label, not for its wording, since another widget
    // could show the same number.
    auto shows = [&] {
        std::vector<engine::UiSystem::ShownText> shown;
        ui.CollectShownTexts(shown);
        for (const auto& t : shown)
            if (t.text == label) return true;
        return false;
    };
    EXPECT_TRUE(shows()) << "the power floats over the leader";
    EventManager::MergeAreaArrival.Raise();
    EXPECT_TRUE(Shown("MergeScoreTable"));
    EXPECT_FALSE(shows()) << "the counter takes over from it";
    Reload();
    const auto* canvas = label->gameObject().GetComponentInParent<engine::Canvas>();
    EXPECT_TRUE(canvas && canvas->enabled()) << "back for the next run";
}

TEST_F(Interface, TheFrameRateCounterSitsInACornerThatCoversNoText) {
    BootFlow();
    FpsCounter& fps = FpsCounter::Create(app->world(), true);
    // Gives the counter time to choose its corner before the corner is read; the same wait follows
    // the reload.
    Frame(20);
    EXPECT_EQ(fps.corner(), 0) << "the bottom left while the run shows nothing there";
    // The start panel's cards fill the bottom of the screen: the counter moves out of their way.
    save().levelData.playCount = 1;
    Reload();
    ASSERT_TRUE(Shown("StartUpgradePanel"));
    Frame(20);
    auto& ui = app->Service<engine::UiSystem>();
    std::vector<engine::UiSystem::ShownText> texts;
    ui.CollectShownTexts(texts);
    // The counter's panel is the first child of its object. With no child the pointer stays null,
    // and the assertion fails instead of the test crashing.
    engine::GameObject* panel = fps.gameObject().transform().GetChild(0)
                                    ? &fps.gameObject().transform().GetChild(0)->gameObject()
                                    : nullptr;
    ASSERT_TRUE(panel);
    engine::UiFrame f;
    ASSERT_TRUE(ui.ComputeFrame(*panel, f));
    const glm::vec2 lo = f.ToScreen({0.0f, 0.0f}), hi = f.ToScreen(f.size);
    for (const auto& t : texts) {
        // The counter's own text lies inside its panel and would always be reported as covered.
        if (t.text->transform().IsChildOf(&panel->transform())) continue;
        // Two boxes overlap only if they do so on both axes. The comparisons are strict, so a text
        // ending exactly where the counter begins is not covered.
        EXPECT_FALSE(t.min.x < hi.x && t.max.x > lo.x && t.min.y < hi.y && t.max.y > lo.y)
            << "the counter covers \"" << t.text->text() << "\" in corner " << fps.corner();
    }
    EXPECT_NE(fps.corner(), 0);
}

TEST_F(Interface, DisplaysShowTotalsPayoutsAndTheMergePower) {
    BootFlow();
    MainGameManager::Get().AddMoney(1500.0f);
    // The counter must read the balance itself: showing the payload would give 3 here, where the
    // total is 1500.
    EventManager::ChangeMoneyValue.Raise(3.0f); // a payload that is not the total
    EXPECT_EQ(TextOf("Money"), "$1.5K");
    MainGameManager::Get().DiamondAdd(7);
    EXPECT_EQ(TextOf("Diamonds"), "7");

    auto& floating = *app->world().FindObjectOfType<MoneyUIManager>();
    const size_t labels = floating.moneys.size();
    // One event for each label, which empties the pool and sets up the refused request below.
    for (size_t i = 0; i < labels; ++i)
        EventManager::ShowMoneyAnim.Raise(45.0f);
    for (const auto& label : floating.moneys)
        EXPECT_TRUE(label->gameObject().activeSelf());
    EXPECT_EQ(floating.moneys[0]->textMesh->text(), "+45");
    EventManager::ShowMoneyAnim.Raise(50.0f); // every label is rising: no label, no harm
    EXPECT_EQ(floating.moneys[0]->textMesh->text(), "+45");
    // 100 frames are about 1.67 s, just past the 1.6 s flight.
    Frame(100);
    for (const auto& label : floating.moneys)
        EXPECT_FALSE(label->gameObject().activeSelf()) << "back in the pool after 1.6 s";
    EventManager::ShowMoneyAnim.Raise(40.0f);
    EXPECT_TRUE(floating.moneys[0]->gameObject().activeSelf()) << "the first idle label is taken";

    EventManager::MergeAreaArrival.Raise();
    auto& power = On<ShowPowerUI>("MergeScoreTable");
    EventManager::AddMergePower.Raise(120, false);
    // The flag changes what the number means: with false, 120 is added as it is; with true, 3 is
    // an index into powerUIValue and the entry there is added.
    EventManager::AddMergePower.Raise(3, true);
    EXPECT_EQ(power.powerText->text(), std::to_string(120 + save().generalData.powerUIValue[3]));
    EventManager::MergeEnd.Raise();
    // The second arrival shows the table again without any new power, so the 0 below proves that
    // the earlier sum was dropped.
    EventManager::MergeAreaArrival.Raise();
    EXPECT_EQ(power.powerCount, 0) << "shown again, counted again from 0";
}
