#pragma once
// Where the first window goes and how big it is, worked out from the displays' usable areas (the
// screen less panels and docks) and the window manager's frame, without SDL so it can be tested.
#include <optional>
#include <vector>

namespace engine {

/// A rectangle in desktop points; for a window, its client area (inside the frame).
struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowRect&) const = default;
};

/// The window manager's frame around the client area.
struct WindowFrame {
    int top = 0, left = 0, bottom = 0, right = 0;
};

struct PlacementRequest {
    /// The size asked for (the default portrait size, or --window).
    int width = 540, height = 960;
    /// --window was given: its size wins over the remembered one.
    bool sizeGiven = false;
    /// Where the window was when the game last quit.
    std::optional<WindowRect> remembered;
    /// Smallest client size the window may be made.
    int minWidth = 270, minHeight = 480;
};

/// The client rectangle for a new window on displays with the given usable areas (the first is the
/// primary display). The window and its frame fit the chosen display's usable area, shrunk keeping
/// the asked shape when too big; a remembered window keeps its place when it is still wholly on a
/// display, and is otherwise centred on the display that holds most of it.
WindowRect PlaceWindow(const std::vector<WindowRect>& usableAreas, const WindowFrame& frame,
                       const PlacementRequest& request);

/// The minimum client size actually set: the asked minimum, shrunk with the same shape to fit the
/// display's usable area less the frame.
WindowRect MinimumSize(const WindowRect& usable, const WindowFrame& frame, int minWidth, int minHeight);

} // namespace engine
