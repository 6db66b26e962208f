// What the widgets hand to the renderer: triangles in screen pixels, in hierarchy order, with the
// colours, fills and textures the game set.
#include "platform/App.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiPictures.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace engine;

namespace {

// Small widget trees are put under a Canvas, turned into a draw list by the UiSystem, and checked
// by vertex, index and command. Tests change a widget and build again, and each build reflects the
// state at that moment. The recording store takes the renderer's place: once attached it receives
// pictures, and the list's commands then carry the handles it gave out. Because stores are locals
// of their tests, each is detached before it goes out of scope. Tests of world labels use a second
// fixture, which turns off the screen canvas and adds a camera.
class RecordingStore : public UiTextureStore {
public:
    uint32_t CreateTexture(int width, int height, const uint8_t* rgba) override {
        sizes.push_back({width, height});
        firstPixel.push_back(rgba[0]);
        // The size is pushed first, so the handles run 101, 102 and so on. They differ from 0,
        // which commands use for plain white.
        return 100 + static_cast<uint32_t>(sizes.size());
    }
    std::vector<glm::ivec2> sizes;
    std::vector<uint8_t> firstPixel;
};

class UiDrawing : public ::testing::Test {
protected:
    UiDrawing() {
        canvas = app.world().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // The anchor places the image inside its parent: {0, 0} puts its lower-left corner on the
    // parent's, and {0.5, 0.5} centres it. Calls made in order also fix the drawing order among
    // siblings.
    Image& AddImage(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 size,
                    glm::vec4 color = glm::vec4(1)) {
        GameObject* o = app.world().CreateObject(name, &parent->transform());
        o->AddComponent<UiRect>().Pin(anchor, size);
        Image& image = o->AddComponent<Image>();
        image.color = color;
        return image;
    }
    // Returns the system's own list, which the next build fills again. A test that holds the
    // reference across a second Build sees the new content; one that needs the old content copies
    // it.
    const UiDrawList& Build() {
        ui().BuildDrawList();
        return ui().drawList();
    }
    UiSystem& ui() { return app.Service<UiSystem>(); }

    // Sum of the triangles' areas, screen pixels.
    static float Area(const UiDrawList& list) {
        float a = 0.0f;
        // The bound i + 2 keeps an incomplete last triple from being read, and an empty list gives
        // an area of 0.
        for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
            const glm::vec2 p = list.vertices[list.indices[i]].position,
                            q = list.vertices[list.indices[i + 1]].position,
                            r = list.vertices[list.indices[i + 2]].position;
            // Half the cross product of two edges; taking the absolute value makes the winding
            // irrelevant. Overlapping triangles are counted twice, so a total equal to the
            // expected shape also rules out overlap.
            a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
        }
        return a;
    }
    static glm::vec2 MinCorner(const UiDrawList& list) {
        // Starts far outside the screen so that the first vertex replaces it. An empty list
        // returns this start value, so a caller has to know that something was drawn.
        glm::vec2 m(1e9f);
        for (const UiVertex& v : list.vertices)
            m = glm::min(m, v.position);
        return m;
    }
    static glm::vec2 MaxCorner(const UiDrawList& list) {
        glm::vec2 m(-1e9f);
        for (const UiVertex& v : list.vertices)
            m = glm::max(m, v.position);
        return m;
    }

