#pragma once
// Number texts as the game's labels show them, independent of the locale.
#include <string>

namespace engine {

/// General format of a whole number: plain digits, a leading minus, no separators.
std::string FormatGeneral(int value);
/// General format of a float: whole values as plain digits (950, not 950.0); others as the shortest
/// text that reads back as the same float, with a point as the decimal separator.
std::string FormatGeneral(float value);
/// "0.0" format: the float written with 7 significant digits (correctly rounded), then that digit
/// string rounded half away from zero to one decimal place. 1.25 gives "1.3", 9.95 gives "10.0".
std::string FormatOneDecimal(float value);

/// The shortest text that reads back as `value`, built from printf's correctly rounded output: what
/// std::to_chars gives, for C++ libraries without floating-point to_chars (the browser's). `fixed`
/// writes no exponent (the fewest decimals); otherwise the shorter of that and the exponent form.
/// For finite values.
std::string ShortestFloatText(float value, bool fixed);

} // namespace engine
