#pragma once
// Game options carried by the browser page's address ("index.html?autoplay&seed=3&levels=1").
// The address is outside input that anyone can send in a link, so it may set only a short list of
// options that name no file or folder; each goes through the same parser as the command line.
#include <string>
#include <string_view>
#include <vector>

struct PageOptions {
    /// Command-line arguments for ParseCommandLine, each "--name" or "--name=value".
    std::vector<std::string> args;
    /// One printable message for each part of the address that was refused (and left out).
    std::vector<std::string> refused;
};

/// The options in `query`, the address's search part with or without its leading '?'. Parts are split
/// on '&', percent-decoded ('+' is a blank), and kept only when their name is on the list and the
/// command-line parser takes them; a flag given "0", "false" or "no" is left out, and "autoplay" may
/// name the kind of player ("autoplay=casual").
PageOptions OptionsFromPageQuery(std::string_view query);

/// The names the page takes, for messages and docs/phone.md: "autoplay, levels, seed, fps".
std::string PageOptionNames();
