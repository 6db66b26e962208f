/*
 * Writes messages to stderr after passing them through Printable, which copies readable text and
 * escapes the rest byte by byte. Warning hands its line to the installed sink instead when there
 * is one; Info can be switched off but never goes to the sink.
 */
#include "platform/Log.h"

#include <cstdio>

namespace engine {

namespace {
bool gInfoEnabled = true;
WarningSink gWarningSink = nullptr;
} // namespace

WarningSink SetWarningSink(WarningSink sink) {
    WarningSink previous = gWarningSink;
    gWarningSink = sink;
    return previous;
}

namespace {
/// Length of the valid UTF-8 sequence at the start of `s` (0 when it is not one); rejects overlong
/// forms, surrogates and code points beyond U+10FFFF.
size_t Utf8Length(std::string_view s) {
    // `s` must not be empty, since its first byte is read before any size check.
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    size_t n = 0;
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // Only the second byte's range narrows: E0 80 80 would be an overlong form and ED A0 80 a
        // surrogate.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else
        return 0;
    // A sequence cut off by the end of the text stops here, before its missing bytes are read.
    if (s.size() < n) return 0;
    if (b(1) < lo || b(1) > hi) return 0;
    for (size_t i = 2; i < n; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    return n;
}
} // namespace

std::string Printable(std::string_view text, bool keepLines) {
    static const char* const hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            if (const size_t n = Utf8Length(text.substr(i))) {
                out.append(text.substr(i, n));
                i += n;
                continue;
            }
        } else if (c == '\\' && !keepLines) {
            out += "\\\\";
            ++i;
            continue;
        } else if ((c >= 0x20 && c != 0x7F) || (keepLines && (c == '\n' || c == '\t'))) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // Control bytes and broken UTF-8 land here one byte at a time, so valid text right after a
        // bad byte is still recognised: 0x1B becomes \x1b.
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
        ++i;
    }
    return out;
}

std::string Quote(std::string_view text) {
    return "'" + Printable(text) + "'";
}

void Warning(std::string_view message) {
    const std::string safe = Printable(message, true);
    // The sink gets a view of this local string, so it must copy the text to keep it after
    // returning.
    if (gWarningSink) return gWarningSink(safe);
    std::fprintf(stderr, "legion-rush: warning: %s\n", safe.c_str());
}

void Info(std::string_view message) {
    if (!gInfoEnabled) return;
    const std::string safe = Printable(message, true);
    std::fprintf(stderr, "legion-rush: %s\n", safe.c_str());
}

void SetInfoEnabled(bool enabled) {
    gInfoEnabled = enabled;
}

} // namespace engine
