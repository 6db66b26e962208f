// The pointer ray cast over widgets and button clicks: what the game relies on to tell a press on
// the interface from a swipe on the track.
#include "platform/App.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioMixer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Builds a canvas with a panel, a button on the panel, a label on the button, and an overlay
// beside the panel. Tests query the ray directly or queue pointer events and step a frame, then
// read the click count.
class UiPointer : public ::testing::Test {
protected:
    UiPointer() {
        canvas = app.world().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        // 540x960 screen on a 540x960 reference: one reference pixel is one screen pixel.
        panel = Widget("Panel", canvas, {0.5f, 0.5f}, {400, 400});
        play = Widget("Play", panel, {0.5f, 0.0f}, {200, 80}, {0, 40});
        play->AddComponent<Button>().onClick.Attach<&UiPointer::OnPlay>(this);
        label = app.world().CreateObject("Label", &play->transform());
        label->AddComponent<Text>("PLAY");
        // A child of the canvas, not of the panel, so hiding the panel or its group leaves it
        // reachable. It covers x 0..100 and y 860..960, with y growing upwards.
        overlay = Widget("Overlay", canvas, {0.0f, 1.0f}, {100, 100});
    }

    // The anchor also serves as the pivot: the button's (0.5, 0) puts the middle of its bottom
    // edge 40 above the panel's bottom edge.
    GameObject* Widget(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 size,
                       glm::vec2 offset = {}) {
        GameObject* o = app.world().CreateObject(name, &parent->transform());
        o->AddComponent<UiRect>().Pin(anchor, size, offset);
        o->AddComponent<Image>();
        return o;
    }
    void OnPlay() { ++clicks; }
    // Only queues the event; the next Frame handles it. Several calls before one Frame therefore
    // reach the interface in order within the same frame.
    void Press(glm::vec2 at) { app.input().Push({PointerEvent::Kind::DOWN, at}); }
    void Move(glm::vec2 to) { app.input().Push({PointerEvent::Kind::MOVE, to}); }
    void Release(glm::vec2 at) { app.input().Push({PointerEvent::Kind::UP, at}); }
    void Frame() { app.Frame(1.0f / 60.0f); }
    UiSystem& ui() { return app.Service<UiSystem>(); }

    App app;
    // The world owns these objects, so a pointer is dead once its object has been destroyed.
    GameObject *canvas, *panel, *play, *label, *overlay;
    int clicks = 0;
    // The play button spans x 170..370, y 320..400 (the panel's bottom edge is at 280, the button 40 above).
    const glm::vec2 onPlay{270, 360};
    const glm::vec2 onPanelOnly{270, 600};
    const glm::vec2 offEverything{270, 100};
};

// The panel spans x 70..470 and y 280..680. The point (170, 320) is exactly the button's corner
// and counts as inside, while x 169 misses the button by one pixel and falls to the panel.
TEST_F(UiPointer, RayCastFindsTheTopmostTargetOfActiveWidgets) {
    struct Case {
        const char* what;
        glm::vec2 at;
        const char* expected; // nullptr: over nothing
    };
    const Case cases[] = {
        {"child drawn over its parent", {270, 360}, "Play"},
        {"parent alone", {270, 600}, "Panel"},
        {"outside every widget", {270, 100}, nullptr},
        {"edge of the button is inside", {170, 320}, "Play"},
        {"just past the button's edge", {169, 360}, "Panel"},
        {"corner widget anchored to the top left", {10, 950}, "Overlay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* hit = ui().Raycast(c.at);
        if (!c.expected) {
            EXPECT_EQ(hit, nullptr);
            EXPECT_FALSE(ui().IsPointerOverUi(c.at));
        } else {
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->name, c.expected);
            EXPECT_TRUE(ui().IsPointerOverUi(c.at));
        }
    }
}

// The steps build on each other: the button's image stays a non-target to the end, and the canvas
// is switched off last to take the overlay away too.
TEST_F(UiPointer, HiddenWidgetsAndNonTargetsLetTheRayThrough) {
    play->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(ui().Raycast(onPlay), panel) << "the label is no target by default, so the panel is hit";

    panel->SetActive(false);
    EXPECT_FALSE(ui().IsPointerOverUi(onPlay)) << "a hidden panel hides its children from the ray too";
    EXPECT_FALSE(ui().IsPointerOverUi(onPanelOnly));

    panel->SetActive(true);
    panel->GetComponent<Image>()->SetEnabled(false);
    EXPECT_FALSE(ui().IsPointerOverUi(onPanelOnly)) << "a disabled image is no target";

    canvas->SetActive(false);
    EXPECT_FALSE(ui().IsPointerOverUi({10, 950}));
}

