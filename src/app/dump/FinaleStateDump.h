#pragma once
// The state summary's view of the end of a level and of the overlay: the end platform's blocks and
// chest, the panels shown, the labels, the main buttons' screen positions, the rewards paid
// and where every visible text lands on the screen.
#include "platform/App.h"
#include "platform/Json.h"

engine::Json DumpFinale(engine::App& app);
engine::Json DumpInterface(engine::App& app);
/// Every text visible in the last frame, overlay and world labels alike, laid out and projected at
/// the window size whether or not the frame was drawn: [{"text", "rect": [x, y, w, h] in pixels with
/// the origin bottom left, "world"}], in drawing order.
engine::Json DumpScreenLabels(engine::App& app);
