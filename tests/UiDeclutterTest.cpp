// World labels that give way: a label that would overlap a text placed before it, or that would be
// unreadably small or huge, fades out until it has room again, so the numbers over the track never
// pile into each other or into the overlay.
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

class UiDeclutter : public ::testing::Test {
protected:
    UiDeclutter() {
        // A pinhole camera at the origin looking along +z: 1000 pixels per world unit at a distance
        // of 1, so a 0.01-scaled label shows one pixel per canvas unit at a distance of 10.
        ui().SetWorldToScreen([](const glm::vec3& w, glm::vec3& s) {
            if (w.z <= 0.0f) return false;
            s = {270.0f + 1000.0f * w.x / w.z, 480.0f + 1000.0f * w.y / w.z, w.z};
            return true;
        });
    }
    UiSystem& ui() { return app.Service<UiSystem>(); }
    /// A label of 200 x 80 canvas units with a 40-unit text, at `at` in the world.
    Canvas& Label(const std::string& text, const glm::vec3& at, bool givesWay = true, int priority = 0) {
        GameObject* o = app.world().CreateObject("Label " + text);
        auto& c = o->AddComponent<Canvas>();
        c.mode = CanvasMode::WORLD;
        c.declutter = givesWay;
        c.declutterPriority = priority;
        o->AddComponent<UiRect>().sizeDelta = {200, 80};
        o->transform().SetLocalScale(glm::vec3(0.01f));
        o->transform().SetPosition(at);
        GameObject* t = app.world().CreateObject("Text", &o->transform());
        t->AddComponent<UiRect>().Stretch();
        t->AddComponent<Text>(text, 40.0f);
        return c;
    }
    /// Lets the labels settle: long enough for any fade to finish.
    void Settle() {
        for (int i = 0; i < 12; ++i)
            ui().Declutter(1.0f / 60.0f);
    }
    bool Shows(const std::string& text) {
        std::vector<UiSystem::ShownText> shown;
        ui().CollectShownTexts(shown);
        for (const auto& s : shown)
            if (s.text->text() == text) return true;
        return false;
    }
    App app;
};

} // namespace

