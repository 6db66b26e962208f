#pragma once
// Where the window was when the game last quit, kept in the preference store next to the save, so
// the next start opens it at the same size and place.
#include "platform/PrefsStore.h"
#include "platform/window/WindowPlacement.h"

#include <optional>

/// The preference key of the remembered window.
inline constexpr const char* kWindowGeometryKey = "Window (desktop)";

/// The remembered window, if one is stored and readable. An unreadable or impossible value is
/// reported on standard error and ignored (the window opens at its default size and place; the next
/// quit stores a good value).
std::optional<engine::WindowRect> ReadWindowGeometry(const engine::PrefsStore& store);
/// Stores the window's client rectangle; sizes that are not positive are not stored.
void SaveWindowGeometry(engine::PrefsStore& store, const engine::WindowRect& rect);
