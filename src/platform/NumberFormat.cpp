#include "platform/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

std::string FormatGeneral(int value) {
    return std::to_string(value);
}

std::string FormatGeneral(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (value == std::trunc(value) && std::fabs(value) < 1e18f) {
        if (value == 0.0f) return "0"; // no "-0"
        return std::to_string(static_cast<long long>(value));
    }
#ifdef __EMSCRIPTEN__
    return ShortestFloatText(value, true); // the browser's C++ library has no floating-point to_chars
#else
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::fixed);
    return std::string(buf, res.ptr);
#endif
}

std::string ShortestFloatText(float value, bool fixed) {
    // Each candidate is correctly rounded, so the first that reads back is the shortest and, of the
    // texts that short, the nearest: the same digits as to_chars.
    auto shortest = [value](const char* format, int from, int to) {
        char buf[80];
        for (int n = from; n <= to; ++n) {
            std::snprintf(buf, sizeof(buf), format, n, static_cast<double>(value));
            if (std::strtof(buf, nullptr) == value) break;
        }
        return std::string(buf);
    };
    // 46 decimals reach the smallest denormal; 9 significant digits tell any two floats apart.
    std::string plain = shortest("%.*f", 0, 46);
    if (fixed) return plain;
    // Like to_chars: whichever of the plain and the exponent form is shorter, the plain one on a tie.
    std::string scientific = shortest("%.*e", 0, 8);
    return plain.size() <= scientific.size() ? plain : scientific;
}

std::string FormatOneDecimal(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    // Step 1: seven significant digits, correctly rounded from the binary value.
    char sci[32];
    std::snprintf(sci, sizeof(sci), "%.6e", static_cast<double>(value));
    const bool negative = sci[0] == '-';
    const char* p = sci + (negative ? 1 : 0);
    std::string digits; // the 7 significant digits
    for (; *p && *p != 'e'; ++p) {
        if (*p != '.') digits.push_back(*p);
    }
    const int exponent = std::atoi(p + 1); // value = d.dddddd * 10^exponent
    // Step 2: round the decimal digit string half away from zero at one decimal place.
    // Digits kept: those with place value >= 10^-1, i.e. exponent + 2 of them.
    const int keep = exponent + 2;
    std::string kept;
    bool roundUp = false;
    if (keep <= 0) {
        kept = "";
        roundUp = keep == 0 && digits[0] >= '5';
    } else if (keep >= static_cast<int>(digits.size())) {
        kept = digits + std::string(static_cast<size_t>(keep) - digits.size(), '0');
    } else {
        kept = digits.substr(0, static_cast<size_t>(keep));
        roundUp = digits[static_cast<size_t>(keep)] >= '5';
    }
    if (kept.empty()) kept = "0";
    // kept now holds the integer count of tenths (possibly with leading zeros when keep was 0).
    if (roundUp) {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<size_t>(i)] == '9')
            kept[static_cast<size_t>(i--)] = '0';
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[static_cast<size_t>(i)];
    }
    while (kept.size() < 2)
        kept.insert(kept.begin(), '0');
    std::string whole = kept.substr(0, kept.size() - 1);
    const size_t nz = whole.find_first_not_of('0');
    whole = nz == std::string::npos ? "0" : whole.substr(nz);
    std::string out = whole + "." + kept.back();
    if (negative && out != "0.0") out.insert(out.begin(), '-');
    return out;
}

} // namespace engine
