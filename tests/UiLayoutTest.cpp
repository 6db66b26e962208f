// Anchored layout on a screen canvas: widgets pinned to edges and corners follow them when the screen
// changes between portrait and landscape; stretched widgets grow with it.
#include "platform/App.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Checks the screen rectangles that the layout service computes for widgets under one canvas. A
// test builds widgets with Widget, sets their anchors through UiRect, and calls Rect, which asks
// UiSystem for a frame and turns it into lower-left and upper-right corners for ExpectRect.
// Coordinates are screen pixels with the origin at the lower left and y growing upwards. Expected
// numbers assume a 540x960 reference area, and also a 540x960 screen until Resize changes it.
struct ScreenRect {
    glm::vec2 min, max;
};

class UiLayout : public ::testing::Test {
protected:
    UiLayout() {
        canvasObject = app.world().CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
    }
    GameObject* Widget(const char* name, GameObject* parent = nullptr) {
        GameObject* o = app.world().CreateObject(name, &(parent ? parent : canvasObject)->transform());
        o->AddComponent<UiRect>();
        return o;
    }
    ScreenRect Rect(const GameObject* o) {
        UiFrame f;
        EXPECT_TRUE(app.Service<UiSystem>().ComputeFrame(*o, f));
        // Maps two opposite corners from the widget's own space to the screen, then sorts them per
        // axis so that min stays below max even if a scale mirrors the frame.
        const glm::vec2 a = f.ToScreen({0, 0}), b = f.ToScreen(f.size);
        return {glm::min(a, b), glm::max(a, b)};
    }
    void Resize(int w, int h) { app.input().SetScreenSize(w, h); }

    App app;
    GameObject* canvasObject;
    Canvas* canvas;
};

void ExpectRect(const ScreenRect& r, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 0.01f);
    EXPECT_NEAR(r.min.y, min.y, 0.01f);
    EXPECT_NEAR(r.max.x, max.x, 0.01f);
    EXPECT_NEAR(r.max.y, max.y, 0.01f);
}

TEST_F(UiLayout, CanvasScaleKeepsTheReferenceAreaReadable) {
    struct Case {
        CanvasScaleMode mode;
        float match;
        int w, h;
        float scale;
    };
    // With x = w/540 and y = h/960, EXPAND takes the smaller ratio, SHRINK the larger, and the
    // match mode blends them as x^(1-match) * y^match. For 1280x720 the ratios are 2.37 and 0.75,
    // so EXPAND gives 0.75 and SHRINK 2.37. CONSTANT ignores the screen.
    const Case cases[] = {
        {CanvasScaleMode::EXPAND, 0.5f, 540, 960, 1.0f},
        {CanvasScaleMode::EXPAND, 0.5f, 1080, 1920, 2.0f},
        {CanvasScaleMode::EXPAND, 0.5f, 1280, 720, 0.75f}, // landscape: the height limits
        {CanvasScaleMode::EXPAND, 0.5f, 1080, 2400, 2.0f}, // tall phone: the width limits
        {CanvasScaleMode::SHRINK, 0.5f, 1280, 720, 1280.0f / 540.0f},
        {CanvasScaleMode::MATCH_WIDTH_OR_HEIGHT, 0.0f, 1080, 1000, 2.0f},
        {CanvasScaleMode::MATCH_WIDTH_OR_HEIGHT, 1.0f, 1000, 1920, 2.0f},
        {CanvasScaleMode::MATCH_WIDTH_OR_HEIGHT, 0.5f, 2160, 960, 2.0f}, // sqrt(4 * 1)
        {CanvasScaleMode::CONSTANT, 0.5f, 1280, 720, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " mode " << static_cast<int>(c.mode));
        canvas->scaleMode = c.mode;
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFor({float(c.w), float(c.h)}), c.scale, 1e-4f);
    }
}

