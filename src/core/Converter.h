#pragma once
// Short number texts for labels: money with a currency sign and K / Mn / Bl bands, hit values without.
#include <string>

class Converter {
public:
    Converter() = delete;
    /// "$950", "$1.5K", "$2.5Mn", "$3.2Bl"; upper band edges belong to the lower band; "$" above 10^12.
    static std::string ToMoney(float money);
    /// "999", "1.0K", "12.3K"; lower band edges belong to the upper band; "" above 10^12.
    static std::string ToValue(float money);
    /// (value - inMin) * (outtMax - outMin) / (inMax - inMin) + outMin; no clamping.
    static float Remap(float value, float inMin, float inMax, float outMin, float outtMax);
};
