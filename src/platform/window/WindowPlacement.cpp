/*
 * Works out a new window's client rectangle with plain integer arithmetic. PlaceWindow picks a
 * size and a display, fits the size to the room left inside the frame, raises it towards the
 * minimum, then centres it or keeps the remembered position. FitInside and GrowTo change a size in
 * place, and MinimumSize uses the former too, so the minimum never exceeds the room, except that
 * sides stay at least 1.
 */
#include "platform/window/WindowPlacement.h"

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

// The shared area in square points; rectangles that only touch at an edge count as 0.
int Overlap(const WindowRect& a, const WindowRect& b) {
    const int w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const int h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

/// Shrinks (width, height) keeping its shape until it fits (maxW, maxH); never grows it. Whole-number
/// arithmetic, so a side that just fits is not lost to rounding.
void FitInside(int& width, int& height, int maxW, int maxH) {
    maxW = std::max(1, maxW);
    maxH = std::max(1, maxH);
    if (width <= maxW && height <= maxH) return;
    const int64_t w = width, h = height;
    // Cross-multiplying compares the two shapes without division. For 540x960 in 1280x900, 486000
    // is below 1228800, so height limits: it becomes 900 and the width 540 * 900 / 960 = 506.
    if (w * maxH > h * maxW) {
        width = maxW;
        height = static_cast<int>(std::max<int64_t>(1, h * maxW / w));
    } else {
        height = maxH;
        width = static_cast<int>(std::max<int64_t>(1, w * maxH / h));
    }
}

/// Grows (width, height) keeping its shape until both sides reach the minimum.
void GrowTo(int& width, int& height, int minW, int minH) {
    if (width >= minW && height >= minH) return;
    const int64_t w = width, h = height;
    // The side needing the larger factor decides: 200x300 with a 270x480 minimum becomes 320x480.
    // Both sides must be positive on entry, as they are divisors.
    if (w * minH < h * minW) {
        width = minW;
        height = static_cast<int>((h * minW + w - 1) / w);
    } else {
        height = minH;
        width = static_cast<int>((w * minH + h - 1) / h);
    }
}

} // namespace

WindowRect MinimumSize(const WindowRect& usable, const WindowFrame& frame, int minWidth, int minHeight) {
    int w = std::max(1, minWidth), h = std::max(1, minHeight);
    FitInside(w, h, usable.width - frame.left - frame.right, usable.height - frame.top - frame.bottom);
    return {0, 0, w, h};
}

WindowRect PlaceWindow(const std::vector<WindowRect>& usableAreas, const WindowFrame& frame,
                       const PlacementRequest& request) {
    const WindowRect fallbackArea{0, 0, 1280, 1024};
    const std::vector<WindowRect>& areas =
        usableAreas.empty() ? std::vector<WindowRect>{fallbackArea} : usableAreas;

    // A remembered rectangle without a positive size counts as none. With sizeGiven its size is
    // passed over, but its position still counts below.
    const bool useRemembered =
        request.remembered && request.remembered->width > 0 && request.remembered->height > 0;
    int width = useRemembered && !request.sizeGiven ? request.remembered->width : request.width;
    int height = useRemembered && !request.sizeGiven ? request.remembered->height : request.height;
    width = std::max(width, 1);
    height = std::max(height, 1);

    // The display: the one holding most of the remembered window, else the primary.
    size_t display = 0;
    if (useRemembered) {
        int best = 0;
        for (size_t i = 0; i < areas.size(); ++i) {
            const int o = Overlap(*request.remembered, areas[i]);
            // Strictly greater, so a tie keeps the earlier display and no overlap at all leaves
            // the primary.
            if (o > best) {
                best = o;
                display = i;
            }
        }
    }
    const WindowRect& area = areas[display];
    const int roomW = area.width - frame.left - frame.right;
    const int roomH = area.height - frame.top - frame.bottom;
    FitInside(width, height, roomW, roomH);
    const WindowRect minimum = MinimumSize(area, frame, request.minWidth, request.minHeight);
    GrowTo(width, height, minimum.width, minimum.height);
    // Growing can push the other side past the room, so the fit comes last and wins over the
    // minimum: with room 1280x1024, 1000x100 grows to 4800x480 and ends as 1280x128.
    FitInside(width, height, roomW, roomH);

    WindowRect placed{area.x + frame.left + (std::max(0, roomW) - width) / 2,
                      area.y + frame.top + (std::max(0, roomH) - height) / 2, width, height};
    if (useRemembered) {
        const WindowRect& r = *request.remembered;
        // Tested with the final size and the frame, not the remembered size, so a window that
        // would now stick out stays centred.
        const bool inside = r.x - frame.left >= area.x && r.y - frame.top >= area.y &&
                            r.x + width + frame.right <= area.x + area.width &&
                            r.y + height + frame.bottom <= area.y + area.height;
        if (inside) {
            placed.x = r.x;
            placed.y = r.y;
        }
    }
    return placed;
}

} // namespace engine
