// How the renderer gets ready for its first frame in a window: built on a thread of its own while the
// game starts, it must draw exactly the picture the usual way draws, hold nothing back once a camera
// needs it, and let the window close at any moment. UI pictures of any size keep their edges.
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/fx/Particles.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/window/SdlBackend.h"
#include "support/OffscreenWindow.h"

#include <SDL.h>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

using namespace engine;

namespace {

std::unique_ptr<SdlBackend> OpenHiddenWindow() {
    return OpenHiddenBackend();
}

/// A frame with every kind of pass: lit meshes, a blob shadow, the sky, both kinds of particle, UI.
void BuildScene(App& app) {
    GameObject* camObject = app.world().CreateObject("cam");
    camObject->AddComponent<Camera>().fieldOfView = 50.0f;
    camObject->transform().SetPosition({0.0f, 6.0f, -10.0f});
    camObject->transform().SetEulerAngles({10.0f, 0.0f, 0.0f}); // the horizon and sky in view
    auto add = [&app](const char* name, MeshHandle mesh, const glm::vec3& color, const glm::vec3& at) {
        GameObject* o = app.world().CreateObject(name);
        o->transform().SetPosition(at);
        return &o->AddComponent<MeshRenderer>(std::move(mesh), glm::vec4(color, 1.0f));
    };
    add("ground", MeshBuilder::Plane(20.0f, 20.0f), {0.8f, 0.8f, 0.7f}, {0, 0, 0})->castShadows = false;
    add("box", MeshBuilder::Box(), {0.8f, 0.1f, 0.1f}, {0.0f, 0.5f, 0.0f});
    Particles& fx = app.Service<Particles>();
    for (ParticleBlend blend : {ParticleBlend::ALPHA, ParticleBlend::ADDITIVE}) {
        ParticleEmitterDef d;
        d.blend = blend;
        d.velocity = glm::vec3(0.0f);
        d.lifetimeMin = d.lifetimeMax = 10.0f;
        d.color = LifeCurve<glm::vec4>::Constant({0.2f, 0.4f, 1.0f, 0.8f});
        d.size = LifeCurve<float>::Constant(1.0f);
        const ParticleEmitterId id = fx.CreateEmitter(d);
        const float x = blend == ParticleBlend::ALPHA ? -2.0f : 2.0f;
        fx.SetEmitterTransform(id, glm::translate(glm::mat4(1.0f), {x, 1.0f, 0.0f}));
        fx.Burst(id, 1);
    }
}

/// A UI quad, drawn by the renderer when the App has no UI system.
void AddUiQuad(Renderer& renderer, uint32_t texture, const glm::vec2& from, const glm::vec2& to,
               uint32_t rgba = 0xFFFFFFFFu) {
    UiDrawList& ui = renderer.uiDrawList();
    const uint32_t first = static_cast<uint32_t>(ui.vertices.size());
    ui.vertices.push_back({{from.x, to.y}, {0, 0}, rgba}); // top left: the picture's first row
    ui.vertices.push_back({{to.x, to.y}, {1, 0}, rgba});
    ui.vertices.push_back({{to.x, from.y}, {1, 1}, rgba});
    ui.vertices.push_back({{from.x, from.y}, {0, 1}, rgba});
    const uint32_t firstIndex = static_cast<uint32_t>(ui.indices.size());
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        ui.indices.push_back(first + i);
    ui.commands.push_back({texture, firstIndex, 6});
}

/// How the GPU side is built: on the first frame, on the start-up thread with the window's helper
/// context beside it, or with a helper whose context cannot be opened (the start-up thread then
/// compiles the helper's share itself).
enum class Build { ON_FIRST_FRAME, IN_BACKGROUND, HELPER_FAILS };

/// Three frames of the scene at a fixed step, the last read back.
std::vector<uint8_t> DrawFrames(Build build, int& width, int& height) {
    SetInfoEnabled(false);
    AppConfig config;
    config.headless = false;
    App app(config);
    auto backend = OpenHiddenWindow();
    if (!backend) return {};
    Renderer& renderer = app.Service<Renderer>();
    renderer.SetKeepFrame(true);
    if (build == Build::IN_BACKGROUND) backend->PrepareGpuInBackground(app);
    if (build == Build::HELPER_FAILS) {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        SDL_GLContext context = SDL_GL_GetCurrentContext();
        renderer.PrepareGpuInBackground(
            [window, context](bool current) {
                return SDL_GL_MakeCurrent(window, current ? context : nullptr) == 0;
            },
            [](bool) { return false; });
    }
    if (build != Build::ON_FIRST_FRAME) {
        EXPECT_TRUE(renderer.preparingGpu());
    }
    BuildScene(app);
    const uint8_t orange[4] = {255, 128, 0, 255};
    const uint32_t picture = renderer.CreateTexture(1, 1, orange);
    for (int frame = 0; frame < 3; ++frame) {
        renderer.uiDrawList().Clear();
        AddUiQuad(renderer, picture, {10, 10}, {60, 60});
        AddUiQuad(renderer, 0, {70, 10}, {120, 60}, 0x00FF0080u); // plain green, half covering
        backend->PumpEvents(app);
        app.Frame(1.0f / 60.0f);
        backend->EndFrame(app);
        // A camera needs the renderer: its first frame takes the thread's work back and draws.
        EXPECT_FALSE(renderer.preparingGpu()) << "frame " << frame;
        EXPECT_TRUE(renderer.hasGpu()) << "frame " << frame;
    }
    EXPECT_GE(renderer.lastFrameStats().particles, 2);
    EXPECT_GE(renderer.lastFrameStats().uiCommands, 1);
    std::vector<uint8_t> pixels;
    std::string error;
    EXPECT_TRUE(renderer.ReadPixels(pixels, width, height, error)) << error;
    return pixels;
}

class RenderUiTextures : public OffscreenWindow {};

} // namespace

