// Text labels: the baked DejaVu atlas, alignment inside the rectangle, wrapping, outline, the layout
// cache, and what happens without a font.
#include "platform/App.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace engine;

namespace {

// Checks text from the font atlas up to the vertices a label draws. The atlas tests bake or look
// up faces on their own; the fixture tests set up a Text component, then either ask
// ComputeTextSize for a size or call Build, which makes UiSystem produce the draw list, and Bounds
// reduces its vertices to a box in screen pixels. The label sits at 70..470 by 380..580, which is
// where the expected edges come from. App frames matter just to the cache test, which counts
// layouts across them.
class UiText : public ::testing::Test {
protected:
    UiText() {
        GameObject* canvas = app.world().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        label = app.world().CreateObject("Label", &canvas->transform());
        // 400x200 centred: x 70..470, y 380..580 on the 540x960 reference screen.
        label->AddComponent<UiRect>().Pin({0.5f, 0.5f}, {400, 200});
        text = &label->AddComponent<Text>("Lvl 3", 40.0f);
    }
    // Rebuilds without running a frame, so changes made to the text just before are in the result.
    // Take sizes or values out of the returned list before building again, as the outline test
    // does.
    const UiDrawList& Build() {
        app.Service<UiSystem>().BuildDrawList();
        return app.Service<UiSystem>().drawList();
    }
    struct Box {
        // Starts inside out so the first vertex sets both corners; with no vertices min stays
        // above max, which the alignment test uses to catch an empty drawing.
        glm::vec2 min{1e9f}, max{-1e9f};
    };
    Box Bounds() {
        Box b;
        for (const UiVertex& v : Build().vertices) {
            b.min = glm::min(b.min, v.position);
            b.max = glm::max(b.max, v.position);
        }
        return b;
    }
    App app;
    GameObject* label;
    Text* text;
};

TEST(UiFontAtlas, BakesBothFacesWithTheSignsTheGameShows) {
    const FontAtlas& atlas = FontAtlas::Shared();
    ASSERT_TRUE(atlas.valid());
    EXPECT_EQ(atlas.rgba().size(), size_t(atlas.width()) * atlas.height() * 4);
    const FontGlyph* a = atlas.Find(U'A', false);
    const FontGlyph* boldA = atlas.Find(U'A', true);
    ASSERT_TRUE(a && boldA);
    EXPECT_GT(a->boxMax.y - a->boxMin.y, 0.5f * FontAtlas::bakeEmPixels) << "a capital is most of an em tall";
    EXPECT_GT(boldA->advance, a->advance) << "bold is the wider face";
    // A glyph's place in the atlas tells which picture it uses: the euro sign must differ from
    // '?', while a sign that is not baked must land on exactly the same spot.
    EXPECT_NE(atlas.Find(U'\u20AC', false)->uvMin, atlas.Find(U'?', false)->uvMin)
        << "the euro sign is baked";
    EXPECT_EQ(atlas.Find(U'\u4E00', false)->uvMin, atlas.Find(U'?', false)->uvMin)
        << "unknown signs show as '?'";
    EXPECT_GT(atlas.metrics(false).ascent, 0.0f);
    EXPECT_LT(atlas.metrics(false).descent, 0.0f);
    // The picture has ink where the glyph of 'A' sits.
    int ink = 0;
    for (int y = int(a->uvMin.y * atlas.height()); y < int(a->uvMax.y * atlas.height()); ++y) {
        for (int x = int(a->uvMin.x * atlas.width()); x < int(a->uvMax.x * atlas.width()); ++x) {
            // Reads the alpha byte, the last of four per pixel: in a picture 100 wide, x 10 and y
            // 2 give byte (2 * 100 + 10) * 4 + 3 = 843. The comparison adds 1 for a pixel above
            // half opacity.
            ink += atlas.rgba()[(size_t(y) * atlas.width() + x) * 4 + 3] > 128;
        }
    }
    EXPECT_GT(ink, 100);
}

TEST(UiFontAtlas, RasterisedOnAnotherThreadItIsTheSamePictureForEveryCaller) {
    // A window rasterises the atlas on a thread while the game boots; the first frame may ask for
    // it before that thread is done and must get the whole picture, not a half-drawn one.
    FontAtlas reference, shared;
    ASSERT_TRUE(reference.Bake(FontAtlas::regularFontPath, FontAtlas::boldFontPath));
    ASSERT_TRUE(shared.Bake(FontAtlas::regularFontPath, FontAtlas::boldFontPath));
    const std::vector<uint8_t>* early = nullptr;
    // Nothing may return before join: destroying a thread that is still joinable ends the program.
    // The pointer it writes may be read once join has finished, not earlier.
    std::thread first([&] { early = &shared.rgba(); });
    const std::vector<uint8_t>& mine = shared.rgba();
    first.join();
    EXPECT_EQ(early, &mine);
    EXPECT_TRUE(mine == reference.rgba()) << "the picture differs from one rasterised alone";
}

TEST(UiFontAtlas, AMissingFontIsReportedAndTheOtherFaceStandsIn) {
    FontAtlas oneFace;
    testing::internal::CaptureStderr();
    // One loaded face is enough for success; regular lookups then return the bold glyph, which the
    // equal advances show.
    EXPECT_TRUE(oneFace.Bake("/nonexistent/DejaVuSans.ttf", FontAtlas::boldFontPath));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("/nonexistent/DejaVuSans.ttf"), std::string::npos);
    ASSERT_NE(oneFace.Find(U'A', false), nullptr);
    EXPECT_EQ(oneFace.Find(U'A', false)->advance, oneFace.Find(U'A', true)->advance);