    App app;
    GameObject* canvas;
};

TEST_F(UiDrawing, WidgetsDrawInHierarchyOrderWithTheirColours) {
    Image& back = AddImage("Back", canvas, {0.5f, 0.5f}, {200, 200}, {1, 0, 0, 1});
    AddImage("Front", &back.gameObject(), {0.5f, 0.5f}, {50, 50}, {0, 1, 0, 1});
    AddImage("Sibling", canvas, {0, 0}, {10, 10}, {0, 0, 1, 1});
    const auto& list = Build();
    // Each plain image is one quad of 4 vertices and 6 indices, so three images give 12 vertices
    // and the 18 indices checked below. Images begin at vertices 0, 4 and 8.
    ASSERT_EQ(list.vertices.size(), 12u);
    // Colours are packed with red in the highest byte and alpha in the lowest, which is why opaque
    // red is 0xFF0000FF.
    EXPECT_EQ(list.vertices[0].rgba, 0xFF0000FFu);
    EXPECT_EQ(list.vertices[4].rgba, 0x00FF00FFu) << "children draw right after their parent";
    EXPECT_EQ(list.vertices[8].rgba, 0x0000FFFFu);
    ASSERT_EQ(list.commands.size(), 1u) << "plain colours share one command";
    EXPECT_EQ(list.commands[0].indexCount, 18u);
    EXPECT_EQ(list.commands[0].texture, 0u);
    // The screen's centre is (270, 480), and half of 200 to each side gives 170 to 370 and 380 to
    // 580. Vertex 0 is the lower-left corner and vertex 2 the upper-right.
    EXPECT_EQ(list.vertices[0].position, glm::vec2(170, 380));
    EXPECT_EQ(list.vertices[2].position, glm::vec2(370, 580));
}

TEST_F(UiDrawing, HiddenPanelsAndTransparentImagesDrawNothing) {
    Image& panel = AddImage("Panel", canvas, {0.5f, 0.5f}, {200, 200});
    AddImage("Child", &panel.gameObject(), {0.5f, 0.5f}, {50, 50});
    AddImage("Ghost", canvas, {0.5f, 0.5f}, {50, 50}, {1, 1, 1, 0});
    // Hiding the panel hides its child too, and the ghost has an alpha of 0, so nothing is left.
    // Once the panel is back, 8 vertices remain: panel and child, still without the ghost.
    panel.gameObject().SetActive(false);
    EXPECT_TRUE(Build().vertices.empty());
    panel.gameObject().SetActive(true);
    EXPECT_EQ(Build().vertices.size(), 8u);
}

TEST_F(UiDrawing, ANonInteractableButtonIsGreyedOutWithItsWholeTree) {
    Image& body = AddImage("Button", canvas, {0.5f, 0.5f}, {200, 80});
    Button& button = body.gameObject().AddComponent<Button>();
    AddImage("Icon", &body.gameObject(), {0.5f, 0.5f}, {40, 40}, {1, 1, 0, 1});
    EXPECT_EQ(Build().vertices[0].rgba, 0xFFFFFFFFu);

    button.SetInteractable(false);
    const auto& list = Build();
    EXPECT_EQ(list.vertices[0].rgba, PackRgba(button.disabledColor));
    // The icon has no button of its own; it is tinted through its parent, by multiplying its
    // colour with the disabled colour before packing.
    EXPECT_EQ(list.vertices[4].rgba, PackRgba(glm::vec4(1, 1, 0, 1) * button.disabledColor));
}

TEST_F(UiDrawing, AGroupFadesItsWholeTree) {
    Image& panel = AddImage("Panel", canvas, {0.5f, 0.5f}, {200, 200}, {1, 1, 1, 0.5f});
    AddImage("Child", &panel.gameObject(), {0.5f, 0.5f}, {50, 50});
    AddImage("Outside", canvas, {0, 0}, {10, 10});
    CanvasGroup& group = panel.gameObject().AddComponent<CanvasGroup>();
    group.SetAlpha(0.5f);
    const auto& list = Build();
    ASSERT_EQ(list.vertices.size(), 12u);
    // The image's alpha and the group's multiply: 0.5 * 0.5 * 255 = 63.75, rounded to 64. The
    // child gets 0.5 * 255 = 127.5, rounded to 128, and the image outside the group keeps 255.
    EXPECT_EQ(list.vertices[0].rgba & 0xFFu, 64u);
    EXPECT_EQ(list.vertices[4].rgba & 0xFFu, 128u);
    EXPECT_EQ(list.vertices[8].rgba & 0xFFu, 255u);
    group.SetAlpha(0.0f);
    EXPECT_EQ(Build().vertices.size(), 4u) << "a fully faded tree adds no triangles";
}

TEST_F(UiDrawing, HorizontalFillShowsTheFilledShareFromTheChosenEdge) {
    Image& bar = AddImage("Bar", canvas, {0, 0}, {200, 20});
    bar.fillMethod = ImageFill::HORIZONTAL;
    bar.SetFillAmount(0.4f);
    // Copies the list, so that it can be reassigned after each change below.
    auto list = Build();
    EXPECT_FLOAT_EQ(MinCorner(list).x, 0.0f);
    // 0.4 of the 200 pixel width. From the right edge the same share starts at 200 - 80 = 120.
    EXPECT_FLOAT_EQ(MaxCorner(list).x, 80.0f);
    EXPECT_FLOAT_EQ(list.vertices[1].uv.x, 0.4f) << "the picture is cut, not squeezed";

    bar.fillOrigin = FillOrigin::RIGHT;
    list = Build();
    EXPECT_FLOAT_EQ(MinCorner(list).x, 120.0f);
    EXPECT_FLOAT_EQ(MaxCorner(list).x, 200.0f);

    // Amounts outside 0 to 1 are clamped when set: -3 becomes 0 and draws nothing, 7 becomes 1 and
    // draws the full bar.
    bar.SetFillAmount(-3.0f);
    EXPECT_EQ(bar.fillAmount(), 0.0f);
    EXPECT_TRUE(Build().vertices.empty());
    bar.SetFillAmount(7.0f);
    EXPECT_EQ(bar.fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(Area(Build()), 200.0f * 20.0f);
}

TEST_F(UiDrawing, RadialFillCoversTheSweptShareOfTheSquare) {
    Image& ring = AddImage("Ring", canvas, {0.5f, 0.5f}, {100, 100});
    ring.fillMethod = ImageFill::RADIAL_360;
    for (FillOrigin origin : {FillOrigin::TOP, FillOrigin::RIGHT, FillOrigin::BOTTOM, FillOrigin::LEFT}) {
        // The area is the same in both directions, so this loop cannot tell a reversed sweep; the
        // next test pins the direction down.
        for (bool clockwise : {true, false}) {
            ring.fillOrigin = origin;
            ring.fillClockwise = clockwise;
            // Starting at an edge's middle, every eighth of a turn ends at a corner or an edge's middle,
            // where the covered area is exactly that share of the square.
            for (float fill : {0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f}) {
                SCOPED_TRACE(testing::Message()
                             << "origin " << int(origin) << " clockwise " << clockwise << " fill " << fill);
                ring.SetFillAmount(fill);
                // Each eighth is a triangle between the centre, an edge's middle and a corner: 50
                // * 50 / 2 = 1250, exactly one eighth of 10000.
                EXPECT_NEAR(Area(Build()), fill * 100.0f * 100.0f, 1.0f);
            }
        }
    }
}

TEST_F(UiDrawing, RadialFillSweepsClockwiseFromTwelveByDefault) {
    Image& ring = AddImage("Ring", canvas, {0, 0}, {100, 100}); // occupies 0..100 on both axes
    ring.fillMethod = ImageFill::RADIAL_360;
    ring.SetFillAmount(0.25f);
    const auto& list = Build();
    // A quarter from twelve o'clock clockwise is the upper-right quadrant.
    EXPECT_NEAR(MinCorner(list).x, 50.0f, 1e-3f);
    // Screen y grows upwards, so the upper half starts at 50. A sweep the other way would put the
    // smallest x at 0 instead.
    EXPECT_NEAR(MinCorner(list).y, 50.0f, 1e-3f);
    EXPECT_NEAR(MaxCorner(list).x, 100.0f, 1e-3f);
}

TEST_F(UiDrawing, TexturesReachTheStoreWhenItArrivesAndListsNameTheStoreHandles) {
    const uint8_t red[4] = {255, 0, 0, 255};
    // The id is handed out before any store exists and stays valid; the store's handle, 101 below,
    // is a separate number that only the draw list uses.
    const uint32_t id = ui().CreateTexture(1, 1, red);
    EXPECT_GT(id, 0u);
    Image& picture = AddImage("Picture", canvas, {0.5f, 0.5f}, {64, 64});
    picture.texture = id;
    // Left, top, width and height of the part to show, here the upper-right quarter of the
    // picture. The v coordinate runs downwards while screen y runs upwards, so the widget's lower
    // edge takes v = 0.5 and its upper edge v = 0.
    picture.uvRect = {0.5f, 0.0f, 0.5f, 0.5f};
    EXPECT_EQ(Build().commands[0].texture, 0u) << "no store yet: the plain white stand-in";

    RecordingStore store;
    // Attaching hands over the textures created so far at once, without waiting for the next
    // build.
    ui().SetTextureStore(&store);
    ASSERT_EQ(store.sizes.size(), 1u);
    EXPECT_EQ(store.firstPixel[0], 255);
    const auto& list = Build();
    EXPECT_EQ(list.commands[0].texture, 101u);
    EXPECT_EQ(list.vertices[0].uv, glm::vec2(0.5f, 0.5f))
        << "lower left of the widget: bottom of the uv rect";
    EXPECT_EQ(list.vertices[2].uv, glm::vec2(1.0f, 0.0f));
    ui().SetTextureStore(nullptr);

    EXPECT_EQ(ui().CreateTexture(0, 4, red), 0u) << "a bad size is refused";
}

TEST_F(UiDrawing, PaintedTexturesArePaintedOnceWhenAStoreFirstNeedsThem) {
    // Headless runs have no store, so a picture made by code costs nothing until a renderer comes.
    int paints = 0;
    const uint32_t good = ui().CreateTexture(2, 2, [&paints] {
        ++paints;
        return std::vector<uint8_t>(2 * 2 * 4, 200);
    });
    // Returns 3 bytes where 2 * 2 * 4 = 16 are needed. The id is still above 0 because the painter
    // has not run yet, so the mismatch can only be found later.
    const uint32_t wrongSize = ui().CreateTexture(2, 2, [] { return std::vector<uint8_t>(3, 200); });
    EXPECT_GT(good, 0u);
    EXPECT_GT(wrongSize, 0u);
    EXPECT_EQ(ui().TextureSize(good), glm::ivec2(2, 2)) << "the size is known before painting";
    Build();
    EXPECT_EQ(paints, 0) << "painted with no store to take it";

    RecordingStore store;
    // Captured around the attaching alone, since that is when the painters run and the wrong size
    // is reported.
    testing::internal::CaptureStderr();
    ui().SetTextureStore(&store);
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_EQ(paints, 1);
    ASSERT_EQ(store.sizes.size(), 1u) << "a picture of the wrong size is not handed over";
    EXPECT_EQ(store.firstPixel[0], 200);
    EXPECT_NE(warning.find("plain colour"), std::string::npos) << warning;
    ui().SetTextureStore(nullptr);
    // Attaching again hands the kept pixels over a second time: the store's count rises to 2 while
    // the painter's stays at 1.
    ui().SetTextureStore(&store);
    EXPECT_EQ(paints, 1) << "painted once, kept for a later store";
    EXPECT_EQ(store.sizes.size(), 2u);
    ui().SetTextureStore(nullptr);
    // Unlike a painter with a bad result, an empty function can be refused straight away, so no id
    // is given out.
    EXPECT_EQ(ui().CreateTexture(2, 2, std::function<std::vector<uint8_t>()>()), 0u)
        << "no painter is refused";
}

TEST_F(UiDrawing, APicturePaintedBesideTheGameIsCompleteWhenTheFirstListNamesIt) {
    // With a renderer there, pictures are painted on threads of their own while the scene starts;
    // the first frame must still show each whole, never the plain white stand-in or half a picture.
    RecordingStore store;
    // Attached before the pictures are created, unlike in the test above; this is what starts the
    // painting straight away.
    ui().SetTextureStore(&store);
    // Atomic because the painters set it on their own threads while the test reads it.
    std::atomic<bool> painted{false};
    const auto slowPainter = [&painted](uint8_t value) {
        // The value is captured by copy because this inner function outlives the call that made
        // it. The sleep makes a build that did not wait find the picture unfinished.
        return [&painted, value] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            painted = true;
            return std::vector<uint8_t>(4 * 4 * 4, value);
        };
    };
    const uint32_t first = ui().CreateTexture(4, 4, slowPainter(90));
    const uint32_t unused = ui().CreateTexture(4, 4, slowPainter(40));
    EXPECT_EQ(ui().TextureSize(first), glm::ivec2(4, 4));
    AddImage("Picture", canvas, {0.5f, 0.5f}, {64, 64}).texture = first;

    // Has to block until the picture it names is ready, then hand it over and use its handle in
    // the same list.
    const UiDrawList& list = Build();
    EXPECT_TRUE(painted);
    ASSERT_EQ(store.sizes.size(), 1u) << "only the picture on screen is handed over";
    EXPECT_EQ(store.firstPixel[0], 90);
    EXPECT_EQ(list.commands[0].texture, 101u);
    Build();
    EXPECT_EQ(store.sizes.size(), 1u) << "handed over once";

    ui().SetTextureStore(nullptr);
    ui().SetTextureStore(&store);
    // One from the first attachment and two from this one, in order of creation: 90, 90, 40.
    // Handing over the unused picture also means its painter has finished before the flag it
    // writes to goes out of scope.
    ASSERT_EQ(store.sizes.size(), 3u) << "a new store takes both, the unused one too";
    EXPECT_EQ(store.firstPixel[2], 40);
    EXPECT_GT(unused, first);
    ui().SetTextureStore(nullptr);
}

TEST_F(UiDrawing, ASlicedPanelKeepsItsCornersAtAnySize) {
    const std::vector<uint8_t> pixels = UiPictures::RoundedRect(32, 32, 8);
    Image& panel = AddImage("Panel", canvas, {0, 0}, {200, 100});
    panel.texture = ui().CreateTexture(32, 32, pixels.data());
    panel.sliceBorder = glm::vec4(8);
    panel.sliceScale = 2.0f; // corners 16 reference pixels across
    auto list = Build();
    // A grid of 3 by 3 pieces with 4 vertices each. The total area below shows that they meet
    // without gaps or overlaps.
    ASSERT_EQ(list.vertices.size(), 9u * 4u);
    EXPECT_FLOAT_EQ(Area(list), 200.0f * 100.0f);
    // Lower-left corner piece: 16x16 on the screen, the picture's lower-left 8x8 pixels.
    EXPECT_EQ(list.vertices[2].position, glm::vec2(16, 16));
    // The border of 8 pixels is 8 / 32 = 0.25 of the picture, and v counts from the top, so the
    // inner corner lies at 1 - 0.25 = 0.75.
    EXPECT_EQ(list.vertices[2].uv, glm::vec2(0.25f, 0.75f));
    EXPECT_EQ(list.vertices[0].uv, glm::vec2(0.0f, 1.0f));

    // Narrower than its two borders: the corners shrink to meet, and nothing is drawn inverted.
    panel.gameObject().GetComponent<UiRect>()->sizeDelta = {20, 100};
    list = Build();
    EXPECT_FLOAT_EQ(Area(list), 20.0f * 100.0f);
    EXPECT_FLOAT_EQ(MaxCorner(list).x - MinCorner(list).x, 20.0f);
}

TEST(UiPictures, ShapesAreOpaqueInsideClearOutsideAndSoftOnTheEdge) {
    // Rows follow one another with 4 bytes a pixel, alpha last. For (32, 32) in a picture 64 wide
    // the index is (32 * 64 + 32) * 4 + 3 = 8323.
    auto alpha = [](const std::vector<uint8_t>& p, int w, int x, int y) {
        return p[(size_t(y) * w + x) * 4 + 3];
    };
    const std::vector<uint8_t> disc = UiPictures::Circle(64);
    ASSERT_EQ(disc.size(), 64u * 64u * 4u);
    EXPECT_EQ(alpha(disc, 64, 32, 32), 255);
    EXPECT_EQ(alpha(disc, 64, 0, 0), 0);
    const int edge = alpha(disc, 64, 0, 32); // the leftmost pixel's centre is half a pixel inside
    EXPECT_GT(edge, 64);
    EXPECT_LT(edge, 255);
    EXPECT_EQ(disc[0], 255) << "white, to be tinted";

    const std::vector<uint8_t> ring = UiPictures::Ring(64, 8);
    EXPECT_EQ(alpha(ring, 64, 32, 32), 0) << "hollow";
    // The centre of pixel 3 lies 3.5 pixels from the left edge, well inside the band of 8.
    EXPECT_EQ(alpha(ring, 64, 3, 32), 255);

    const std::vector<uint8_t> box = UiPictures::RoundedRect(40, 20, 6);
    // This pixel's centre is about 7.8 from the corner circle's centre at (6, 6), beyond the
    // radius of 6 by more than the soft edge.
    EXPECT_EQ(alpha(box, 40, 0, 0), 0) << "rounded corner";
    EXPECT_EQ(alpha(box, 40, 20, 0), 255) << "straight edge";
}

TEST_F(UiDrawing, AWarmFrameReusesTheListsStorage) {
    for (int i = 0; i < 20; ++i)
        AddImage("Tile", canvas, {0.1f * float(i % 10), 0.5f}, {20, 20});
    // The first frame builds the list and lets its storage grow to fit. No Build call is needed,
    // because App::Frame makes the list as well.
    app.Frame(1.0f / 60.0f);
    const UiVertex* storage = ui().drawList().vertices.data();
    const size_t capacity = ui().drawList().vertices.capacity();
    for (int i = 0; i < 5; ++i)
        app.Frame(1.0f / 60.0f);
    // The same address after five more frames means the vertices were never moved to new storage;
    // the 80 vertices of 20 tiles show that the list was really filled.
    EXPECT_EQ(ui().drawList().vertices.data(), storage);
    EXPECT_EQ(ui().drawList().vertices.capacity(), capacity);
    EXPECT_EQ(ui().drawList().vertices.size(), 80u);
}

TEST_F(UiDrawing, ScreenCanvasesDrawAboveWorldCanvasesAndBySortingOrder) {
    GameObject* popup = app.world().CreateObject("Popup");
    // Set above the default order of the HUD canvas. The canvases are created in a different order
    // from the one expected, so creation order alone cannot pass.
    popup->AddComponent<Canvas>().sortingOrder = 10;
    AddImage("PopupImage", popup, {0.5f, 0.5f}, {10, 10}, {0, 0, 1, 1});
    AddImage("HudImage", canvas, {0.5f, 0.5f}, {10, 10}, {0, 1, 0, 1});
    GameObject* label = app.world().CreateObject("GateLabel");
    label->AddComponent<Canvas>().mode = CanvasMode::WORLD;
    AddImage("LabelImage", label, {0.5f, 0.5f}, {10, 10}, {1, 0, 0, 1});
    // Takes the place of a camera with a fixed mapping of 100 pixels to a world unit around the
    // screen's centre, so the label is visible with no camera in the world.
    ui().SetWorldToScreen([](const glm::vec3& w, glm::vec3& s) {
        s = {w.x * 100 + 270, w.y * 100 + 480, 5};
        return true;
    });
    const auto& list = Build();
    ASSERT_EQ(list.vertices.size(), 12u);
    EXPECT_EQ(list.vertices[0].rgba, 0xFF0000FFu) << "world canvas first";
    EXPECT_EQ(list.vertices[4].rgba, 0x00FF00FFu);
    EXPECT_EQ(list.vertices[8].rgba, 0x0000FFFFu) << "highest sorting order last";
}

class UiWorldCanvas : public UiDrawing {
protected:
    UiWorldCanvas() {
        // With the screen canvas off, the lists hold the labels alone, and vertex counts need no
        // allowance for other widgets.
        canvas->SetActive(false);
        GameObject* camObject = app.world().CreateObject("Main Camera");
        camObject->AddComponent<Camera>();
        camera = &camObject->transform();
        gate = app.world().CreateObject("GateLabel");
        gate->AddComponent<Canvas>().mode = CanvasMode::WORLD;
        gate->AddComponent<UiRect>().sizeDelta = {200, 100};
        gate->transform().SetLocalScale({0.01f, 0.01f, 0.01f}); // 2 x 1 world units
        AddImage("Panel", gate, {0.5f, 0.5f}, {200, 100});
    }
    float DrawnWidth() {
        const auto& list = Build();
        // Without this check an empty list would give a width made of the two start values of the
        // corner searches.
        return list.vertices.empty() ? 0.0f : MaxCorner(list).x - MinCorner(list).x;
    }
    Transform* camera;
    GameObject* gate;
};

TEST_F(UiWorldCanvas, LabelsSitOverTheirObjectAndShrinkWithDistance) {
    gate->transform().SetPosition({0, 0, 10});
    const auto& list = Build();
    ASSERT_EQ(list.vertices.size(), 4u);
    // Taken before the next build, because list refers to the system's own storage and DrawnWidth
    // fills it again.
    const glm::vec2 centre = (MinCorner(list) + MaxCorner(list)) * 0.5f;
    const glm::vec3 expected = Camera::main()->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, expected.x, 0.5f);
    EXPECT_NEAR(centre.y, expected.y, 0.5f);

