#pragma once
// --start-level N: a run that begins at level N from a new game, as a player would reach it.
#include <string>

namespace engine {
class App;
}

/// The highest level --start-level takes: far beyond any campaign played, small enough that the
/// progress it implies stays within the save's ranges.
inline constexpr int kMaxStartLevel = 100000;

/// Writes a new game placed at `level` (as the level label counts, from 1) into the app's store.
/// Refused, with the reason in `error` and the store left as it was, when the store already holds a
/// save: a player's progress is never replaced by a made-up one.
bool PlaceStartLevel(engine::App& app, int level, std::string& error);
