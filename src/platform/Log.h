#pragma once
// Messages for people: bad data and recoverable problems go to standard error with a clear
// prefix; the game itself keeps no log file.
#include <string>
#include <string_view>

namespace engine {

/// Bad data or a recoverable problem: printed to stderr as "legion-rush: warning: ...", made Printable.
void Warning(std::string_view message);
/// Informational line on stderr, for start-up facts (where the save lives, which renderer runs).
void Info(std::string_view message);
/// `text` made safe for a terminal: control bytes (escape sequences, NUL), and bytes that are not
/// UTF-8, become \xNN. With `keepLines` (whole messages) line breaks and tabs stay; without it (quoted
/// input) a backslash becomes \\ so that an escape in the input cannot pass for one of ours.
std::string Printable(std::string_view text, bool keepLines = false);
/// `text` in single quotes, made Printable: for quoting file names and file contents in messages.
std::string Quote(std::string_view text);

/// Where Warning lines go instead of stderr (nullptr: back to stderr); returns the previous sink.
/// For harnesses that feed the game millions of broken inputs and only care that it survives them.
using WarningSink = void (*)(std::string_view printableMessage);
WarningSink SetWarningSink(WarningSink sink);

/// Silences Info lines (tests and benchmarks keep stderr for failures only).
void SetInfoEnabled(bool enabled);

} // namespace engine
