#pragma once
// The gate artwork, painted by code: a glassy panel and an arrow, in green (values of 0 or more,
// arrow up) and red (negative values, arrow down).
#include "core/GateImage.h"

#include <vector>

/// Two images: [0] the panel, [1] the arrow. Textures are made through the UI facility.
std::vector<GateImage> MakeGateArt(bool positive);
