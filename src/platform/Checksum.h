#pragma once
// FNV-1a, 64 bits: a quick check that a file or a document is the one that was written, against
// accidents (a cut write, a damaged copy), not against someone who means to edit it. Stored files
// hold it as 16 hex digits, so it must stay this exact function.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace engine {

inline uint64_t Fnv1a64(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

/// As the files write it: 16 lower-case hex digits.
inline std::string Fnv1a64Hex(std::string_view bytes) {
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(Fnv1a64(bytes)));
    return out;
}

} // namespace engine
