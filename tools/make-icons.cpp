// Writes the game's icon as PNGs for installing: make-icons OUTDIR SIZE... gives
// OUTDIR/<size>x<size>/legion-rush.png for each size; make-icons --web OUTDIR the browser build's
// icon-192.png, icon-512.png and icon-maskable-512.png.
#include "content/IconArt.h"
#include "platform/render/PngWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

/// The browser build's icons, named as its manifest names them.
int WriteWebIcons(const std::filesystem::path& out) {
    const struct {
        const char* name;
        int size;
        bool maskable;
    } icons[] = {
        {"icon-192.png", 192, false}, {"icon-512.png", 512, false}, {"icon-maskable-512.png", 512, true}};
    // The error code overload doesn't throw; if the folder can't be made, the write below fails
    // and reports it.
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    for (const auto& icon : icons) {
        const auto pixels = icon.maskable ? DrawMaskableGameIcon(icon.size) : DrawGameIcon(icon.size);
        std::string error;
        // The first failure ends the run, leaving icons already written in place.
        if (!engine::WritePng(out / icon.name, icon.size, icon.size, pixels.data(), error)) {
            std::fprintf(stderr, "make-icons: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace

// Exit status is 0 on success, 1 when a PNG can't be written and 2 for bad arguments.
int main(int argc, char** argv) {
    // Tested before the size mode, because OUTDIR with a single SIZE also gives an argc of 3.
    if (argc == 3 && std::string(argv[1]) == "--web") return WriteWebIcons(argv[2]);
    if (argc < 3) {
        std::fprintf(stderr, "usage: make-icons OUTDIR SIZE...\n       make-icons --web OUTDIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        // Text with no leading number becomes 0 in atoi and is refused here too. Sizes are checked
        // one at a time, so "out 64 4" writes the 64 pixel icon before it stops at 4.
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "make-icons: '%s' is not a size from 8 to 1024\n", argv[i]);
            return 2;
        }
        // A size of 48 goes to OUTDIR/48x48, built from the parsed number and not the argument's
        // text.
        const std::filesystem::path dir = out / (std::to_string(size) + "x" + std::to_string(size));
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::string error;
        const auto pixels = DrawGameIcon(size);
        if (!engine::WritePng(dir / "legion-rush.png", size, size, pixels.data(), error)) {
            std::fprintf(stderr, "make-icons: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