    FontAtlas none;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(none.Bake("/nonexistent/a.ttf", "/nonexistent/b.ttf"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("warning"), std::string::npos);
    EXPECT_FALSE(none.valid());
    EXPECT_EQ(none.Find(U'A', false), nullptr);
}

TEST_F(UiText, WithoutAnyFontTextLaysOutButDrawsNothing) {
    FontAtlas none;
    testing::internal::CaptureStderr();
    none.Bake("/nonexistent/a.ttf", "/nonexistent/b.ttf");
    testing::internal::GetCapturedStderr();
    text->SetFontAtlas(&none);
    EXPECT_TRUE(Build().vertices.empty());
    // Without a face a width of 0.55 em per character is assumed: 5 characters * 0.55 * 40 = 110.
    EXPECT_NEAR(text->ComputeTextSize({400, 200}).x, 5 * 0.55f * 40.0f, 1e-3f);
}

TEST_F(UiText, AlignmentPlacesTheTextAgainstTheChosenEdges) {
    struct Case {
        TextAlign align;
        int column, row; // 0 left/top, 1 centre, 2 right/bottom
    };
    const Case cases[] = {
        {TextAlign::UPPER_LEFT, 0, 0},  {TextAlign::UPPER_CENTER, 1, 0},  {TextAlign::UPPER_RIGHT, 2, 0},
        {TextAlign::MIDDLE_LEFT, 0, 1}, {TextAlign::MIDDLE_CENTER, 1, 1}, {TextAlign::MIDDLE_RIGHT, 2, 1},
        {TextAlign::LOWER_LEFT, 0, 2},  {TextAlign::LOWER_CENTER, 1, 2},  {TextAlign::LOWER_RIGHT, 2, 2},
    };
    text->SetText("Hxy");     // cap height and descenders
    const float slack = 6.0f; // side bearings and the gap between the face's ascent and a capital
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        text->SetAlignment(c.align);
        const Box b = Bounds();
        ASSERT_LT(b.min.x, b.max.x);
        switch (c.column) {
        case 0:
            EXPECT_NEAR(b.min.x, 70.0f, slack);
            break;
        case 1:
            EXPECT_NEAR((b.min.x + b.max.x) * 0.5f, 270.0f, slack);
            break;
        case 2:
            EXPECT_NEAR(b.max.x, 470.0f, slack);
            break;
        }
        switch (c.row) {
        case 0:
            EXPECT_NEAR(b.max.y, 580.0f, 2 * slack);
            // The near check allows 568..592; this one cuts it at 580, so ink may fall short of
            // the top edge but not cross it. The bottom row is held to 380..392 the same way.
            EXPECT_LE(b.max.y, 580.0f);
            break;
        case 1:
            EXPECT_NEAR((b.min.y + b.max.y) * 0.5f, 480.0f, 2 * slack);
            break;
        case 2:
            EXPECT_NEAR(b.min.y, 380.0f, 2 * slack);
            EXPECT_GE(b.min.y, 380.0f);
            break;
        }
    }
}

TEST_F(UiText, SizeScalesTheGlyphsAndTheCanvasScaleReachesThemToo) {
    text->SetAlignment(TextAlign::MIDDLE_LEFT);
    const Box small = Bounds();
    text->SetFontSize(80.0f);
    const Box big = Bounds();
    EXPECT_NEAR(big.max.x - big.min.x, 2.0f * (small.max.x - small.min.x), 2.0f);

    app.input().SetScreenSize(1080, 1920); // canvas scale 2
    const Box scaled = Bounds();
    EXPECT_NEAR(scaled.max.x - scaled.min.x, 2.0f * (big.max.x - big.min.x), 2.0f);
}

