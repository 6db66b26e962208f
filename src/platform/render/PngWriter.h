#pragma once
// Writing RGBA pictures as PNG files (screenshots, test images).
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

/// Writes `width` x `height` RGBA8 pixels, rows from the top. False with a message in `error` when
/// the size is not positive or the file cannot be written.
bool WritePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgbaTopDown,
              std::string& error);

} // namespace engine
