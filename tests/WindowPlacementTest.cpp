// Where the first window goes: it fits the usable area with its frame, keeps the portrait shape,
// comes back where it was when that is still on a display, and never shrinks below its minimum
// unless the display is smaller still.
#include "platform/window/WindowPlacement.h"
#include "app/WindowMemory.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using engine::PlacementRequest;
using engine::PlaceWindow;
using engine::WindowFrame;
using engine::WindowRect;

namespace {
const WindowFrame kFrame{30, 2, 4, 2};
const WindowRect kLaptop{0, 0, 1366, 738}; // 1366x768 less a 30-pixel panel at the bottom
const WindowRect kTall{0, 0, 1920, 1200};
} // namespace

TEST(WindowPlacement, FitsTheUsableAreaAndKeepsItsPlaceWhenItCan) {
    struct Case {
        const char* what;
        std::vector<WindowRect> displays;
        PlacementRequest request;
        WindowRect expected;
    };
    PlacementRequest byDefault;
    PlacementRequest given;
    given.width = 400;
    given.height = 700;
    given.sizeGiven = true;
    PlacementRequest remembered;
    remembered.remembered = WindowRect{100, 50, 600, 1000};
    PlacementRequest rememberedOff = remembered;
    rememberedOff.remembered = WindowRect{3000, 2000, 500, 900}; // a monitor no longer there
    PlacementRequest rememberedGiven = remembered;
    rememberedGiven.width = 300;
    rememberedGiven.height = 600;
    rememberedGiven.sizeGiven = true;
    PlacementRequest second;
    second.remembered = WindowRect{1400, 100, 540, 960};

    const Case cases[] = {
        // 738 - 30 - 4 = 704 high, 9:16 -> 396 wide; centred in the usable area, below the frame's top.
        {"small screen", {kLaptop}, byDefault, {485, 30, 396, 704}},
        {"room to spare", {kTall}, byDefault, {690, 133, 540, 960}},
        {"asked size fits", {kLaptop}, given, {483, 32, 400, 700}},
        {"remembered, still on screen", {kTall}, remembered, {100, 50, 600, 1000}},
        {"remembered, too big now: shrunk, centred", {kLaptop}, remembered, {472, 30, 422, 704}},
        {"remembered off every display: centred", {kTall}, rememberedOff, {710, 163, 500, 900}},
        {"asked size wins over remembered", {kTall}, rememberedGiven, {100, 50, 300, 600}},
        {"remembered on the second display", {kLaptop, {1366, 0, 1920, 1200}}, second, {1400, 100, 540, 960}},
        {"no display known", {}, byDefault, {370, 45, 540, 960}},
    };
    for (const Case& c : cases) {
        const WindowRect r = PlaceWindow(c.displays, kFrame, c.request);
        EXPECT_EQ(r, c.expected) << c.what << ": got " << r.x << "," << r.y << " " << r.width << "x"
                                 << r.height;
    }
}

TEST(WindowPlacement, TheMinimumShrinksOnlyForADisplayTooSmallForIt) {
    EXPECT_EQ(engine::MinimumSize(kLaptop, kFrame, 270, 480), (WindowRect{0, 0, 270, 480}));
    EXPECT_EQ(engine::MinimumSize({0, 0, 640, 400}, kFrame, 270, 480), (WindowRect{0, 0, 205, 366}));
    // A remembered window smaller than the minimum grows back to it, keeping its shape.
    PlacementRequest tiny;
    tiny.remembered = WindowRect{10, 40, 100, 200};
    const WindowRect r = PlaceWindow({kTall}, kFrame, tiny);
    EXPECT_EQ(r.width, 270);
    EXPECT_EQ(r.height, 540);
}

TEST(WindowMemory, RoundTripsAndIgnoresWhatItCannotUse) {
    TempDir dir;
    engine::PrefsStore store(dir.path() / "prefs.sqlite");
    EXPECT_FALSE(ReadWindowGeometry(store)) << "nothing stored yet";
    SaveWindowGeometry(store, {-20, 35, 480, 853});
    EXPECT_EQ(ReadWindowGeometry(store), (WindowRect{-20, 35, 480, 853}));

    const char* bad[] = {
        "not json",
        "[1,2,3,4]",
        R"({"x":1,"y":2,"width":300})",
        R"({"x":1,"y":2,"width":"300","height":500})",
        R"({"x":1,"y":2,"width":30,"height":50})",
        R"({"x":1e12,"y":2,"width":300,"height":500})",
    };
    for (const char* text : bad) {
        store.SetString(kWindowGeometryKey, text);
        EXPECT_FALSE(ReadWindowGeometry(store)) << text;
    }
}
