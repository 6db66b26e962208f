#pragma once
// The game's icon, drawn by code at any size: the window icon and the installed PNGs
// (tools/make-icons) come from the same picture.
#include <cstdint>
#include <vector>

/// RGBA8 pixels, `size` x `size`, rows from the top, edges anti-aliased. `size` is clamped to 8..1024.
std::vector<uint8_t> DrawGameIcon(int size);

/// The same picture for launchers that cut their own shape out of it (a web app's "maskable" icon):
/// fully opaque, the tile shrunk into the central circle of 80% that every mask keeps, on the colour
/// of its border.
std::vector<uint8_t> DrawMaskableGameIcon(int size);
