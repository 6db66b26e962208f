/*
 * Boots the whole game through GameFixture and checks the global manager: its camera shake, hit
 * sound and gate art, then the static flags and shooting tally that belong to the process rather
 * than to one app. Boot has to come before MainGameManager::Get() is used. The last test calls
 * MakeApp separately, so that it can dirty the statics before the game scene loads.
 */
#include "core/GameStatus.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioMixer.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "soldiers/CombatStats.h"
#include "support/GameFixture.h"

namespace {
class GameManager : public GameFixture {};
struct Crate : engine::Component {};
} // namespace

TEST_F(GameManager, ASecondShakeCompletesTheFirstAndTheCameraSettlesWhereItWas) {
    Boot();
    MainGameManager& gm = MainGameManager::Get();
    ASSERT_TRUE(gm.cam);
    engine::Transform& cam = gm.cam->transform();
    const glm::quat rest = cam.localRotation();
    gm.SoftCamShake();
    Frame();
    // A copy of the tween handle, because the second shake puts its own tween into camShakeTween.
    engine::Tween first = gm.camShakeTween;
    ASSERT_TRUE(first.IsRunning());
    gm.SoftCamShake();
    EXPECT_FALSE(first.IsRunning()); // completed at once, not left to fight the new one
    EXPECT_TRUE(gm.camShakeTween.IsRunning());
    Frame(6); // 0.1 s: past the 0.05 s shake
    EXPECT_FALSE(gm.camShakeTween.IsRunning());
    // The dot product of two unit quaternions is 1 when they hold the same rotation, so one number
    // compares the whole pose.
    EXPECT_NEAR(glm::dot(cam.localRotation(), rest), 1.0f, 1e-5f);
}

TEST_F(GameManager, TheHitSoundPlaysTheSharedClipFromItsStart) {
    Boot();
    auto& mixer = app->Service<engine::AudioMixer>();
    // Drops what booting may have played, so that the size check counts this one call.
    mixer.ClearPlayed();
    MainGameManager::Get().HitSound();
    ASSERT_EQ(mixer.played().size(), 1u);
    EXPECT_EQ(mixer.played()[0].clip, &engine::AudioClips::Get("hit"));
}

TEST_F(GameManager, GateArtHasTwoImagesPerColourWithTheirOwnTextures) {
    Boot();
    const MainGameManager& gm = MainGameManager::Get();
    ASSERT_GE(gm.greenSprite.size(), 2u);
    ASSERT_GE(gm.redSprite.size(), 2u);
    EXPECT_NE(gm.greenSprite[0].texture, 0u);
    EXPECT_NE(gm.greenSprite[1].texture, gm.redSprite[1].texture); // arrows up and down
    EXPECT_NE(gm.greenSprite[0].tint, gm.redSprite[0].tint);
}

TEST_F(GameManager, TheGameSceneLeavesTheFlagsAndTheShootingTallyAsAFreshProcessHasThem) {
    // What an earlier game in the same process left behind: a run in the merge area, shots, a kind hit.
    MakeApp();
    GameStatus::GamePause(false);
    GameStatus::MergeArea(true);
    GameStatus::LevelEnd(true);
    CombatStats::CountHit(app->world().CreateObject("crate")->AddComponent<Crate>());
    CombatStats::shotsFired = 9;
    Boot();
    EXPECT_TRUE(CombatStats::hits.empty()) << "no kind listed from before this game";
    // Boot has already cleared the values set above. They are set again so that the checks after
    // app.reset() test the teardown and not the boot.
    GameStatus::MergeArea(true);
    GameStatus::LevelEnd(true);
    CombatStats::shotsFired = 3;
    app.reset();
    EXPECT_TRUE(GameStatus::GamePause()) << "paused, as before the first level";
    EXPECT_FALSE(GameStatus::LevelStart());
    EXPECT_FALSE(GameStatus::MergeArea());
    EXPECT_FALSE(GameStatus::LevelEnd());
    EXPECT_EQ(CombatStats::shotsFired, 0);
    EXPECT_TRUE(CombatStats::hits.empty());
}
