/*
 * Turns the program's arguments into a CommandLine, or into one message saying why they cannot be
 * used. ParseCommandLine walks the arguments, splits off a joined value, finds the option's row in
 * the table and hands an OptionInput to that row's parser, which stores what it reads in the
 * CommandLine. A parser whose value is the next argument moves the walk's index on, so both share
 * that index and the error text. The first failure ends the parse without a result. Rules between
 * two options are checked after the walk, so their order does not matter.
 */
#include "app/CommandLine.h"

#include "app/StartLevel.h"
#include "app/bot/UpgradeChoice.h"

#include "platform/Log.h"

#include <algorithm>
#include <charconv>
#include <iterator>

// The options are one table (kOptions below): each row holds the option's name, how --help shows
// it, its help lines and its parser. --help is made from the rows in their order, so an option added
// to the table is documented where it is read.

namespace {

// The whole text must be the number: "12x" stops from_chars before the end and is refused, as are
// a leading blank or '+', a number too large for T, and a minus sign when T is unsigned. `out` may
// already hold the 12 when this returns false, so callers must not use it then.
template <class T> bool ParseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

/// One option as it is being read: its name as given, the value joined to it with '=' (if any), and
/// the arguments after it, from which a value that follows is taken. A parser that fails writes the
/// message for the user (Fail).
class OptionInput {
public:
    // Keeps references to the argument list, the walk's index and the error text, so the object
    // must not outlive the step of the walk that made it.
    OptionInput(const std::vector<std::string>& args, size_t& i, std::string name,
                std::optional<std::string> joined, std::string& errorOut)
        : args_(args), i_(i), name_(std::move(name)), joined_(std::move(joined)), error_(errorOut) {}

    const std::string& name() const { return name_; }
    const std::optional<std::string>& joined() const { return joined_; }
    /// Whether the parser used the joined value; one it left over is refused.
    bool valueTaken() const { return valueTaken_; }
    // For a parser that reads joined() itself; without this call ParseCommandLine refuses the
    // value as left over.
    void TakeJoined() { valueTaken_ = true; }

    /// A switch: on alone; joined, it says 1/true/yes or 0/false/no.
    bool Switch(bool& out) {
        valueTaken_ = true;
        // A switch never looks at the next argument: in "--fps 0" the 0 is then read as an option
        // of its own and refused as unknown.
        if (!joined_) return out = true;
        const std::optional<bool> on = ParseOnOff(*joined_);
        if (!on)
            return Fail(name_ + " is on or off (" + name_ + "=1 or " + name_ + "=0), not " +
                        engine::Quote(*joined_));
        out = *on;
        return true;
    }

    /// The option's value: joined, or the next argument unless that is an option itself. nullptr when
    /// there is none; `what` names what is missing in the message.
    const std::string* Value(const char* what) {
        valueTaken_ = true;
        if (joined_) {
            // "--seed=" ends here and does not fall through to the next argument, so "--seed= 5"
            // is an error and not seed 5.
            if (joined_->empty()) {
                error_ = name_ + "= needs " + what + " after the '='";
                return nullptr;
            }
            // The pointer leads into this object or into the argument list, so parsers copy the
            // text before they return. A joined value is not checked for a leading "--".
            return &*joined_;
        }
        // Only two dashes mark an option here: in "--seed -5" the -5 is taken as the value, and
        // the parser's own message then explains what is wrong with it.
        if (i_ + 1 >= args_.size() || args_[i_ + 1].rfind("--", 0) == 0) {
            error_ = engine::Printable(name_) + " needs " + what;
            return nullptr;
        }
        // Moves the caller's index onto the value, so the walk's own ++i then steps past it and
        // does not read it as an option.
        return &args_[++i_];
    }

    /// A file name; an empty one is refused unless `mayBeEmpty`.
    bool File(std::string& out, bool mayBeEmpty = false) {
        const std::string* v = Value("a file");
        if (!v) return false;
        // An empty text gets this far only as a separate argument, since Value refuses an empty
        // joined one.
        if (v->empty() && !mayBeEmpty) {
            return Fail(name_ + " needs a file name, not an empty text");
        }
        out = *v;
        return true;
    }

