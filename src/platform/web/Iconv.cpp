// The browser build's iconv, in place of the C library's. The library's one carries conversion
// tables for every legacy Chinese, Japanese and Korean encoding (about 125 KB, all of it downloaded
// before the first frame), and the only callers linked in are SDL's text conversions, which the game
// never needs: its text is UTF-8 from end to end. This one converts UTF-8 to UTF-8 (checking it) and
// refuses every other pair the way iconv refuses an encoding it does not know, so a caller sees a
// failed conversion, never wrong text.
#ifdef __EMSCRIPTEN__
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <strings.h>

namespace {

// The one conversion there is; its address is the handle.
int utf8ToUtf8 = 0;

bool IsUtf8Name(const char* name) {
    return name && (strcasecmp(name, "UTF-8") == 0 || strcasecmp(name, "UTF8") == 0);
}

// Length of the UTF-8 sequence at `s` (at most `left` bytes): 0 if it is cut short, -1 if invalid.
int SequenceLength(const unsigned char* s, size_t left) {
    const unsigned char c = s[0];
    int n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : -1;
    if (n < 0 || (n == 2 && c < 0xC2) || (n == 4 && c > 0xF4)) return -1;
    for (int i = 1; i < n; ++i) {
        if (static_cast<size_t>(i) >= left) return 0;
        if ((s[i] & 0xC0) != 0x80) return -1;
    }
    if (n == 3 && ((c == 0xE0 && s[1] < 0xA0) || (c == 0xED && s[1] >= 0xA0))) return -1;
    if (n == 4 && ((c == 0xF0 && s[1] < 0x90) || (c == 0xF4 && s[1] >= 0x90))) return -1;
    return n;
}

} // namespace

extern "C" {

iconv_t iconv_open(const char* to, const char* from) {
    if (IsUtf8Name(to) && IsUtf8Name(from)) return static_cast<iconv_t>(&utf8ToUtf8);
    errno = EINVAL;
    return reinterpret_cast<iconv_t>(-1);
}

size_t iconv(iconv_t cd, char** in, size_t* inLeft, char** out, size_t* outLeft) {
    if (cd != static_cast<iconv_t>(&utf8ToUtf8)) {
        errno = EBADF;
        return static_cast<size_t>(-1);
    }
    if (!in || !*in) return 0; // no shift state to reset
    while (*inLeft > 0) {
        const int n = SequenceLength(reinterpret_cast<const unsigned char*>(*in), *inLeft);
        if (n <= 0) {
            errno = n == 0 ? EINVAL : EILSEQ;
            return static_cast<size_t>(-1);
        }
        if (*outLeft < static_cast<size_t>(n)) {
            errno = E2BIG;
            return static_cast<size_t>(-1);
        }
        std::memcpy(*out, *in, static_cast<size_t>(n));
        *in += n;
        *out += n;
        *inLeft -= static_cast<size_t>(n);
        *outLeft -= static_cast<size_t>(n);
    }
    return 0;
}

int iconv_close(iconv_t) {
    return 0;
}

} // extern "C"
#endif