// Setting the flag on the panel covers the panel and its descendants, so a press passes through
// the button without a click. Setting it back restores the button as the target.
TEST_F(UiPointer, AGroupThatLetsThePointerThroughHidesItsTreeFromTheRay) {
    CanvasGroup& fading = panel->AddComponent<CanvasGroup>();
    fading.blocksRaycasts = false;
    EXPECT_FALSE(ui().IsPointerOverUi(onPlay));
    EXPECT_FALSE(ui().IsPointerOverUi(onPanelOnly));
    EXPECT_TRUE(ui().IsPointerOverUi({10, 950})) << "widgets outside the group still count";
    Press(onPlay);
    Release(onPlay);
    Frame();
    EXPECT_EQ(clicks, 0);
    fading.blocksRaycasts = true;
    EXPECT_EQ(ui().Raycast(onPlay), play);
}

TEST_F(UiPointer, ScaledWidgetsAreHitWhereTheyAreDrawn) {
    // Shrinks around its pivot, the middle of its bottom edge: now x 220..320, y 320..360.
    play->transform().SetLocalScale({0.5f, 0.5f, 1.0f});
    EXPECT_EQ(ui().Raycast({270, 340}), play);
    // This point and the next lie inside the unscaled button, so a ray test that ignored the scale
    // would wrongly return the button.
    EXPECT_EQ(ui().Raycast({200, 340}), panel);
    EXPECT_EQ(ui().Raycast({270, 380}), panel);
}

// The press is remembered across frames and cleared by the release. When both events arrive in one
// frame they are still handled in order, so a quick tap is not lost.
TEST_F(UiPointer, AButtonClicksWhenThePointerGoesDownAndUpOverIt) {
    Press(onPlay);
    Frame();
    EXPECT_EQ(clicks, 0) << "a press alone is no click";
    EXPECT_TRUE(play->GetComponent<Button>()->isPressed());
    Release(onPlay);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(play->GetComponent<Button>()->isPressed());

    Press(onPlay);
    Release(onPlay);
    Frame();
    EXPECT_EQ(clicks, 2) << "a tap inside one frame clicks too";
}

// A click needs both ends on the button. The count is not reset between cases, so a click in an
// earlier case would fail the later ones too, and each case ends with a release so that the next
// starts with the pointer up.
TEST_F(UiPointer, PressesThatStartOrEndElsewhereDoNotClick) {
    struct Case {
        const char* what;
        glm::vec2 down, up;
    };
    const Case cases[] = {
        {"dragged off the button", {270, 360}, {270, 100}},
        {"slid onto the button from the track", {270, 100}, {270, 360}},
        {"slid onto the button from its panel", {270, 600}, {270, 360}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Press(c.down);
        Frame();
        Move(c.up);
        Frame();
        Release(c.up);
        Frame();
        EXPECT_EQ(clicks, 0);
    }
}

// Once the label is a target as well, the click still has to reach the Button component on its
// parent.
TEST_F(UiPointer, ClickingTheLabelClicksTheButtonUnderIt) {
    label->GetComponent<Text>()->raycastTarget = true;
    Press(onPlay);
    Release(onPlay);
    Frame();
    EXPECT_EQ(clicks, 1);
}

// The button's image still stops the ray, so the press does not fall through to the track, but no
// pressed state is entered. The second half shows that the ignored press leaves nothing behind
// that blocks a later click.
TEST_F(UiPointer, ANonInteractableButtonCoversThePointerButNeverClicks) {
    Button& b = *play->GetComponent<Button>();
    b.SetInteractable(false);
    EXPECT_TRUE(ui().IsPointerOverUi(onPlay));
    Press(onPlay);
    Release(onPlay);
    Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b.isPressed());

    b.SetInteractable(true);
    Press(onPlay);
    Release(onPlay);
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointer, AButtonHiddenWhileHeldDoesNotClick) {
    Press(onPlay);
    Frame();
    // Hidden between press and release, so the release at the same point no longer finds the
    // button.
    panel->SetActive(false);
    Release(onPlay);
    Frame();
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiPointer, AButtonDestroyedWhileHeldIsForgotten) {
    Press(onPlay);
    Frame();
    app.world().Destroy(play);
    // Gives the destruction a frame to take effect before the release arrives. The play pointer
    // must not be used from here on.
    Frame();
    Release(onPlay);
    Frame(); // must not touch the destroyed button
    EXPECT_EQ(clicks, 0);
}

// The blocker fills the whole screen on a canvas with a higher sorting order. It has no Button, so
// it swallows the tap and nothing clicks.
TEST_F(UiPointer, AButtonOnTheCanvasAboveAnotherTakesTheClick) {
    GameObject* top = app.world().CreateObject("Popup");
    top->AddComponent<Canvas>().sortingOrder = 5;
    GameObject* blocker = Widget("Blocker", top, {0.5f, 0.5f}, {540, 960});
    EXPECT_EQ(ui().Raycast(onPlay), blocker);
    Press(onPlay);
    Release(onPlay);
    Frame();
    EXPECT_EQ(clicks, 0);
}