TEST_F(UiText, LongTextWrapsInsideTheRectangleAndNewlinesBreak) {
    text->SetAlignment(TextAlign::UPPER_LEFT);
    text->SetText("Tap to merge your soldiers");
    // A width of 2000 leaves the text on one line and gives the height to compare with. The 1.5
    // factor tells two lines from one without relying on the exact line spacing.
    const float oneLine = text->ComputeTextSize({2000, 200}).y;
    const glm::vec2 wrapped = text->ComputeTextSize({400, 200});
    EXPECT_GT(wrapped.y, 1.5f * oneLine);
    EXPECT_LE(wrapped.x, 400.0f);
    const Box b = Bounds();
    EXPECT_LE(b.max.x, 470.0f);

    text->SetWrap(false);
    EXPECT_NEAR(text->ComputeTextSize({400, 200}).y, oneLine, 1e-3f);
    text->SetText("Level\nComplete");
    EXPECT_GT(text->ComputeTextSize({400, 200}).y, 1.5f * oneLine);
}

TEST_F(UiText, AutoShrinkFitsALongCounterIntoItsRectangle) {
    text->SetWrap(false);
    text->SetText("1,250,000,000,000,000");
    const float natural = text->ComputeTextSize({400, 200}).x;
    ASSERT_GT(natural, 400.0f);
    text->SetAutoShrink(true);
    const glm::vec2 fitted = text->ComputeTextSize({400, 200});
    EXPECT_LE(fitted.x, 400.5f);
    EXPECT_GT(fitted.x, 360.0f) << "shrunk just enough";
    EXPECT_LT(text->shownFontSize(), text->fontSize());
    text->SetText("12");
    // Called for its effect: shownFontSize reports the size chosen by the latest layout, so that
    // has to run for the new text first.
    text->ComputeTextSize({400, 200});
    EXPECT_EQ(text->shownFontSize(), text->fontSize()) << "short texts keep their size";
}

TEST_F(UiText, AnUnchangedLabelIsNotLaidOutAgain) {
    // Frames as a renderer draws them: each builds the draw list (a headless frame alone does not).
    auto drawnFrame = [this] {
        app.Frame(1.0f / 60.0f);
        app.Service<UiSystem>().drawList();
    };
    drawnFrame();
    const uint32_t first = text->layoutCount();
    text->SetText("Lvl 3");
    text->SetFontSize(40.0f);
    for (int i = 0; i < 5; ++i)
        drawnFrame();
    EXPECT_EQ(text->layoutCount(), first);

    text->SetText("Lvl 4");
    drawnFrame();
    EXPECT_EQ(text->layoutCount(), first + 1);

    // A plain field write tells the text nothing, so the change has to be noticed from the
    // rectangle itself when drawing.
    label->GetComponent<UiRect>()->sizeDelta.x = 300; // the rectangle moved the glyphs
    drawnFrame();
    EXPECT_EQ(text->layoutCount(), first + 2);
}

TEST_F(UiText, AnOutlineDrawsUnderTheFillInItsOwnColour) {
    const size_t plain = Build().vertices.size();
    ASSERT_GT(plain, 0u);
    text->outlineWidth = 2.0f;
    text->outlineColor = {0, 0, 0, 1};
    text->color = {1, 1, 0, 1};
    const UiDrawList& list = Build();
    // Eight copies for the outline plus the fill make nine times the vertices. Colours are packed
    // with red in the top byte and alpha in the lowest, so {1, 1, 0, 1} becomes 0xFFFF00FF.
    ASSERT_EQ(list.vertices.size(), 9 * plain);
    EXPECT_EQ(list.vertices.front().rgba, 0x000000FFu) << "outline first, under the fill";
    EXPECT_EQ(list.vertices.back().rgba, 0xFFFF00FFu);
}

TEST_F(UiText, Utf8TextUsesItsOwnGlyphsAndSurvivesBrokenBytes) {
    text->SetText("5\xE2\x82\xAC"); // "5€"
    const size_t withEuro = Build().vertices.size();
    // Four vertices per glyph: two glyphs give 8, whereas treating the three bytes of the euro
    // sign as separate signs would give 16.
    EXPECT_EQ(withEuro, 8u);
    text->SetText("a\xE2\x82"); // cut off in the middle of a sign
    EXPECT_FALSE(Build().vertices.empty());
}

} // namespace
