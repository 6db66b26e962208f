#pragma once
// The kinds of player the bot can be: the careful player it has always been, a new player who
// reacts late and slips, and one who taps to start and then only watches.
#include <optional>
#include <string_view>

enum class PlayerKind {
    SKILLED, ///< reads the track ahead, takes the best path, buys the planner's best upgrade
    CASUAL,  ///< reacts late, misjudges some lanes, sometimes takes the wrong gate, buys at random
    IDLE,    ///< taps once to start a run and never steers; presses next or retry on the panels
};

/// "skilled", "casual" or "idle": as --autoplay=KIND takes it and the report's `player` column says it.
const char* PlayerKindName(PlayerKind kind);
/// The kind a name means; nullopt for anything else.
std::optional<PlayerKind> ParsePlayerKind(std::string_view name);
