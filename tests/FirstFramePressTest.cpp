// A press made while the boot scene hands over to the game scene is not lost: the game scene hears
// it in its first frame and the run starts.
#include "core/GameStatus.h"
#include "support/GameFixture.h"

TEST_F(GameFixture, APressInTheVeryFirstFrameStartsTheRun) {
    MakeApp();
    BootGame(*app);
    const glm::vec2 centre(app->input().screenWidth() * 0.5f, app->input().screenHeight() * 0.3f);
    app->input().Push({engine::PointerEvent::Kind::DOWN, centre});
    app->input().Push({engine::PointerEvent::Kind::UP, centre});
    Frame(); // the boot scene's only frame: the game scene replaces it at its end
    Frame(3);
    EXPECT_TRUE(GameStatus::LevelStart());
}

TEST_F(GameFixture, APressIsHeardOnceWhenNoSceneChanges) {
    MakeApp();
    Boot();
    engine::Input& input = app->input();
    input.Push({engine::PointerEvent::Kind::DOWN, {10.0f, 10.0f}});
    Frame();
    EXPECT_TRUE(input.GetMouseButtonDown());
    Frame();
    EXPECT_FALSE(input.GetMouseButtonDown());
    EXPECT_TRUE(input.GetMouseButton());
}
