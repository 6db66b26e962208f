/*
 * Turns the query of a web address into command-line arguments, letting through only a fixed list
 * of names. Each part between '&' signs is decoded, looked up in kAllowed, rebuilt as "--name" or
 * "--name=value" and tried on ParseCommandLine. What passes goes into args in the order given, and
 * a refusal adds a message and moves on, so one bad part does not cost the others.
 */
#include "app/PageOptions.h"

#include "app/CommandLine.h"
#include "app/bot/AutoplayKind.h"
#include "platform/Log.h"

#include <array>
#include <optional>

namespace {

struct AllowedOption {
    const char* name; ///< as written in the address and, after "--", on the command line
    bool takesValue;
    bool kinds = false; ///< a switch that may also name a kind of player ("autoplay=casual")
};

// Nothing here may name a file or folder: a link must not be able to make the game read or write one.
constexpr std::array<AllowedOption, 4> kAllowed{{
    {"autoplay", false, true},
    {"levels", true},
    {"seed", true},
    {"fps", false},
}};

// Returns 0 to 15, or -1 for a character that is not a hex digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// `text` with %XX escapes decoded and '+' as a blank; nullopt for a broken escape.
std::optional<std::string> PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // The bound makes sure both digits are there before either is read, and a bad first
            // digit makes the second -1 too, so one test covers both. "%41" gives 4 * 16 + 1 = 65,
            // which is 'A'; "%4" at the end is refused.
            const int hi = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
            const int lo = hi >= 0 ? HexDigit(text[i + 2]) : -1;
            if (lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            // Skips the two digits; the loop's own step passes the '%'.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The match is exact, case included. The pointer leads into the constant table, so it stays valid
// after the return.
const AllowedOption* FindAllowed(std::string_view name) {
    for (const AllowedOption& o : kAllowed)
        if (name == o.name) return &o;
    return nullptr;
}

} // namespace

std::string PageOptionNames() {
    std::string names;
    for (const AllowedOption& o : kAllowed) {
        if (!names.empty()) names += ", ";
        names += o.name;
    }
    return names;
}

PageOptions OptionsFromPageQuery(std::string_view query) {
    PageOptions out;
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        // The npos case needs its own branch: npos + 1 wraps to 0, and the same text would be read
        // again forever. Splitting comes before decoding, so a "%26" inside a value stays part of
        // that value.
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (part.empty()) continue; // "?a&&b" or a trailing '&'

        const size_t eq = part.find('=');
        const std::optional<std::string> name = PercentDecode(part.substr(0, eq));
        const std::optional<std::string> value =
            eq == std::string_view::npos ? std::optional<std::string>{} : PercentDecode(part.substr(eq + 1));
        // A missing value is an error only when there was an '='; a bare "fps" is fine.
        if (!name || (eq != std::string_view::npos && !value)) {
            out.refused.push_back("the page address part " + engine::Quote(part) +
                                  " has a broken %-escape; ignored");
            continue;
        }
        const AllowedOption* allowed = FindAllowed(*name);
        if (!allowed) {
            out.refused.push_back("the page address option " + engine::Quote(*name) +
                                  " is not one the page takes (" + PageOptionNames() + "); ignored");
            continue;
        }
        std::string arg = std::string("--") + allowed->name;
        if (!allowed->takesValue) {
            const std::string v = value.value_or("");
            // "fps" and "fps=" both mean on.
            const std::optional<bool> on = v.empty() ? true : ParseOnOff(v);
            // An explicit off adds neither an argument nor a message, since leaving the switch out
            // has the same effect.
            if (on == false) continue;
            // "autoplay=casual" is not on or off but names a kind, so it becomes
            // "--autoplay=casual", while "autoplay=1" becomes plain "--autoplay".
            if (!on && allowed->kinds && ParsePlayerKind(v)) {
                arg += "=" + v;
            } else if (!on) {
                out.refused.push_back(
                    "the page address option " + engine::Quote(*name) + " is on or off (1 or 0)" +
                    (allowed->kinds ? " or a kind of player (skilled, casual or idle)" : "") + ", not " +
                    engine::Quote(v) + "; ignored");
                continue;
            }
        } else {
            // Always joined with '=', so that a value cannot pass for another option.
            arg += "=" + value.value_or("");
        }
        std::string error;
        // Only success and the error text matter here; the parsed result is dropped, and the
        // argument is passed on as text.
        if (!ParseCommandLine({arg}, error)) {
            out.refused.push_back("the page address option " + engine::Quote(*name) + ": " + error +
                                  "; ignored");
            continue;
        }
        out.args.push_back(std::move(arg));
    }
    return out;
}