TEST(RenderStartup, AGpuBuiltInTheBackgroundDrawsTheSamePictureAsOneBuiltOnTheFirstFrame) {
    int w1 = 0, h1 = 0;
    const std::vector<uint8_t> usual = DrawFrames(Build::ON_FIRST_FRAME, w1, h1);
    ASSERT_FALSE(usual.empty());
    for (Build build : {Build::IN_BACKGROUND, Build::HELPER_FAILS}) {
        const char* name = build == Build::IN_BACKGROUND ? "with its helper" : "with a helper that fails";
        int w2 = 0, h2 = 0;
        const std::vector<uint8_t> background = DrawFrames(build, w2, h2);
        ASSERT_EQ(usual.size(), background.size()) << name;
        EXPECT_EQ(w1, w2) << name;
        EXPECT_EQ(h1, h2) << name;
        size_t differ = 0;
        for (size_t i = 0; i < usual.size(); ++i)
            differ += usual[i] != background[i];
        EXPECT_EQ(differ, 0u) << name
                              << ": the warm-up's own strokes must not show, nor any state it left behind";
    }
}

// The sky, the UI and the soft discs are programs of their own that share one blend state: each
// must show its own look in a frame that draws all of them, whatever the one before it left set.
TEST(RenderStartup, TheSkyTheUiAndTheDiscsEachShowTheirOwnLookInOneFrame) {
    int w = 0, h = 0;
    const std::vector<uint8_t> frame = DrawFrames(Build::ON_FIRST_FRAME, w, h);
    ASSERT_FALSE(frame.empty());
    // Pixels from the bottom left, as the UI places them; the read-back's rows run from the top.
    auto at = [&](int x, int y) {
        const size_t i =
            (static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return glm::ivec3(frame[i], frame[i + 1], frame[i + 2]);
    };
    // The UI's picture, opaque, exactly as painted over the ground.
    EXPECT_EQ(at(35, 35), glm::ivec3(255, 128, 0));
    // The plain colour, half covering the ground just beside it.
    const glm::vec3 ground(at(130, 35)), cover = glm::vec3(0.0f, 255.0f, 0.0f) * (128.0f / 255.0f);
    const glm::vec3 expected = cover + ground * (127.0f / 255.0f), got(at(95, 35));
    EXPECT_LE(glm::length(got - expected), 2.0f) << got.r << " " << got.g << " " << got.b;
    // The sky: the top colour (84, 153, 245) high up, the horizon's (230, 242, 255) lower down.
    const RenderSettings look;
    const glm::ivec3 top = at(w / 2, h - 1), horizon = glm::ivec3(look.skyHorizonColor * 255.0f + 0.5f);
    EXPECT_LT(top.r, horizon.r - 40) << "the sky's gradient is missing at the top of the screen";
    EXPECT_GT(top.b, top.r + 60);
    // Lower rows of sky grow paler towards the horizon, below the top of the screen.
    EXPECT_GT(at(w / 2, h * 3 / 4).r, top.r);
    // Below the screen's middle only the smoke is so blue (the sky beyond the ground is the pale horizon).
    int blueish = 0;
    for (int y = 0; y < h / 2; ++y) {
        for (int x = 0; x < w; ++x) {
            const glm::ivec3 c = at(x, y);
            blueish += c.b > c.r + 60;
        }
    }
    EXPECT_GT(blueish, 20) << "no particle shows";
}

TEST(RenderStartup, FramesWithoutACameraWaitAndTheWindowMayCloseWhileTheGpuIsBuilt) {
    SetInfoEnabled(false);
    AppConfig config;
    config.headless = false;
    App app(config);
    auto backend = OpenHiddenWindow();
    ASSERT_TRUE(backend);
    Renderer& renderer = app.Service<Renderer>();
    backend->PrepareGpuInBackground(app);
    // Without a camera nothing needs the GPU; whether or not the thread is done, nothing breaks.
    backend->PumpEvents(app);
    app.Frame(1.0f / 60.0f);
    backend->EndFrame(app);
    if (renderer.preparingGpu()) {
        EXPECT_EQ(renderer.lastFrameStats().drawCalls, 0);
    }
    // Closing takes the work back before the context goes; a later window starts afresh.
    backend.reset();
    EXPECT_FALSE(renderer.preparingGpu());
    EXPECT_FALSE(renderer.hasGpu());
    backend = OpenHiddenWindow();
    ASSERT_TRUE(backend);
    backend->PrepareGpuInBackground(app);
    renderer.FinishPreparingGpu();
    EXPECT_FALSE(renderer.preparingGpu());
    EXPECT_TRUE(renderer.hasGpu());
}

// Pictures of any size are stored in power-of-two textures; what shows must be the picture alone,
// out to its last row and column.
TEST_F(RenderUiTextures, PicturesOfAnySizeShowEveryTexelAndClampAtTheirEdges) {
    OpenWindow();
    if (HasFatalFailure()) return;
    Renderer& renderer = app->Service<Renderer>();
    struct Case {
        int width, height;
    };
    const Case cases[] = {{3, 3}, {4, 4}, {5, 2}, {1, 7}};
    constexpr float cell = 24.0f; // screen pixels per texel
    for (const Case& c : cases) {
        std::vector<uint8_t> rgba;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                for (int v : {40 + x * 40, 40 + y * 30, 200, 255})
                    rgba.push_back(static_cast<uint8_t>(v));
            }
        }
        const uint32_t picture = renderer.CreateTexture(c.width, c.height, rgba.data());
        renderer.uiDrawList().Clear();
        const glm::vec2 from(100.0f, 100.0f), to = from + cell * glm::vec2(c.width, c.height);
        AddUiQuad(renderer, picture, from, to);
        RunMainLoop(*app, *backend, 1);
        ReadBack();
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const glm::ivec3 want(40 + x * 40, 40 + y * 30, 200);
                // Texel centres, and for the last row and column the quad's very edge as well.
                const glm::vec2 centre(from.x + (x + 0.5f) * cell, to.y - (y + 0.5f) * cell);
                EXPECT_NEAR(PixelAt(centre).r, want.r, 3) << name << " texel " << x << "," << y;
                EXPECT_NEAR(PixelAt(centre).g, want.g, 3) << name << " texel " << x << "," << y;
                if (x == c.width - 1) {
                    const glm::ivec3 edge = PixelAt({to.x - 1.0f, centre.y});
                    EXPECT_NEAR(edge.r, want.r, 3) << name << " right edge, row " << y;
                    EXPECT_NEAR(edge.b, want.b, 3) << name << " right edge, row " << y;
                }
                if (y == c.height - 1) {
                    const glm::ivec3 edge = PixelAt({centre.x, from.y + 0.5f});
                    EXPECT_NEAR(edge.g, want.g, 3) << name << " bottom edge, column " << x;
                    EXPECT_NEAR(edge.b, want.b, 3) << name << " bottom edge, column " << x;
                }
            }
        }
    }
}
