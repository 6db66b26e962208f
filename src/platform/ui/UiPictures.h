#pragma once
// Pictures for widgets made by our own code: white shapes with soft (anti-aliased) edges, to be
// tinted by Image::color. Hand them to UiSystem::CreateTexture. A rounded rectangle is meant to be
// drawn 9-sliced (Image::sliceBorder = the radius on every side) so its corners stay round at any size.
#include <cstdint>
#include <vector>

namespace engine {

class UiPictures {
public:
    /// RGBA8 rows from the top, `width` x `height`, corners rounded by `radius` pixels.
    static std::vector<uint8_t> RoundedRect(int width, int height, float radius);
    /// A filled disc `diameter` pixels across.
    static std::vector<uint8_t> Circle(int diameter);
    /// A ring `diameter` pixels across whose band is `thickness` pixels wide.
    static std::vector<uint8_t> Ring(int diameter, float thickness);
};

} // namespace engine
