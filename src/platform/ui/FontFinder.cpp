/*
 * Chooses a font file for each of the UI's two faces, settling regular and bold separately.
 * FindUiFonts first asks its matcher, by default MatchWithFontconfig, and takes the answer if the
 * family is the wanted one and the file exists. Otherwise it walks the shipped folders in order,
 * and last accepts the matcher's nearest family. MatchWithFontconfig reaches the library through a
 * table of function pointers that Fontconfig fills once per process. When the library or its
 * configuration cannot be loaded, the matches come back empty and the search moves on to the
 * folders.
 */
#include "platform/ui/FontFinder.h"

#include "platform/App.h"
#include "platform/Log.h"

#include <strings.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#ifndef LR_LINKED_LIBRARIES
#include <dlfcn.h>
#endif
#endif
#include <mutex>

namespace engine {

namespace {
constexpr const char* uiFamily = "DejaVu Sans";
// Indexed like the matches: 0 is regular, 1 is bold.
constexpr const char* faceFiles[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
// Where Debian's fonts-dejavu-core keeps them: the last place to try, for a machine whose font
// configuration is broken or missing, and the browser page's place for them.
constexpr const char* debianFontDir = "/usr/share/fonts/truetype/dejavu";

#ifndef __EMSCRIPTEN__
// The error_code overload makes a missing or forbidden path come back as false instead of
// throwing. Only the file's type is tested; it is not opened here.
bool IsFile(const std::filesystem::path& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec); // follows links
}

// The single list of fontconfig functions in use. It is expanded once to declare the pointers and
// once to fill them, so a function called through the table has to be added here and nowhere else.
#define LR_FC_FUNCTIONS(X)                                                                                   \
    X(FcInitLoadConfigAndFonts)                                                                              \
    X(FcConfigDestroy)                                                                                       \
    X(FcConfigSubstitute)                                                                                    \
    X(FcDefaultSubstitute)                                                                                   \
    X(FcFontMatch)                                                                                           \
    X(FcPatternCreate)                                                                                       \
    X(FcPatternDestroy)                                                                                      \
    X(FcPatternAddString)                                                                                    \
    X(FcPatternAddInteger)                                                                                   \
    X(FcPatternGetString)

struct FcFunctions {
// `::name` picks the library's function rather than the member of the same name, and decltype
// takes its type from the header without needing the symbol at link time.
#define LR_FC_POINTER(name) decltype(&::name) name = nullptr;
    LR_FC_FUNCTIONS(LR_FC_POINTER)
#undef LR_FC_POINTER
};

// The functions, or nullptr with the reason in `error`.
const FcFunctions* Fontconfig(std::string& error) {
    // Shared by the whole process. A plain return from the lambda counts as done for call_once, so
    // a failed load is not tried again and later callers get the same reason from `why`.
    static std::once_flag once;
    static FcFunctions table;
    static bool ok = false;
    static std::string why;
    std::call_once(once, [] {
#ifdef LR_LINKED_LIBRARIES
#define LR_FC_LINKED(name) table.name = &::name;
        LR_FC_FUNCTIONS(LR_FC_LINKED)
#undef LR_FC_LINKED
        ok = true;
#else
        // RTLD_NOW resolves the library's own symbols at once, so a broken installation shows up
        // here and not in the middle of a later call.
        void* lib = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            // Kept in a variable because dlerror clears its message when read; a second call would
            // give null.
            const char* reason = dlerror();
            why = std::string("cannot load libfontconfig.so.1 (") + (reason ? reason : "no reason given") + ")";
            return;
        }
// The return leaves the whole lambda at the first name not found, with `ok` still false. The table
// may then be half filled, which is why callers get nullptr instead of it.
#define LR_FC_FIND(name)                                                                                     \
    table.name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name));                                     \
    if (!table.name) {                                                                                       \
        why = "libfontconfig.so.1 lacks " #name;                                                             \
        return;                                                                                              \
    }
        LR_FC_FUNCTIONS(LR_FC_FIND)
#undef LR_FC_FIND
        ok = true; // kept open for the rest of the process
#endif
    });
    if (!ok) error = why;
    return ok ? &table : nullptr;
}
#endif
} // namespace

