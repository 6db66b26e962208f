/*
 * Maps player kinds to names and back, parsing by comparison with the printed names.
 */
#include "app/bot/AutoplayKind.h"

const char* PlayerKindName(PlayerKind kind) {
    switch (kind) {
    case PlayerKind::SKILLED:
        return "skilled";
    case PlayerKind::CASUAL:
        return "casual";
    case PlayerKind::IDLE:
        return "idle";
    }
    return "?";
}

std::optional<PlayerKind> ParsePlayerKind(std::string_view name) {
    // A new kind must join this list too, or its name parses as nullopt.
    for (PlayerKind k : {PlayerKind::SKILLED, PlayerKind::CASUAL, PlayerKind::IDLE})
        if (name == PlayerKindName(k)) return k;
    return std::nullopt;
}