    /// A whole number of at least 1; `what` names it when it is missing ("a number of frames").
    template <class T> bool Count(T& out, const char* what) {
        const std::string* v = Value(what);
        if (!v) return false;
        // The parse is tested first, so `out` is compared only once it holds the number that was
        // read. A 0 is refused, which lets ParseCommandLine take a count above 0 as a sign that
        // the option was given.
        if (!ParseNumber(*v, out) || out < 1) {
            return Fail(name_ + " needs a whole number >= 1, not " + engine::Quote(*v));
        }
        return true;
    }

    /// Writes the message for the user; false, for a parser to return.
    bool Fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

private:
    const std::vector<std::string>& args_;
    size_t& i_;
    std::string name_;
    std::optional<std::string> joined_;
    std::string& error_;
    bool valueTaken_ = false;
};

bool ParseDataDir(OptionInput& in, CommandLine& cl) {
    const std::string* v = in.Value("a folder");
    if (!v) return false;
    if (v->empty()) {
        // An empty folder name would quietly mean the default folder; say so instead.
        return in.Fail("--data-dir needs a folder name, not an empty text (leave the option out to use "
                       "the user's data folder)");
    }
    cl.dataDir = *v;
    return true;
}

bool ParseSeed(OptionInput& in, CommandLine& cl) {
    const std::string* v = in.Value("a whole number");
    if (!v) return false;
    if (!ParseNumber(*v, cl.seed))
        return in.Fail("--seed needs a whole number >= 0, not " + engine::Quote(*v));
    // Records that the seed was asked for, so that a given "--seed 1" can be told from the default
    // of 1.
    cl.seedGiven = true;
    return true;
}

bool ParseWindow(OptionInput& in, CommandLine& cl) {
    const std::string* v = in.Value("a size like 540x960");
    if (!v) return false;
    // The text is cut at the first 'x': "540x960" gives "540" and "960", while "540x960x2" leaves
    // "960x2" for the height, which ParseNumber refuses. The 'x' must be lower case.
    const size_t x = v->find('x');
    int w = 0, h = 0;
    // The missing 'x' is tested first because the two cuts below rely on its position. Both limits
    // are included: 160 and 16384 pass.
    if (x == std::string::npos || !ParseNumber(v->substr(0, x), w) || !ParseNumber(v->substr(x + 1), h) ||
        w < 160 || h < 160 || w > 16384 || h > 16384) {
        return in.Fail("--window needs a size like 540x960 (each side 160 to 16384 pixels), not " +
                       engine::Quote(*v));
    }
    cl.windowWidth = w;
    cl.windowHeight = h;
    cl.windowGiven = true;
    return true;
}

/// A named kind of player, or a switch like any other (=0 leaves the bot out).
bool ParseAutoplaySkip(OptionInput& in, CommandLine& cl) {
    const std::string* v = in.Value("a list of upgrades");
    if (!v) return false;
    // Runs while `at` <= size, so an empty text or one ending in a comma still gives a last, empty
    // name to look up. "StartTier,Range" has 15 characters: the first name ends at 9, the second
    // starts at 10 and ends at 15, and `at` = 16 stops the loop.
    for (size_t at = 0; at <= v->size();) {
        const size_t comma = std::min(v->find(',', at), v->size());
        const std::string name = v->substr(at, comma - at);
        if (std::find(kUpgradeNames.begin(), kUpgradeNames.end(), name) == kUpgradeNames.end())
            return in.Fail("--autoplay-skip takes upgrades separated by commas (StartTier, AddStack, "
                           "FireRate, Range, Income), not " +
                           engine::Quote(name));
        // Names are added to the list, so giving the option twice joins both lists, where most
        // other options keep the last value.
        cl.autoplaySkip.push_back(name);
        at = comma + 1;
    }
    return true;
}

bool ParseStartLevel(OptionInput& in, CommandLine& cl) {
    const std::string* v = in.Value("a level number");
    if (!v) return false;
    // The level must be at least 1 because ParseCommandLine reads a startLevel above 0 as the
    // option having been given.
    if (!ParseNumber(*v, cl.startLevel) || cl.startLevel < 1 || cl.startLevel > kMaxStartLevel)
        return in.Fail("--start-level needs a level number from 1 to " + std::to_string(kMaxStartLevel) +
                       ", not " + engine::Quote(*v));
    return true;
}

bool ParseAutoplay(OptionInput& in, CommandLine& cl) {
    const std::optional<std::string>& joined = in.joined();
    // Kinds are tried before on and off. This branch uses neither Value nor Switch, so it has to
    // mark the joined value as taken itself.
    if (const std::optional<PlayerKind> kind = joined ? ParsePlayerKind(*joined) : std::nullopt) {
        in.TakeJoined();
        cl.autoplay = true;
        cl.autoplayKind = *kind;
        return true;
    }
    // Switch would refuse this text too, but its message does not mention the kinds of player.
    if (joined && !ParseOnOff(*joined)) {
        return in.Fail("--autoplay is on or off (--autoplay=1 or --autoplay=0) or a kind of player "
                       "(--autoplay=skilled, casual or idle), not " +
                       engine::Quote(*joined));
    }
    // Set again even for a plain switch, so the last option wins whole: "--autoplay=idle
    // --autoplay" gives a skilled player.
    cl.autoplayKind = PlayerKind::SKILLED;
    return in.Switch(cl.autoplay);
}

/// One row of the option table.
struct Option {
    const char* name;  ///< "--seed", matched whole
    const char* alias; ///< another name that means the same ("-h"), or nullptr
    const char* shown; ///< the option as --help shows it, with its value: "--seed N"
    const char* help;  ///< --help's lines for it, '\n' between them
    // A plain function pointer, so a lambda in the table must not capture anything. It returns
    // false only after the error text has been written.
    bool (*parse)(OptionInput& in, CommandLine& cl);
};

// In --help's order.
constexpr Option kOptions[] = {
    {"--help", "-h", "--help", "show this text and exit",
     [](OptionInput& in, CommandLine& cl) { return in.Switch(cl.help); }},
    {"--version", nullptr, "--version", "show the version and exit",
     [](OptionInput& in, CommandLine& cl) { return in.Switch(cl.version); }},
    {"--window", nullptr, "--window WxH",
     "window size in pixels (default: 540x960 or the size it had last\n"
     "time, shrunk to fit the screen)",
     ParseWindow},
    {"--fullscreen", nullptr, "--fullscreen", "start in borderless fullscreen (F11 toggles)",
     [](OptionInput& in, CommandLine& cl) { return in.Switch(cl.fullscreen); }},
    {"--headless", nullptr, "--headless", "run without a window or sound, as fast as the CPU allows",
     [](OptionInput& in, CommandLine& cl) { return in.Switch(cl.headless); }},
    {"--frames", nullptr, "--frames N", "quit after N frames, saving as on a normal quit",
     [](OptionInput& in, CommandLine& cl) { return in.Count(cl.frames, "a number of frames"); }},
    {"--seed", nullptr, "--seed N", "seed of the game's random numbers (default 1)", ParseSeed},
    {"--data-dir", nullptr, "--data-dir DIR",
     "keep the save and analytics in DIR instead of the user's data folder", ParseDataDir},
    {"--input", nullptr, "--input FILE",
     "scripted pointer: lines '<frame> down|move|up <x> <y>' in screen\n"
     "pixels, origin at the bottom left; a recording made with --record\n"
     "also brings its seed, window size and save (in a scratch folder,\n"
     "so your own save is not touched) unless options say otherwise",
     [](OptionInput& in, CommandLine& cl) { return in.File(cl.inputFile); }},
    {"--record", nullptr, "--record FILE",
     "write every pointer event of the run to FILE as an --input script,\n"
     "headed by the seed, window size and save it started from; replay it\n"
     "with --input FILE (both run on a fixed frame time of 1/60 s)",
     [](OptionInput& in, CommandLine& cl) { return in.File(cl.recordFile, true); }},
    {"--fps", nullptr, "--fps", "show the frame-rate counter (F3 shows and hides it)",
     [](OptionInput& in, CommandLine& cl) { return in.Switch(cl.fps); }},
    {"--autoplay", nullptr, "--autoplay[=KIND]",
     "the bot plays: it taps, steers and presses the panels' buttons\n"
     "through the pointer, as a finger would (deterministic with --seed);\n"
     "KIND is skilled (the default: a careful player), casual (a new\n"
     "player: reacts late, misjudges lanes, sometimes takes the wrong\n"
     "gate, buys upgrades at random) or idle (taps to start, never steers)",
     ParseAutoplay},
    {"--levels", nullptr, "--levels N",
     "quit once N levels have ended (completed or failed), saving as\n"
     "on a normal quit",
     [](OptionInput& in, CommandLine& cl) { return in.Count(cl.levels, "a number of levels"); }},
    {"--report", nullptr, "--report FILE.csv",
     "write one CSV row per ended level to FILE.csv (level, seconds,\n"
     "power, attacker tier, money and diamonds, upgrades, outcome and\n"
     "the player: the bot's kind, or person)",
     [](OptionInput& in, CommandLine& cl) { return in.File(cl.reportFile); }},
    {"--autoplay-skip", nullptr, "--autoplay-skip LIST",
     "the bot never buys these upgrades (StartTier, AddStack, FireRate,\n"
     "Range, Income, separated by commas), to see what one adds",
     ParseAutoplaySkip},
    {"--start-level", nullptr, "--start-level N",
     "begin from a new game placed at level N (1 is the first), holding\n"
     "the money, diamonds, upgrades and chests a careful player has\n"
     "there; for balance trials of one level (needs an empty --data-dir)",
     ParseStartLevel},
    {"--state-out", nullptr, "--state-out FILE", "at exit, write a JSON summary of the game state to FILE",
     [](OptionInput& in, CommandLine& cl) { return in.File(cl.stateOut, true); }},
    {"--state-every", nullptr, "--state-every N",
     "with --state-out: write the summary every N frames instead, one\n"
     "JSON object a line, the state at exit last",
     [](OptionInput& in, CommandLine& cl) { return in.Count(cl.stateEvery, "a number of frames"); }},
    {"--frame-times", nullptr, "--frame-times FILE",
     "write each frame's real time to FILE, a line a frame: the frame,\n"
     "its milliseconds from the end of the pacing's wait to the end of\n"
     "the swap, and the phase (loading, panels, running, merge,\n"
     "attack or end_platform)",
     [](OptionInput& in, CommandLine& cl) { return in.File(cl.frameTimes); }},
    {"--screenshot", nullptr, "--screenshot FILE",
     "write the last rendered frame as a PNG to FILE (with --frames N,\n"
     "the picture of frame N)",
     [](OptionInput& in, CommandLine& cl) { return in.File(cl.screenshot, true); }},
    {"--export-save", nullptr, "--export-save FILE",
     "write the save to FILE (a new file) and exit; another computer or\n"
     "the browser version takes it with Import save",
     [](OptionInput& in, CommandLine& cl) { return in.File(cl.exportSave); }},
    {"--import-save", nullptr, "--import-save FILE",
     "make the save in FILE (made by Export save or --export-save) the\n"
     "save and exit; a damaged or foreign file is refused and the save\n"
     "is left as it was; the one replaced is kept in the store",
     [](OptionInput& in, CommandLine& cl) { return in.File(cl.importSave); }},
    {"--demo", nullptr, "--demo",
     "show the renderer's demo scene (a lit track and a button) instead\n"
     "of the game, to check a machine's graphics",
     [](OptionInput& in, CommandLine& cl) { return in.Switch(cl.demo); }},
};

// Returns a pointer into the constant table, valid for the whole run, or nullptr for an unknown
// name. The alias is tested for nullptr first because a std::string must not be compared with a
// null pointer.
const Option* FindOption(const std::string& name) {
    for (const Option& o : kOptions)
        if (name == o.name || (o.alias && name == o.alias)) return &o;
    return nullptr;
}

/// The option's lines of --help: its name in a column of kShownWidth after two blanks, then its help
/// lines, each after the first indented to the same column.
std::string OptionHelp(const Option& o) {
    constexpr size_t kIndent = 2, kShownWidth = 23;
    std::string shown = o.shown;
    // Leaves at least one blank after the name: "--seed N" (8 characters) is padded to 23, while a
    // name of 23 would take 24 and push only its first help line one column to the right.
    shown.resize(std::max(shown.size() + 1, kShownWidth), ' ');
    std::string text = std::string(kIndent, ' ') + shown;
    // Each help line gets its '\n' here, so the table's texts do not end in one. An empty help
    // text would leave the option's row without a line end.
    for (const char* line = o.help; *line;) {
        const char* end = line;
        while (*end && *end != '\n')
            ++end;
        if (line != o.help) text += std::string(kIndent + kShownWidth, ' ');
        text.append(line, end);
        text += '\n';
        // Steps over the '\n', or stays on the closing zero, which ends the outer loop.
        line = *end ? end + 1 : end;
    }
    return text;
}

} // namespace

