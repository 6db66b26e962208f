#pragma once
// Where the UI's two faces (DejaVu Sans regular and bold) are read from. The desktop's font
// configuration is asked first, as every other program on it does, so a distribution that keeps its
// fonts elsewhere is no matter. Where it has no DejaVu Sans, the game's own copies stand in (its data
// folder's fonts/, or fonts/ beside a program in the build tree); where those are gone too, the
// desktop's nearest sans face. Only a machine with none of these shows no text, and it is told so.
//
// The browser build has no font configuration: its page puts the faces at a fixed path.
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

/// The files of the two faces; a path is empty when nothing was found for that face.
struct UiFontFiles {
    std::filesystem::path regular, bold;
};

/// One face the font configuration picked: its file and its family name; both empty when it has
/// nothing (or is unavailable).
struct FontMatch {
    std::filesystem::path file;
    std::string family;
};

/// Asks the font configuration for a family's regular (index 0) and bold (index 1) face. The answer
/// is its best match, which may be another family when it lacks the one asked for.
using FontMatcher = std::function<std::array<FontMatch, 2>(const std::string& family)>;

/// fontconfig's answer. In builds that open libraries late (LR_LATE_LIBRARIES) libfontconfig is
/// opened on the first call; without it both matches are empty and a warning says why.
std::array<FontMatch, 2> MatchWithFontconfig(const std::string& family);

/// Where the game's own copies may be: <data folder>/fonts (the running App's), fonts/ beside the
/// program, and last Debian's folder of them (for a machine whose font configuration is broken).
std::vector<std::filesystem::path> ShippedFontDirs();

/// Picks the faces as described above, saying on standard error when it had to go past the font
/// configuration's DejaVu Sans and why. `shippedDirs` are searched in order.
UiFontFiles FindUiFonts(const std::vector<std::filesystem::path>& shippedDirs,
                        const FontMatcher& match = MatchWithFontconfig);

} // namespace engine
