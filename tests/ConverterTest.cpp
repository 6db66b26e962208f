#include "core/Converter.h"
#include "platform/NumberFormat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {
struct Band {
    float value;
    const char* money;
    const char* shown;
};
} // namespace

TEST(Converter, BandsAndTheirEdges) {
    const Band cases[] = {
        {0, "$0", "0"},
        {950, "$950", "950"},
        {-5, "$-5", "-5"},
        {999, "$999", "999"},
        {1000, "$1000", "1.0K"}, // money keeps the edge in the lower band, values in the upper
        {1001, "$1.0K", "1.0K"},
        {1250, "$1.3K", "1.3K"}, // halfway goes away from zero
        {1500, "$1.5K", "1.5K"},
        {12345, "$12.3K", "12.3K"},
        {999949, "$999.9K", "999.9K"},
        {1000000, "$1000.0K", "1.0Mn"},
        {2500000, "$2.5Mn", "2.5Mn"},
        {1000000000, "$1000.0Mn", "1.0Bl"},
        {3200000000.0f, "$3.2Bl", "3.2Bl"},
        {1e12f, "$1000.0Bl", "1000.0Bl"}, // the float nearest 10^12 still belongs to the top band
        {2e12f, "$", ""},
    };
    for (const Band& b : cases) {
        EXPECT_EQ(Converter::ToMoney(b.value), b.money) << "money " << b.value;
        EXPECT_EQ(Converter::ToValue(b.value), b.shown) << "value " << b.value;
    }
}

TEST(Converter, RemapIsAPlainLinearMapWithoutClamping) {
    EXPECT_FLOAT_EQ(Converter::Remap(5, 0, 10, 0, 100), 50);
    EXPECT_FLOAT_EQ(Converter::Remap(20, 0, 10, 0, 100), 200);
}

TEST(NumberFormat, OneDecimalRoundsTheSevenDigitTextHalfAwayFromZero) {
    const std::pair<float, const char*> cases[] = {
        {1.25f, "1.3"}, {0.35f, "0.4"},      {9.95f, "10.0"}, {-1.25f, "-1.3"},        {0.04f, "0.0"},
        {0.05f, "0.1"}, {999.95f, "1000.0"}, {2.0f, "2.0"},   {123456.7f, "123456.7"}, {-0.04f, "0.0"},
    };
    for (auto [v, text] : cases)
        EXPECT_EQ(engine::FormatOneDecimal(v), text) << v;
}

TEST(NumberFormat, GeneralFormShowsWholeNumbersAsDigitsAndOthersShortest) {
    EXPECT_EQ(engine::FormatGeneral(950.0f), "950");
    EXPECT_EQ(engine::FormatGeneral(-5.0f), "-5");
    EXPECT_EQ(engine::FormatGeneral(1e9f), "1000000000");
    EXPECT_EQ(engine::FormatGeneral(2.5f), "2.5");
    EXPECT_EQ(engine::FormatGeneral(0.1f), "0.1");
    EXPECT_EQ(engine::FormatGeneral(-0.0f), "0");
}

// The browser build writes floats through printf because its C++ library has no floating-point
// to_chars; every float it can meet must come out as the same text as the desktop's.
TEST(NumberFormat, PrintfShortestTextMatchesToChars) {
    auto viaToChars = [](float v, bool fixed) {
        char buf[80];
        auto res = fixed ? std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::fixed)
                         : std::to_chars(buf, buf + sizeof(buf), v);
        return std::string(buf, res.ptr);
    };
    auto check = [&](float v) {
        EXPECT_EQ(engine::ShortestFloatText(v, false), viaToChars(v, false));
        EXPECT_EQ(engine::ShortestFloatText(v, true), viaToChars(v, true));
    };
    // Decimal fractions, halves at the last digit, the extremes of the float range.
    for (float v : {0.1f, 0.2f, 0.3f, 1.25f, 0.35f, 9.95f, 1.0f / 3.0f, 2.0f / 3.0f, 123.456f, -0.001f, 1e-7f,
                    1.17549435e-38f, 1.4e-45f, 3.4028235e38f, 16777215.5f, 8388607.5f, 0.0f})
        check(v);
    // A spread of bit patterns over every exponent and both signs.
    for (uint64_t bits = 0; bits < (uint64_t{1} << 32); bits += 214771) {
        const auto b = static_cast<uint32_t>(bits);
        float v;
        std::memcpy(&v, &b, sizeof v);
        if (std::isfinite(v)) check(v);
    }
}