// What the game reads of the pointer after the interface has had it: the swipe controller's view.
class PressProbe : public Component {
public:
    // Overwritten on every update, so they describe only the latest frame and must be read right
    // after it.
    bool sawPress = false, sawRelease = false;

protected:
    void Update() override {
        sawPress = App::Get().input().GetMouseButtonDown();
        sawRelease = App::Get().input().GetMouseButtonUp();
    }
};

// Whether a press belongs to the interface is decided by where it lands, at that moment. Asking
// again when the game updates would give the wrong answer, since the click may already have hidden
// the panel.
TEST_F(UiPointer, APressThatLandsOnAWidgetIsTheWidgetsAloneHoweverShort) {
    PressProbe& probe = app.world().CreateObject("Game")->AddComponent<PressProbe>();
    // Next and Retry hide their panel when clicked: by the time the game looks, the pointer is over
    // nothing at all.
    struct Hider {
        GameObject* panel;
        void Hide() { panel->SetActive(false); }
    } hider{panel};
    Button& button = *play->GetComponent<Button>();
    // Joins OnPlay on the same event, so one click both counts and hides the panel.
    button.onClick.Attach<&Hider::Hide>(&hider);
    struct Case {
        const char* what;
        glm::vec2 down, up;
        bool gameSeesPress;
        int clicks;
    };
    const Case cases[] = {
        {"a tap on a button that hides its panel", onPlay, onPlay, false, 1},
        {"a tap on a panel without a button", onPanelOnly, onPanelOnly, false, 0},
        {"a press on a button slid off within the frame", onPlay, offEverything, false, 0},
        {"a tap on the open track", offEverything, offEverything, true, 0},
        {"a press on the track slid onto a button within the frame", offEverything, onPlay, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the hiding done by the previous case's click; without it the later cases would
        // find no panel.
        panel->SetActive(true);
        clicks = 0;
        Press(c.down);
        // Down, move and up are all queued before the frame, so the game sees only the outcome of
        // the whole gesture.
        Move(c.up);
        Release(c.up);
        Frame();
        EXPECT_EQ(probe.sawPress, c.gameSeesPress);
        // Holds even when the press was kept from the game, so a reader of the input can meet a
        // release with no press before it.
        EXPECT_TRUE(probe.sawRelease) << "the release is everyone's";
        EXPECT_EQ(clicks, c.clicks);
    }
    // The hider is a local that dies before the fixture's app, so the button must not keep a
    // handler pointing at it.
    button.onClick.Detach<&Hider::Hide>(&hider);
}

} // namespace

namespace {

// A click handler that plays the run's first sound and opens the first popup canvas: both facilities
// come into being inside the pointer step of the frame.
class FirstClick : public Component {
public:
    // Each click makes another popup canvas. It holds no image, so it does not cover the button
    // and the second click still gets through.
    void OnClick() {
        App& app = App::Get();
        AudioMixer::Get().Play(AudioClips::Get("blip"), AudioGroup::SFX);
        GameObject* popup = app.world().CreateObject("Popup");
        popup->AddComponent<Canvas>().sortingOrder = 3;
        ++clicks;
    }
    int clicks = 0;
};

// Uses a bare App instead of the fixture, so nothing has asked for the mixer before the first
// click. The first frame creates it in the middle of the pointer step; the second runs with it and
// the popup in place.
TEST(UiFacilities, FacilitiesMadeInsideAFrameStepJoinTheNextFrame) {
    App app;
    GameObject* canvas = app.world().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* b = app.world().CreateObject("Button", &canvas->transform());
    b->AddComponent<UiRect>().Pin({0.5f, 0.5f}, {100, 100});
    b->AddComponent<Image>();
    FirstClick& handler = b->AddComponent<FirstClick>();
    b->AddComponent<Button>().onClick.Attach<&FirstClick::OnClick>(&handler);
    app.input().Push({PointerEvent::Kind::DOWN, {270, 480}});
    app.input().Push({PointerEvent::Kind::UP, {270, 480}});
    app.Frame(1.0f / 60.0f);
    app.input().Push({PointerEvent::Kind::DOWN, {270, 480}});
    app.input().Push({PointerEvent::Kind::UP, {270, 480}});
    app.Frame(1.0f / 60.0f);
    EXPECT_EQ(handler.clicks, 2);
    // Both sounds are on record, including the one played while the mixer was only just being
    // made.
    EXPECT_EQ(app.Service<AudioMixer>().played().size(), 2u);
}

} // namespace