TEST_F(UiLayout, AnchoredWidgetsFollowTheirEdgesAfterAResize) {
    GameObject* topRight = Widget("Money");
    // The anchor also serves as the pivot, so an offset of -10 leaves the top right corner 10
    // reference pixels inside the screen's. At scale 0.75 on 1280x720 the widget spans
    // 1182.5..1272.5 by 667.5..712.5.
    topRight->GetComponent<UiRect>()->Pin({1, 1}, {120, 60}, {-10, -10});
    GameObject* bottom = Widget("Bar");
    // Both anchors sit at y 0, so the anchor span has no height and sizeDelta.y is the whole
    // height. With the pivot on the bottom edge, y 30 lifts the bar to 30..110 reference pixels; x
    // 0 keeps the two 20-pixel side margins equal.
    bottom->GetComponent<UiRect>()->Stretch({0, 0}, {1, 0}, {20, 0}, {20, 0}).sizeDelta.y = 80;
    bottom->GetComponent<UiRect>()->pivot = {0.5f, 0.0f};
    bottom->GetComponent<UiRect>()->anchoredPosition = {0, 30};
    GameObject* full = Widget("Fade");
    full->GetComponent<UiRect>()->Stretch();
    GameObject* centre = Widget("Title");
    centre->GetComponent<UiRect>()->Pin({0.5f, 0.5f}, {300, 100});

    struct Case {
        int w, h;
        float scale;
    };
    // Portrait at the reference size, then landscape (the canvas becomes 1280/0.75 = 1706.7 wide).
    for (const Case& c : {Case{540, 960, 1.0f}, Case{1280, 720, 0.75f}, Case{1080, 1920, 2.0f}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Resize(c.w, c.h);
        const float s = c.scale;
        const glm::vec2 screen(c.w, c.h);
        ExpectRect(Rect(topRight), screen - glm::vec2(130, 70) * s, screen - glm::vec2(10, 10) * s);
        ExpectRect(Rect(bottom), glm::vec2(20, 30) * s, glm::vec2(c.w - 20 * s, 110 * s));
        ExpectRect(Rect(full), {0, 0}, screen);
        ExpectRect(Rect(centre), screen * 0.5f - glm::vec2(150, 50) * s,
                   screen * 0.5f + glm::vec2(150, 50) * s);
    }
}

TEST_F(UiLayout, ChildrenAreLaidOutInTheirParentsRectangle) {
    GameObject* panel = Widget("Panel");
    panel->GetComponent<UiRect>()->Pin({0, 0}, {200, 100}, {40, 40});
    GameObject* fill = Widget("Fill", panel);
    fill->GetComponent<UiRect>()->Stretch({0, 0}, {0.5f, 1}, {5, 5}, {0, 5});
    ExpectRect(Rect(fill), {45, 45}, {140, 135});

    // A parent's scale acts around its pivot (the lower-left corner here) and carries the children.
    panel->transform().SetLocalScale({2, 2, 1});
    // Distances from the pivot at 40,40 double: the left edge goes from 5 to 10 away, giving 50,
    // and the right edge from 100 to 200, giving 240.
    ExpectRect(Rect(fill), {50, 50}, {240, 230});
}

TEST_F(UiLayout, TheTransformsLocalPositionSlidesAWidgetWithItsChildren) {
    GameObject* panel = Widget("Panel");
    panel->GetComponent<UiRect>()->Pin({0, 0}, {200, 100}, {40, 40});
    GameObject* child = Widget("Child", panel);
    child->GetComponent<UiRect>()->Pin({1, 1}, {20, 20});
    panel->transform().SetLocalPosition({0, -300, 0}); // a panel sliding in from below
    ExpectRect(Rect(panel), {40, -260}, {240, -160});
    ExpectRect(Rect(child), {220, -180}, {240, -160});
}

TEST_F(UiLayout, ObjectsWithoutARectFillTheirParentAndNegativeSizesCollapse) {
    GameObject* panel = Widget("Panel");
    panel->GetComponent<UiRect>()->Pin({0.5f, 0.5f}, {200, 100});
    GameObject* group = app.world().CreateObject("Group", &panel->transform());
    ExpectRect(Rect(group), {170, 430}, {370, 530});

    GameObject* squeezed = Widget("Squeezed", panel);
    squeezed->GetComponent<UiRect>()->Stretch({0, 0}, {1, 1}, {150, 0}, {150, 0});
    const ScreenRect r = Rect(squeezed);
    // Margins of 150 on both sides of a 200-wide panel would leave -100, so the width is held at
    // zero instead of turning inside out.
    EXPECT_FLOAT_EQ(r.max.x - r.min.x, 0.0f);
}

TEST_F(UiLayout, WidgetsOutsideAnActiveCanvasHaveNoFrame) {
    GameObject* loose = app.world().CreateObject("Loose");
    UiFrame f;
    EXPECT_FALSE(app.Service<UiSystem>().ComputeFrame(*loose, f));
    GameObject* inside = Widget("Inside");
    // The widget itself stays active; switching off the canvas above is enough to take its frame
    // away.
    canvasObject->SetActive(false);
    EXPECT_FALSE(app.Service<UiSystem>().ComputeFrame(*inside, f));
}

} // namespace
