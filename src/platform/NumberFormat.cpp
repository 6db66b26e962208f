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
    char buf[64];
#ifdef __EMSCRIPTEN__
    // No floating-point to_chars in the browser's C++ library: the fewest decimals that read back as
    // the same float (each correctly rounded) give the same text.
    for (int decimals = 1; decimals <= 45; ++decimals) {
        std::snprintf(buf, sizeof(buf), "%.*f", decimals, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    return std::string(buf);
#else
    auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::fixed);
    return std::string(buf, res.ptr);
#endif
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
