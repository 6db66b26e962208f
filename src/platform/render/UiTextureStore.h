#pragma once
// The renderer's side of the UI's pictures: textures are made through this, so the UI layer never
// knows which renderer (GL or headless) it draws with.
#include <cstdint>

namespace engine {

/// Where UI pictures (the font atlas, generated icons) become textures. The renderer implements it;
/// the headless form just hands out ids.
class UiTextureStore {
public:
    virtual ~UiTextureStore() = default;
    /// RGBA8 pixels, rows from the top. Returns a handle > 0.
    virtual uint32_t CreateTexture(int width, int height, const uint8_t* rgba) = 0;
};

} // namespace engine
