#pragma once
// The hand-over from the UI widgets to the renderer: screen-space triangles in pixels (origin at the
// bottom left), drawn in order after the 3D scene with alpha blending and no depth test.
// The UI layer fills one list per frame (cleared, capacity kept); the renderer draws it.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

struct UiVertex {
    glm::vec2 position; ///< pixels, origin bottom left
    glm::vec2 uv;       ///< texture coordinates, (0,0) top left of the texture
    uint32_t rgba;      ///< 0xRRGGBBAA, multiplied with the texture
};

struct UiDrawCommand {
    uint32_t texture;    ///< handle from UiTextureStore; 0 is a 1x1 white texture (plain colour)
    uint32_t firstIndex; ///< into UiDrawList::indices
    uint32_t indexCount; ///< a multiple of 3
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

} // namespace engine
