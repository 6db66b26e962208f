/*
 * Turns quads and fans into vertices and indices appended to one shared list. Begin runs first for
 * each shape: it resolves the texture id, picks the draw command and books the index count, and
 * the shape must then append exactly that many indices.
 */
#include "platform/ui/UiDrawWriter.h"

#include "platform/ui/UiSystem.h"

namespace engine {

uint32_t UiDrawWriter::Begin(uint32_t texture, uint32_t indexCount) {
    const uint32_t handle = ui_.StoreHandle(texture);
    const uint32_t first = static_cast<uint32_t>(list_.indices.size());
    // Handles are compared, not ids, so two ids that both resolve to 0 share a command.
    if (list_.commands.empty() || list_.commands.back().texture != handle) {
        list_.commands.push_back(UiDrawCommand{handle, first, 0});
    }
    list_.commands.back().indexCount += indexCount;
    // Index of the shape's first vertex, which holds only while none of its vertices is appended
    // yet.
    return static_cast<uint32_t>(list_.vertices.size());
}

void UiDrawWriter::AddQuad(uint32_t texture, const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4],
                           uint32_t rgba) {
    const uint32_t base = Begin(texture, 6);
    for (int i = 0; i < 4; ++i)
        list_.vertices.push_back(UiVertex{corners[i], uvs[i], rgba});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        list_.indices.push_back(base + i);
}

void UiDrawWriter::AddFan(uint32_t texture, const glm::vec2* points, const glm::vec2* uvs, int count,
                          uint32_t rgba) {
    if (count < 3) return;
    const uint32_t base = Begin(texture, static_cast<uint32_t>(count - 2) * 3);
    for (int i = 0; i < count; ++i)
        list_.vertices.push_back(UiVertex{points[i], uvs[i], rgba});
    // Five points give (0,1,2), (0,2,3), (0,3,4): nine indices, as booked.
    for (int i = 1; i + 1 < count; ++i) {
        list_.indices.push_back(base);
        list_.indices.push_back(base + static_cast<uint32_t>(i));
        list_.indices.push_back(base + static_cast<uint32_t>(i) + 1);
    }
}

glm::ivec2 UiDrawWriter::TextureSize(uint32_t texture) const {
    return ui_.TextureSize(texture);
}

uint32_t UiDrawWriter::FontTexture(const FontAtlas& atlas) {
    return ui_.FontTexture(atlas);
}

} // namespace engine
