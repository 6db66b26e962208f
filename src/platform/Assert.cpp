/*
 * Routes a broken contract to one process-wide handler, or to stderr when none is installed. Both
 * failure functions wrap their arguments in an AssertFailure that only views the caller's text, so
 * a handler that keeps it must copy the strings.
 */
#include "platform/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
AssertHandler gHandler = nullptr;
}

AssertHandler SetAssertHandler(AssertHandler handler) {
    AssertHandler previous = gHandler;
    gHandler = handler;
    return previous;
}

void PrintAssertFailure(const AssertFailure& f) {
    // A string_view need not end in a zero byte, hence the explicit lengths.
    std::fprintf(stderr, "legion-rush: assertion failed at %s:%d: %.*s (%.*s)\n", f.file, f.line,
                 static_cast<int>(f.message.size()), f.message.data(), static_cast<int>(f.condition.size()),
                 f.condition.data());
    std::fflush(stderr);
}

void AssertFailed(const char* condition, std::string_view message, const char* file, int line) {
    const AssertFailure failure{condition, message, file, line};
    if (gHandler) {
        gHandler(failure);
        return;
    }
    PrintAssertFailure(failure);
#ifndef NDEBUG
    std::abort();
#endif
}

void RequireFailed(const char* condition, std::string_view message, const char* file, int line) {
    const AssertFailure failure{condition, message, file, line};
    // Returning from the handler does not replace the printing here, as it does in AssertFailed.
    if (gHandler) gHandler(failure); // a handler that throws takes the failure to its catch
    PrintAssertFailure(failure);
    std::fputs("legion-rush: there is no safe way on from this fault; stopping\n", stderr);
    std::fflush(stderr);
    std::abort();
}

} // namespace engine
