/*
 * Picks the band of a number by testing the limits from the smallest up, divides by that band's
 * unit and appends its suffix.
 */
#include "core/Converter.h"

#include "platform/NumberFormat.h"

namespace {
constexpr float kThousand = 1000.0f;
constexpr float kMillion = 1000000.0f;
constexpr float kBillion = 1000000000.0f;
constexpr float kTrillion = 1e12f; // the nearest float: 999999995904
} // namespace

std::string Converter::ToMoney(float money) {
    using engine::FormatGeneral;
    using engine::FormatOneDecimal;
    // Negative amounts also stop here, so they are never scaled. 1000 stays a plain number, while
    // 1500 goes on to be divided to 1.5 and becomes "$1.5K".
    if (money <= kThousand) return "$" + FormatGeneral(money);
    if (money <= kMillion) return "$" + FormatOneDecimal(money / kThousand) + "K";
    if (money <= kBillion) return "$" + FormatOneDecimal(money / kMillion) + "Mn";
    if (money <= kTrillion) return "$" + FormatOneDecimal(money / kBillion) + "Bl";
    return "$";
}

std::string Converter::ToValue(float money) {
    using engine::FormatGeneral;
    using engine::FormatOneDecimal;
    // Strict, unlike ToMoney: 1000 falls through and becomes "1.0K".
    if (money < kThousand) return FormatGeneral(money);
    if (money < kMillion) return FormatOneDecimal(money / kThousand) + "K";
    if (money < kBillion) return FormatOneDecimal(money / kMillion) + "Mn";
    if (money <= kTrillion) return FormatOneDecimal(money / kBillion) + "Bl";
    return "";
}

float Converter::Remap(float value, float inMin, float inMax, float outMin, float outtMax) {
    // Remap(5, 0, 10, 100, 200) gives 5 * 100 / 10 + 100 = 150. inMin and inMax must differ.
    return (value - inMin) * (outtMax - outMin) / (inMax - inMin) + outMin;
}
