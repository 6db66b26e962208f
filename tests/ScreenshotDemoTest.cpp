// The demo scene through the real window backend under SDL's offscreen driver: the picture is not
// blank, and the sky, the gates and the button are where the camera says they are.
#include "app/DemoScene.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/window/SdlBackend.h"
#include "support/OffscreenWindow.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
// Reading the PNG back is this test's own business; static keeps it out of everyone else's link.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

using namespace engine;

namespace {

struct Rgb {
    int r, g, b;
};

class DemoScreenshot : public OffscreenWindow {
protected:
    void SetUp() override {
        OpenWindow();
        // A fatal assertion inside OpenWindow returns only from OpenWindow, so SetUp has to check
        // for it before it builds a scene on an app that may not be there.
        if (HasFatalFailure()) return;
        layout = BuildDemoScene(*app);
    }
    // Screen y counts up from the bottom, so 950 of 960 is near the top edge. The tests call Grab
    // first, so that the pixels belong to the last frame run.
    Rgb At(const glm::vec2& screen) const {
        const glm::ivec3 c = PixelAt(screen);
        return {c.r, c.g, c.b};
    }
    void Grab() { ReadBack(); }
    DemoSceneLayout layout;
};

} // namespace

TEST_F(DemoScreenshot, PictureShowsSkyGatesAndButtonWhereTheyBelong) {
    RunMainLoop(*app, *backend, 3);
    Grab();
    // The fixed sample points below, such as x 270 for the middle and y 950 for the sky, are right
    // only at this size.
    ASSERT_EQ(width, 540);
    ASSERT_EQ(height, 960);

    // Not blank: many distinct colours.
    std::vector<bool> seen(4096);
    int distinct = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // Keeps the upper four bits of each channel, giving a 12-bit key that fits the 4096 slots.
        // A pixel of 200, 100, 50 becomes 12, 6, 3 and so key 3171. Shades that share the same
        // step of 16 in each channel count as one colour, and the alpha byte is left out.
        const int key = (pixels[i] >> 4) << 8 | (pixels[i + 1] >> 4) << 4 | (pixels[i + 2] >> 4);
        if (!seen[key]) seen[key] = true, ++distinct;
    }
    EXPECT_GT(distinct, 40);

    // Sky at the top: blue above red and green, and bright.
    const Rgb sky = At({270.0f, 950.0f});
    EXPECT_GT(sky.b, sky.r + 20);
    EXPECT_GT(sky.b, 180);

    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const glm::vec3 green = cam->WorldToScreenPoint(layout.greenGate);
    const glm::vec3 red = cam->WorldToScreenPoint(layout.redGate);
    // z is the distance in front of the camera. A point behind it would still give an x and y, but
    // they would not be where the gate is seen.
    ASSERT_GT(green.z, 0.0f);
    const Rgb g = At(glm::vec2(green));
    const Rgb r = At(glm::vec2(red));
    // The gates are judged by how far one channel leads the others, which leaves room for shading.
    // The flat button further down is compared with its exact colour instead.
    EXPECT_GT(g.g, g.r + 40) << "green gate at " << green.x << "," << green.y;
    EXPECT_GT(g.g, g.b + 40);
    EXPECT_GT(r.r, r.g + 60) << "red gate at " << red.x << "," << red.y;
    EXPECT_GT(r.r, r.b + 60);
    EXPECT_LT(green.x, red.x) << "left in the world is left on the screen";

    // The button, a little off its centre to miss the label's letters.
    const glm::vec2 button{270.0f - layout.buttonSize.x * 0.4f,
                           layout.buttonBottom + layout.buttonSize.y * 0.5f};
    const Rgb b = At(button);
    // Layout colours run from 0 to 1 and pixels from 0 to 255. A channel of 0.5 becomes 127.5, so
    // readings from 122 to 133 pass.
    EXPECT_NEAR(b.r, layout.buttonColor.r * 255.0f, 6.0f);
    EXPECT_NEAR(b.g, layout.buttonColor.g * 255.0f, 6.0f);
    EXPECT_NEAR(b.b, layout.buttonColor.b * 255.0f, 6.0f);

    // The picture is kept only when the variable is set, and its value is the path to write to.
    if (const char* keep = std::getenv("LR_KEEP_SCREENSHOT")) {
        std::string error;
        EXPECT_TRUE(backend->SaveScreenshot(*app, keep, error)) << error;
    }
}

TEST_F(DemoScreenshot, ClickingTheButtonChangesItsColour) {
    const glm::vec2 button{270.0f - layout.buttonSize.x * 0.4f,
                           layout.buttonBottom + layout.buttonSize.y * 0.5f};
    RunMainLoop(*app, *backend, 1);
    // Press and release are pushed before separate frames and at the same point, so the button
    // sees them as one click.
    app->input().Push({PointerEvent::Kind::DOWN, button});
    RunMainLoop(*app, *backend, 1);
    app->input().Push({PointerEvent::Kind::UP, button});
    RunMainLoop(*app, *backend, 2);
    Grab();
    const Rgb b = At(button);
    EXPECT_NEAR(b.r, layout.buttonClickedColor.r * 255.0f, 6.0f);
    EXPECT_NEAR(b.g, layout.buttonClickedColor.g * 255.0f, 6.0f);
    EXPECT_NEAR(b.b, layout.buttonClickedColor.b * 255.0f, 6.0f);
}

TEST_F(DemoScreenshot, SaveScreenshotWritesThePngOfTheLastFrame) {
    RunMainLoop(*app, *backend, 2);
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "lr_demo_shot.png";
    std::string error;
    ASSERT_TRUE(backend->SaveScreenshot(*app, file, error)) << error;
    int w = 0, h = 0, n = 0;
    // The final 4 asks for four channels whatever the file holds, so the result can be compared
    // byte by byte with the pixels read back. n receives the file's own channel count.
    uint8_t* png = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    // No frame runs between saving and reading back, so both show the same picture.
    Grab();
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), png))
        << "the file holds the frame, rows from the top";
    stbi_image_free(png);
    std::filesystem::remove(file);

    // A folder that does not exist must give false and a message with the path, not an exception.
    EXPECT_FALSE(backend->SaveScreenshot(*app, "/nonexistent-folder/x.png", error));
    EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos) << error;
}
