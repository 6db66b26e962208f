#include "platform/render/PngWriter.h"

#include "platform/FileIo.h"

#include <cstdlib>
#include <memory>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

bool WritePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgbaTopDown,
              std::string& error) {
    if (width <= 0 || height <= 0 || !rgbaTopDown) {
        error = "the picture is empty (" + std::to_string(width) + "x" + std::to_string(height) + ")";
        return false;
    }
    // Encoded in memory and written by us: stb's own file writer ignores a failed write or close, so a
    // full disk would pass for a picture saved.
    int bytes = 0;
    const std::unique_ptr<unsigned char, decltype(&std::free)> png(
        stbi_write_png_to_mem(rgbaTopDown, width * 4, width, height, 4, &bytes), &std::free);
    if (!png) {
        error = "no memory to encode the picture";
        return false;
    }
    std::string why;
    if (!WriteWholeFile(file, {reinterpret_cast<const char*>(png.get()), static_cast<size_t>(bytes)}, why)) {
        error = "cannot write '" + file.string() + "': " + why;
        return false;
    }
    return true;
}

} // namespace engine
