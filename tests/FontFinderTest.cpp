// Finding the UI's faces: the desktop's DejaVu Sans first, then the game's own copies, then the
// desktop's nearest face; each step past the first says why, and with nothing anywhere it says so.
#include "platform/ui/FontFinder.h"
#include "platform/ui/FontAtlas.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class UiFontFinding : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(shipped());
        std::filesystem::create_directories(desktop());
        std::filesystem::copy_file(FontAtlas::regularFontPath, shipped() / "DejaVuSans.ttf");
        std::filesystem::copy_file(FontAtlas::boldFontPath, shipped() / "DejaVuSans-Bold.ttf");
        std::filesystem::copy_file(FontAtlas::regularFontPath, desktop() / "DejaVuSans.ttf");
        std::filesystem::copy_file(FontAtlas::boldFontPath, desktop() / "DejaVuSans-Bold.ttf");
        std::filesystem::copy_file(FontAtlas::regularFontPath, desktop() / "Other.ttf");
    }
    std::filesystem::path shipped() const { return dir.path() / "data" / "fonts"; }
    std::filesystem::path desktop() const { return dir.path() / "desktop"; }
    // A font configuration that answers `family` from `file` for both faces (nothing when empty).
    static FontMatcher Answers(std::string family, std::string regular, std::string bold) {
        return [=](const std::string&) {
            return std::array<FontMatch, 2>{FontMatch{regular, family}, FontMatch{bold, family}};
        };
    }
    TempDir dir;
};

TEST_F(UiFontFinding, TheDesktopsDejaVuComesFirstThenTheGamesCopiesThenAnyFace) {
    const std::string d = desktop().string(), s = shipped().string();
    const struct Case {
        const char* what;
        std::string family, regular, bold; // the configuration's answer
        bool withCopies;
        std::string wantRegular, wantBold, wantMessage;
    } cases[] = {
        {"the desktop has DejaVu Sans", "DejaVu Sans", d + "/DejaVuSans.ttf", d + "/DejaVuSans-Bold.ttf",
         true, d + "/DejaVuSans.ttf", d + "/DejaVuSans-Bold.ttf", ""},
        {"the family's name in another case", "dejavu sans", d + "/DejaVuSans.ttf",
         d + "/DejaVuSans-Bold.ttf", true, d + "/DejaVuSans.ttf", d + "/DejaVuSans-Bold.ttf", ""},
        {"the desktop offers another family", "Liberation Sans", d + "/Other.ttf", d + "/Other.ttf", true,
         s + "/DejaVuSans.ttf", s + "/DejaVuSans-Bold.ttf", ""},
        {"the desktop has no fonts at all", "", "", "", true, s + "/DejaVuSans.ttf",
         s + "/DejaVuSans-Bold.ttf", ""},
        {"DejaVu named, but its file is gone", "DejaVu Sans", d + "/Gone.ttf", d + "/Gone-Bold.ttf", true,
         s + "/DejaVuSans.ttf", s + "/DejaVuSans-Bold.ttf", ""},
        {"another family and no copies", "Liberation Sans", d + "/Other.ttf", d + "/Other.ttf", false,
         d + "/Other.ttf", d + "/Other.ttf", "the UI shows in '" + d + "/Other.ttf'"},
        {"DejaVu named, its file gone and no copies", "DejaVu Sans", d + "/Gone.ttf", d + "/Gone-Bold.ttf",
         false, "", "", "names '" + d + "/Gone.ttf' for DejaVu Sans, which cannot be read"},
        {"nothing anywhere", "", "", "", false, "", "", "no font for the UI's DejaVu Sans:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::filesystem::path> dirs =
            c.withCopies ? std::vector<std::filesystem::path>{dir.path() / "missing", shipped()}
                         : std::vector<std::filesystem::path>{dir.path() / "missing"};
        testing::internal::CaptureStderr();
        const UiFontFiles files = FindUiFonts(dirs, Answers(c.family, c.regular, c.bold));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(files.regular.string(), c.wantRegular);
        EXPECT_EQ(files.bold.string(), c.wantBold);
        if (!c.wantMessage.empty()) {
            EXPECT_NE(said.find(c.wantMessage), std::string::npos) << said;
        }
        if (c.wantRegular.empty()) {
            EXPECT_NE(said.find(dir.path().string() + "/missing"), std::string::npos)
                << "the message names where it looked: " << said;
        }
    }
}

TEST_F(UiFontFinding, WhatIsFoundBakesAnAtlasWithText) {
    const UiFontFiles files = FindUiFonts({shipped()}, Answers("", "", ""));
    FontAtlas atlas;
    ASSERT_TRUE(atlas.Bake(files.regular, files.bold));
    ASSERT_NE(atlas.Find(U'A', true), nullptr);
    EXPECT_GT(atlas.Find(U'A', true)->advance, atlas.Find(U'A', false)->advance) << "bold is the bold face";
}

TEST(UiFontConfiguration, FontconfigFindsDebiansDejaVuSans) {
    // This machine has fonts-dejavu-core (scripts/install-deps); fontconfig must find it as it is.
    const std::array<FontMatch, 2> found = MatchWithFontconfig("DejaVu Sans");
    EXPECT_EQ(found[0].family, "DejaVu Sans");
    EXPECT_EQ(found[0].file.filename(), "DejaVuSans.ttf");
    EXPECT_EQ(found[1].file.filename(), "DejaVuSans-Bold.ttf");
}

} // namespace
