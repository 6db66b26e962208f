#pragma once
// The overlay's icons, drawn by our own code as RGBA8 pictures (rows from the top) for
// UiSystem::CreateTexture. Icons with their own colours (coin, gem) are meant to be drawn untinted;
// the white ones (gear, hand, speaker, vibration, music note, arrow) take Image::color.
#include <cstdint>
#include <vector>

namespace HudPictures {
std::vector<uint8_t> Coin(int size);
std::vector<uint8_t> Gem(int size);
std::vector<uint8_t> Gear(int size);
/// A pointing hand with a dark outline, finger up.
std::vector<uint8_t> Hand(int size);
std::vector<uint8_t> Speaker(int size);
std::vector<uint8_t> Vibration(int size);
std::vector<uint8_t> MusicNote(int size);
/// A soldier's bust (head and shoulders), for the start-tier button.
std::vector<uint8_t> Solider(int size);
/// A plus sign in a circle, for the extra-stack button.
std::vector<uint8_t> Plus(int size);
/// A soft round shadow, darkest at the centre, for widgets over the bright 3D scene.
std::vector<uint8_t> SoftShadow(int size);
} // namespace HudPictures
