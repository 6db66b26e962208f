#pragma once
// Messages for people: bad data and recoverable problems go to standard error with a clear
// prefix; the game itself keeps no log file.
#include <string_view>

namespace engine {

/// Bad data or a recoverable problem: printed to stderr as "legion-rush: warning: ...".
void Warning(std::string_view message);
/// Informational line on stderr, for start-up facts (where the save lives, which renderer runs).
void Info(std::string_view message);
/// Silences Info lines (tests and benchmarks keep stderr for failures only).
void SetInfoEnabled(bool enabled);

} // namespace engine
