#pragma once
// Appends widget geometry to the frame's UiDrawList: quads and fans in screen pixels, merged into one
// draw command while the texture stays the same. Textures are named by UiSystem ids and turned into
// the renderer's handles here (0, the plain white texture, while there is no texture store).
#include "platform/render/UiDrawList.h"

#include <cstdint>
#include <glm/glm.hpp>

namespace engine {

class FontAtlas;
class UiSystem;

class UiDrawWriter {
public:
    UiDrawWriter(UiDrawList& list, UiSystem& ui) : list_(list), ui_(ui) {}

    /// Corners and uvs in the order lower left, lower right, upper right, upper left.
    void AddQuad(uint32_t texture, const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4], uint32_t rgba);
    /// A fan from `points[0]` (the centre) through points[1..count-1] in order.
    void AddFan(uint32_t texture, const glm::vec2* points, const glm::vec2* uvs, int count, uint32_t rgba);
    /// Size in pixels of a UiSystem texture; (0, 0) for id 0 or an unknown id.
    glm::ivec2 TextureSize(uint32_t texture) const;
    /// The UiSystem texture id of a font atlas (made the first time it is asked for).
    uint32_t FontTexture(const FontAtlas& atlas);

private:
    uint32_t Begin(uint32_t texture, uint32_t indexCount);
    UiDrawList& list_;
    UiSystem& ui_;
};

} // namespace engine
