/*
 * Checks the picture, then encodes it through stb_image_write, whose function bodies this macro
 * compiles here; a second source file defining it would break linking.
 */
#include "platform/render/PngWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

bool WritePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgbaTopDown,
              std::string& error) {
    if (width <= 0 || height <= 0 || !rgbaTopDown) {
        error = "the picture is empty (" + std::to_string(width) + "x" + std::to_string(height) + ")";
        return false;
    }
    // Rows must be tightly packed: the stride is four bytes per pixel, so 640 pixels take 2560.
    if (!stbi_write_png(file.string().c_str(), width, height, 4, rgbaTopDown, width * 4)) {
        error = "cannot write '" + file.string() + "' (does the folder exist and is it writable?)";
        return false;
    }
    return true;
}

} // namespace engine
