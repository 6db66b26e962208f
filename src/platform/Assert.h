#pragma once
// Programmer errors: a broken contract (an empty reference dereferenced, a component used before its
// set-up, an index out of range). Unlike bad data, these are fixed in the code, so the message says
// what went wrong and what to do instead.
//
// LR_ASSERT(cond, "what went wrong; how to fix it") checks in every build. The handler is
// replaceable: the default prints the message with the file and line to stderr and then aborts in
// debug builds, so the fault is found where it happens; in optimised builds it returns and the code
// goes on with its safe fallback, so a player's game does not end over it. Tests install a handler
// that records the failure (and may throw) so a broken contract can be checked.
//
// LR_REQUIRE(cond, "...") is for the few contracts that have no safe fallback, where going on would
// be undefined behaviour (an empty Ref dereferenced: there is no object to hand back). The handler
// hears it the same way, but if it returns, the program stops there with the message, in every
// build: a clear stop instead of a null dereference somewhere later.
#include <string_view>

namespace engine {

struct AssertFailure {
    std::string_view condition; ///< the text of the failed condition
    std::string_view message;   ///< what went wrong and how to fix it
    const char* file;
    int line;
};

/// Called on a failed assertion. A handler that returns lets the caller go on with its safe fallback.
using AssertHandler = void (*)(const AssertFailure& failure);

/// Installs `handler` (nullptr: the default, which prints and aborts); returns the previous one.
AssertHandler SetAssertHandler(AssertHandler handler);

/// Reports a failed assertion through the current handler.
void AssertFailed(const char* condition, std::string_view message, const char* file, int line);

/// AssertFailed for a contract with no safe fallback: when the handler returns, prints the failure
/// and aborts.
[[noreturn]] void RequireFailed(const char* condition, std::string_view message, const char* file, int line);

/// The default handler's text: "legion-rush: assertion failed at file:line: message (condition)".
void PrintAssertFailure(const AssertFailure& failure);

} // namespace engine

/// Checks a contract in every build; on failure the handler hears `message` (say what to do instead).
#define LR_ASSERT(condition, message)                                                                        \
    do {                                                                                                     \
        if (!(condition)) [[unlikely]]                                                                       \
            ::engine::AssertFailed(#condition, (message), __FILE__, __LINE__);                               \
    } while (false)

/// Checks a contract that has no safe fallback; on failure the handler hears `message`, and if it
/// returns the program stops.
#define LR_REQUIRE(condition, message)                                                                       \
    do {                                                                                                     \
        if (!(condition)) [[unlikely]]                                                                       \
            ::engine::RequireFailed(#condition, (message), __FILE__, __LINE__);                              \
    } while (false)