// Case matters, and other words, "on" and "off" among them, give nullopt, as does an empty text,
// so "--fps=" is refused by Switch.
std::optional<bool> ParseOnOff(std::string_view text) {
    if (text == "1" || text == "true" || text == "yes") return true;
    if (text == "0" || text == "false" || text == "no") return false;
    return std::nullopt;
}

std::string UsageText() {
    std::string text =
        "Usage: legion-rush [options]\n"
        "\n"
        "Lead a formation of soldier stacks down the track: swipe to steer, run through gates\n"
        "to raise tiers, merge equal tiers at the table and shoot your way to the chest.\n"
        "\n"
        "Options (a value may also be joined with '=': --seed=3; a switch such as --fps may be\n"
        "given as --fps=1 or --fps=0, as the browser page's address takes it):\n";
    // Built from the table on each call, so the list cannot differ from what FindOption accepts,
    // apart from the aliases, which are not shown.
    for (const Option& o : kOptions)
        text += OptionHelp(o);
    text += "\n"
            "Controls: drag with the mouse or a finger, arrow keys or A/D, or a gamepad's left stick or\n"
            "d-pad to steer; Space, Enter or the pad's A to start and to press the highlighted button\n"
            "(Up/Down or Tab move the highlight); Escape, P or the pad's Start, B or Back to pause and\n"
            "to close a panel; F11 for full screen.\n"
            "\n"
            "Environment: LR_ASSETS_DIR=DIR plays the levels in DIR/levels instead of the installed ones.\n";
    return text;
}