    const float near = DrawnWidth();
    gate->transform().SetPosition({0, 0, 20});
    const float far = DrawnWidth();
    // About 83 pixels against 166; the tolerance is one percent of the nearer width.
    EXPECT_NEAR(far, near * 0.5f, near * 0.01f) << "twice as far, half as wide";
    // A 2-unit-wide label at distance 10 with a 60 degree vertical view on a 960-pixel-high screen.
    EXPECT_NEAR(near, 2.0f / (2.0f * 10.0f * std::tan(glm::radians(30.0f))) * 960.0f, 1.0f);
}

TEST_F(UiWorldCanvas, LabelsBehindTheCameraOrWithoutACameraAreHidden) {
    // The camera stands at the origin and looks along positive z, so -5 is behind it. The checks
    // at 10 show that the label is hidden by its place or by the missing camera and not by
    // anything else.
    gate->transform().SetPosition({0, 0, -5});
    EXPECT_TRUE(Build().vertices.empty());
    gate->transform().SetPosition({0, 0, 10});
    EXPECT_FALSE(Build().vertices.empty());
    camera->gameObject().SetActive(false);
    EXPECT_TRUE(Build().vertices.empty());
}

TEST_F(UiWorldCanvas, NearerLabelsCoverFartherOnes) {
    GameObject* nearGate = app.world().CreateObject("NearLabel");
    nearGate->AddComponent<Canvas>().mode = CanvasMode::WORLD;
    nearGate->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    AddImage("NearPanel", nearGate, {0.5f, 0.5f}, {200, 100}, {0, 1, 0, 1});
    nearGate->transform().SetPosition({0, 0, 5});
    gate->transform().SetPosition({0, 0, 30}); // made first, but farther
    const UiDrawList& list = Build();
    ASSERT_EQ(list.vertices.size(), 8u);
    // White is the fixture's gate at distance 30, drawn first so that the green one at 5 covers
    // it. Moving the gate to 2 reverses the order, so it is worked out again for each build.
    EXPECT_EQ(list.vertices[0].rgba, 0xFFFFFFFFu) << "the far label first";
    EXPECT_EQ(list.vertices[4].rgba, 0x00FF00FFu);
    gate->transform().SetPosition({0, 0, 2});
    EXPECT_EQ(Build().vertices[0].rgba, 0x00FF00FFu);
}

TEST_F(UiWorldCanvas, SwipesOverALabelAreNotPressesOnTheInterface) {
    gate->transform().SetPosition({0, 0, 10});
    const UiDrawList& list = Build();
    ASSERT_FALSE(list.vertices.empty());
    const glm::vec2 centre = (MinCorner(list) + MaxCorner(list)) * 0.5f;
    // Makes sure the image would accept a pointer, so that the result below comes from the canvas
    // being in the world and not from a switched-off flag.
    ASSERT_TRUE(gate->transform().GetChild(0)->gameObject().GetComponent<Image>()->raycastTarget);
    EXPECT_FALSE(ui().IsPointerOverUi(centre));
}

} // namespace
