#pragma once
// A fixture for tests that look at pictures: an App with a hidden window and GL context on SDL's
// offscreen driver (no X server needed), and the last frame read back as RGBA rows from the top.
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/render/Renderer.h"
#include "platform/window/SdlBackend.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

/// A hidden window with a GL context on SDL's offscreen driver (unless the environment names
/// another), frame rate uncapped; a failure to open one is a test failure carrying SDL's reason.
inline std::unique_ptr<engine::SdlBackend> OpenHiddenBackend(bool preferGles = false) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowOptions options;
    options.hidden = true;
    options.capFrameRate = false;
    options.preferGles = preferGles;
    std::string error;
    auto backend = engine::SdlBackend::Create(options, error);
    EXPECT_TRUE(backend) << error;
    return backend;
}

class OffscreenWindow : public ::testing::Test {
protected:
    /// Makes the App and opens the window; fails the test when no GL context can be had.
    void OpenWindow() {
        engine::SetInfoEnabled(false);
        engine::AppConfig config;
        config.headless = false;
        app = std::make_unique<engine::App>(config);
        backend = OpenHiddenBackend();
        ASSERT_TRUE(backend);
    }
    void TearDown() override {
        backend.reset();
        app.reset();
    }
    /// Reads the renderer's last frame into `pixels`.
    void ReadBack() {
        std::string error;
        ASSERT_TRUE(app->Service<engine::Renderer>().ReadPixels(pixels, width, height, error)) << error;
    }
    /// The pixel at screen pixels (origin bottom left), 0..255 per channel.
    glm::ivec3 PixelAt(const glm::vec2& screen) const {
        const int x = static_cast<int>(screen.x), y = height - 1 - static_cast<int>(screen.y);
        const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
        return {p[0], p[1], p[2]};
    }

    std::unique_ptr<engine::App> app;
    std::unique_ptr<engine::SdlBackend> backend;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};