// `args` must not include the program's own name, as the walk starts at index 0 and would refuse
// it as unknown. `error` is written only on failure. --help does not cut the walk short, so a
// wrong option after it still fails.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        // "--name=value": the value is joined to the option, and may then start with "--" too.
        std::string name = args[i];
        std::optional<std::string> joined;
        // Only the first '=' splits: "--input=a=b" gives the name "--input" and the value "a=b".
        // Names with one dash are not split, so "-h=1" is unknown.
        if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            // The value has to be copied out before the erase below cuts it off the name.
            joined = name.substr(eq + 1);
            name.erase(eq);
        }
        const Option* option = FindOption(name);
        if (!option) {
            error = "unknown option " + engine::Quote(name);
            return std::nullopt;
        }
        OptionInput in(args, i, name, joined, error);
        if (!option->parse(in, cl)) return std::nullopt;
        // A safeguard for rows added later: the parsers now in the table take the joined value
        // through Switch, Value or TakeJoined.
        if (joined && !in.valueTaken()) {
            error = name + " takes no value, but was given " + engine::Quote(*joined);
            return std::nullopt;
        }
    }
    // An empty name means the option was not given, which holds because File refuses empty names
    // for these three.
    if (cl.startLevel > 0 && (!cl.inputFile.empty() || !cl.importSave.empty() || !cl.exportSave.empty())) {
        error =
            "--start-level begins a new game; it does not go with --input, --import-save or --export-save, "
            "which bring or take a save of their own";
        return std::nullopt;
    }
    // --state-out does accept an empty separate argument, and together with --state-every that
    // counts as having no file.
    if (cl.stateEvery > 0 && cl.stateOut.empty()) {
        error = "--state-every needs --state-out FILE to write to";
        return std::nullopt;
    }
    return cl;
}