TEST_F(UiDeclutter, TheLabelPlacedFirstKeepsItsPlaceAndTheOtherGivesWay) {
    struct Case {
        const char* what;
        glm::vec3 a, b;
        bool aGivesWay;
        int aPriority, bPriority;
        bool aShown, bShown;
    };
    const Case cases[] = {
        {"apart: both show", {-1.0f, 0, 10}, {1.0f, 0, 10}, true, 0, 0, true, true},
        {"overlapping: the nearer stays", {0, 0, 10}, {0.2f, 0.1f, 12}, true, 0, 0, true, false},
        {"overlapping: the nearer stays, whichever was made first",
         {0.2f, 0.1f, 12},
         {0, 0, 10},
         true,
         0,
         0,
         false,
         true},
        {"a higher priority stays though farther", {0.2f, 0.1f, 12}, {0, 0, 10}, true, 1, 0, true, false},
        {"a label that never gives way is placed first",
         {0.2f, 0.1f, 12},
         {0, 0, 10},
         false,
         0,
         0,
         true,
         false},
        {"too far to read", {0, 0, 200}, {1.5f, 0, 10}, true, 0, 0, false, true},
        {"so near it would fill the screen", {0, 0, 0.3f}, {1.5f, 0, 10}, true, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas& a = Label("A", c.a, c.aGivesWay, c.aPriority);
        Canvas& b = Label("B", c.b, true, c.bPriority);
        Settle();
        EXPECT_EQ(Shows("A"), c.aShown);
        EXPECT_EQ(Shows("B"), c.bShown);
        app.world().Destroy(&a.gameObject());
        app.world().Destroy(&b.gameObject());
        app.Frame(1.0f / 60.0f);
    }
}

TEST_F(UiDeclutter, AnOverlayTextIsNeverCovered) {
    GameObject* hud = app.world().CreateObject("Hud");
    hud->AddComponent<Canvas>();
    GameObject* title = app.world().CreateObject("Title", &hud->transform());
    title->AddComponent<UiRect>().Pin({0.5f, 0.5f}, {300, 80}, {0, 0});
    title->AddComponent<Text>("LEVEL", 48.0f);
    Label("7", {0, 0, 10});
    Settle();
    EXPECT_TRUE(Shows("LEVEL"));
    EXPECT_FALSE(Shows("7")) << "a world label under an overlay text gives way to it";
}

TEST_F(UiDeclutter, ALabelFadesOutAndBackInAsItsRoomComesAndGoes) {
    Label("near", {0, 0, 10});
    Canvas& far = Label("far", {0.2f, 0.1f, 12});
    ui().Declutter(1.0f / 60.0f);
    EXPECT_GT(far.declutterAlpha(), 0.5f) << "a fade, not a jump";
    EXPECT_LT(far.declutterAlpha(), 1.0f);
    Settle();
    EXPECT_EQ(far.declutterAlpha(), 0.0f);
    far.transform().SetPosition({3.0f, 0, 12});
    Settle();
    EXPECT_EQ(far.declutterAlpha(), 1.0f) << "with room again it shows again";
    EXPECT_TRUE(Shows("far"));
}

TEST_F(UiDeclutter, TheFrameGivesWayOnItsOwnHeadlessToo) {
    Label("near", {0, 0, 10});
    Canvas& far = Label("far", {0.2f, 0.1f, 12});
    for (int i = 0; i < 20; ++i)
        app.Frame(1.0f / 60.0f);
    EXPECT_EQ(far.declutterAlpha(), 0.0f);
}

// A run that shows nothing gives way only ahead of a read: what a read then finds must be what
// giving way every frame finds, for a label whose room comes and goes (every 9 frames, so fades
// are cut off half-way) and for one read with no warning after the scene stood still.
TEST_F(UiDeclutter, ARunThatShowsNothingReadsWhatGivingWayEveryFrameShows) {
    struct Read {
        int frame;
        bool announced;
    };
    const Read reads[] = {{100, true}, {130, true}, {138, true}, {230, false}};
    auto play = [&](bool onDemand, std::vector<float>& alphas, std::vector<bool>& shown) {
        ui().SetDeclutterOnDemand(onDemand);
        Canvas& near = Label("near", {0, 0, 10});
        Canvas& far = Label("far", {3.0f, 0, 12});
        const uint64_t start = app.time().frameCount;
        size_t next = 0;
        for (int i = 1; i <= 230 && next < std::size(reads); ++i) {
            // Another reader announces a later read every frame too (as a trail does beside the end
            // of the run): the nearer read keeps its lead.
            if (onDemand && reads[next].announced)
                ui().ExpectReadAt(start + static_cast<uint64_t>(reads[next].frame));
            if (onDemand) ui().ExpectReadAt(start + 5000);
            // Overlapping in turns until frame 200, then apart and still.
            const bool overlapping = i < 200 && (i / 9) % 2 == 0;
            far.transform().SetPosition(overlapping ? glm::vec3(0.2f, 0.1f, 12) : glm::vec3(3.0f, 0, 12));
            app.Frame(1.0f / 60.0f);
            if (i != reads[next].frame) continue;
            shown.push_back(Shows("far"));
            alphas.push_back(far.declutterAlpha());
            ++next;
        }
        app.world().Destroy(&near.gameObject());
        app.world().Destroy(&far.gameObject());
        app.Frame(1.0f / 60.0f);
    };
    std::vector<float> everyFrame, onDemand;
    std::vector<bool> shownEveryFrame, shownOnDemand;
    play(false, everyFrame, shownEveryFrame);
    play(true, onDemand, shownOnDemand);
    ASSERT_EQ(everyFrame.size(), std::size(reads));
    EXPECT_EQ(onDemand, everyFrame);
    EXPECT_EQ(shownOnDemand, shownEveryFrame);
    EXPECT_GT(everyFrame[2], 0.0f) << "read in the middle of a fade";
    EXPECT_LT(everyFrame[2], 1.0f);
}

TEST_F(UiDeclutter, ARunThatShowsNothingSkipsGivingWayUntilSomethingReads) {
    ui().SetDeclutterOnDemand(true);
    Label("near", {0, 0, 10});
    Canvas& far = Label("far", {0.2f, 0.1f, 12});
    for (int i = 0; i < 20; ++i)
        app.Frame(1.0f / 60.0f);
    EXPECT_EQ(far.declutterAlpha(), 1.0f) << "no frame gave way";
    EXPECT_FALSE(Shows("far")) << "a read catches up first";
    EXPECT_EQ(far.declutterAlpha(), 0.0f);
}

// A label asleep far along the track is hidden and gives way to nothing: an awake label it would
// have covered keeps its room, and once it wakes it fades in like any other.
TEST_F(UiDeclutter, ALabelAsleepFarAlongTheTrackIsHiddenUntilItWakes) {
    app.world().SetWakeLine(11.0f);
    Canvas& farFirst = Label("far", {0.2f, 0.1f, 12}, true, 1); // would win: the higher priority
    Label("near", {0, 0, 10});
    app.world().SleepUntilNear(&farFirst.gameObject());
    ASSERT_TRUE(farFirst.gameObject().dormant());
    Settle();
    EXPECT_FALSE(Shows("far"));
    EXPECT_TRUE(Shows("near")) << "a sleeping label takes nobody's room";
    app.world().SetWakeLine(20.0f);
    app.Frame(1.0f / 60.0f);
    EXPECT_GT(farFirst.declutterAlpha(), 0.0f) << "awake, it fades in";
    EXPECT_LT(farFirst.declutterAlpha(), 1.0f);
    Settle();
    EXPECT_TRUE(Shows("far"));
    EXPECT_FALSE(Shows("near"));
}