// Asks once for each weight. A face whose pattern or match fails keeps its empty entry and does
// not affect the other.
std::array<FontMatch, 2> MatchWithFontconfig(const std::string& family) {
    std::array<FontMatch, 2> found;
#ifndef __EMSCRIPTEN__
    std::string error;
    const FcFunctions* fc = Fontconfig(error);
    if (!fc) {
        Warning(error + ": the desktop's fonts cannot be looked up");
        return found;
    }
    // A configuration owned by this function, which has to destroy it. It is passed explicitly to
    // the calls below, so they do not fall back to the process's current one.
    FcConfig* config = fc->FcInitLoadConfigAndFonts();
    if (!config) {
        Warning("fontconfig could not load its configuration: the desktop's fonts cannot be looked up");
        return found;
    }
    for (int bold = 0; bold < 2; ++bold) {
        FcPattern* pattern = fc->FcPatternCreate();
        if (!pattern) continue;
        fc->FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        fc->FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        fc->FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        // FcFontMatch expects both substitutions first: this one applies the configuration's
        // rules, the next fills in what is still unset. They follow the family, weight and slant
        // so the rules can act on those.
        fc->FcConfigSubstitute(config, pattern, FcMatchPattern);
        fc->FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = fc->FcFontMatch(config, pattern, &result)) {
            // Both strings belong to `match`, so they are copied into `found` before it is
            // destroyed.
            FcChar8* file = nullptr;
            FcChar8* name = nullptr;
            if (fc->FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                found[static_cast<size_t>(bold)].file = reinterpret_cast<const char*>(file);
            if (fc->FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
                found[static_cast<size_t>(bold)].family = reinterpret_cast<const char*>(name);
            fc->FcPatternDestroy(match);
        }
        fc->FcPatternDestroy(pattern);
    }
    fc->FcConfigDestroy(config);
#else
    (void)family;
#endif
    return found;
}

std::vector<std::filesystem::path> ShippedFontDirs() {
    std::vector<std::filesystem::path> dirs;
    if (App::Exists() && !App::Get().assetsDir().empty()) dirs.push_back(App::Get().assetsDir() / "fonts");
    std::error_code ec;
    // Linux keeps the running program's path in this link: /opt/game/bin/app adds
    // /opt/game/bin/fonts. If it cannot be read, only this entry is left out.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) dirs.push_back(exe.parent_path() / "fonts");
    dirs.emplace_back(debianFontDir);
    return dirs;
}

UiFontFiles FindUiFonts(const std::vector<std::filesystem::path>& shippedDirs, const FontMatcher& match) {
#ifdef __EMSCRIPTEN__
    (void)shippedDirs;
    (void)match;
    (void)uiFamily;
    // No folder is searched and no file is checked here; a missing one shows when FontAtlas::Bake
    // tries to read it.
    return {std::filesystem::path(debianFontDir) / faceFiles[0],
            std::filesystem::path(debianFontDir) / faceFiles[1]};
#else
    const std::array<FontMatch, 2> matches = match(uiFamily);
    UiFontFiles files;
    // Lets the loop set either field by face index. A path that is still empty after the folder
    // search means no shipped copy was found.
    std::filesystem::path* out[2] = {&files.regular, &files.bold};
    for (size_t i = 0; i < 2; ++i) {
        const FontMatch& m = matches[i];
        const char* faceName = i == 0 ? "DejaVu Sans" : "DejaVu Sans Bold";
        // The family has to be compared because fontconfig answers with its nearest face even when
        // it lacks the one asked for. An empty match fails this test and goes on to the folders.
        if (strcasecmp(m.family.c_str(), uiFamily) == 0 && IsFile(m.file)) {
            *out[i] = m.file;
            continue;
        }
        const std::vector<std::filesystem::path>& places = shippedDirs;
        for (const std::filesystem::path& dir : places) {
            if (IsFile(dir / faceFiles[i])) {
                *out[i] = dir / faceFiles[i];
                break;
            }
        }
        // When true here, the family was right but IsFile refused its file, since a good match has
        // already moved on to the next face. It selects the message and keeps the refused path
        // from being tried again below.
        const bool named = strcasecmp(m.family.c_str(), uiFamily) == 0;
        std::string why = std::string("the desktop's font configuration has no ") + faceName;
        if (named) {
            why = "the desktop's font configuration names " + Quote(m.file.string()) + " for " + faceName +
                  ", which cannot be read";
        } else if (!m.file.empty()) {
            why += " (its nearest is " + Quote(m.family) + ")";
        }
        if (!out[i]->empty()) {
            // A shipped copy is the wanted face itself, so this is only a note; the branches below
            // change or lose the face and warn.
            Info(why + "; the UI uses " + Quote(out[i]->string()));
        } else if (!named && IsFile(m.file)) {
            *out[i] = m.file;
            Warning(why + ", and the game's own copy is missing (looked for " + faceFiles[i] +
                    " in its data folder's fonts/): the UI shows in " + Quote(m.file.string()) +
                    "; reinstall the game or install fonts-dejavu-core for its own face");
        } else {
            // The face's path stays empty, and FontAtlas::Bake skips an empty path without trying
            // to read it.
            std::string looked;
            for (const std::filesystem::path& dir : places)
                looked += (looked.empty() ? "" : ", ") + dir.string();
            Warning("no font for the UI's " + std::string(faceName) + ": " + why +
                    ", and the game's own copy is not in " + looked +
                    "; reinstall the game or install fonts-dejavu-core");
        }
    }
    return files;
#endif
}

} // namespace engine
