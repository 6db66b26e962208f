#include "app/CommandLine.h"

#include "app/StartLevel.h"
#include "platform/Log.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace {

template <class T> bool ParseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

} // namespace

std::optional<bool> ParseOnOff(std::string_view text) {
    if (text == "1" || text == "true" || text == "yes") return true;
    if (text == "0" || text == "false" || text == "no") return false;
    return std::nullopt;
}

std::string UsageText() {
    return "Usage: legion-rush [options]\n"
           "\n"
           "Lead a formation of soldier stacks down the track: swipe to steer, run through gates\n"
           "to raise tiers, merge equal tiers at the table and shoot your way to the chest.\n"
           "\n"
           "Options (a value may also be joined with '=': --seed=3; a switch such as --fps may be\n"
           "given as --fps=1 or --fps=0, as the browser page's address takes it):\n"
           "  --help                 show this text and exit\n"
           "  --version              show the version and exit\n"
           "  --window WxH           window size in pixels (default: 540x960 or the size it had last\n"
           "                         time, shrunk to fit the screen)\n"
           "  --fullscreen           start in borderless fullscreen (F11 toggles)\n"
           "  --headless             run without a window or sound, as fast as the CPU allows\n"
           "  --frames N             quit after N frames, saving as on a normal quit\n"
           "  --seed N               seed of the game's random numbers (default 1)\n"
           "  --data-dir DIR         keep the save and analytics in DIR instead of the user's data folder\n"
           "  --input FILE           scripted pointer: lines '<frame> down|move|up <x> <y>' in screen\n"
           "                         pixels, origin at the bottom left; a recording made with --record\n"
           "                         also brings its seed, window size and save (in a scratch folder,\n"
           "                         so your own save is not touched) unless options say otherwise\n"
           "  --record FILE          write every pointer event of the run to FILE as an --input script,\n"
           "                         headed by the seed, window size and save it started from; replay it\n"
           "                         with --input FILE (both run on a fixed frame time of 1/60 s)\n"
           "  --fps                  show the frame-rate counter (F3 shows and hides it)\n"
           "  --autoplay[=KIND]      the bot plays: it taps, steers and presses the panels' buttons\n"
           "                         through the pointer, as a finger would (deterministic with --seed);\n"
           "                         KIND is skilled (the default: a careful player), casual (a new\n"
           "                         player: reacts late, misjudges lanes, sometimes takes the wrong\n"
           "                         gate, buys upgrades at random) or idle (taps to start, never steers)\n"
           "  --levels N             quit once N levels have ended (completed or failed), saving as\n"
           "                         on a normal quit\n"
           "  --report FILE.csv      write one CSV row per ended level to FILE.csv (level, seconds,\n"
           "                         power, attacker tier, money and diamonds, upgrades, outcome and\n"
           "                         the player: the bot's kind, or person)\n"
           "  --autoplay-skip LIST   the bot never buys these upgrades (StartTier, AddStack, FireRate,\n"
           "                         Range, Income, separated by commas), to see what one adds\n"
           "  --start-level N        begin from a new game placed at level N (1 is the first), holding\n"
           "                         the money, diamonds, upgrades and chests a careful player has\n"
           "                         there; for balance trials of one level (needs an empty --data-dir)\n"
           "  --state-out FILE       at exit, write a JSON summary of the game state to FILE\n"
           "  --state-every N        with --state-out: write the summary every N frames instead, one\n"
           "                         JSON object a line, the state at exit last\n"
           "  --screenshot FILE      write the last rendered frame as a PNG to FILE (with --frames N,\n"
           "                         the picture of frame N)\n"
           "  --export-save FILE     write the save to FILE (a new file) and exit; another computer or\n"
           "                         the browser version takes it with Import save\n"
           "  --import-save FILE     make the save in FILE (made by Export save or --export-save) the\n"
           "                         save and exit; a damaged or foreign file is refused and the save\n"
           "                         is left as it was; the one replaced is kept in the store\n"
           "  --demo                 show the renderer's demo scene (a lit track and a button) instead\n"
           "                         of the game, to check a machine's graphics\n"
           "\n"
           "Controls: drag with the mouse or a finger, arrow keys or A/D, or a gamepad's left stick or\n"
           "d-pad to steer; Space, Enter or the pad's A to start and to press the highlighted button\n"
           "(Up/Down or Tab move the highlight); Escape, P or the pad's Start, B or Back to pause and\n"
           "to close a panel; F11 for full screen.\n"
           "\n"
           "Environment: LR_ASSETS_DIR=DIR plays the levels in DIR/levels instead of the installed ones.\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        // "--name=value": the value is joined to the option, and may then start with "--" too.
        std::string a = args[i];
        std::optional<std::string> joined;
        if (const size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            joined = a.substr(eq + 1);
            a.erase(eq);
        }
        bool valueTaken = false;
        // A switch alone is on; joined, it says 1/true/yes or 0/false/no.
        bool flagRefused = false;
        auto flag = [&]() -> bool {
            valueTaken = true;
            if (!joined) return true;
            const std::optional<bool> on = ParseOnOff(*joined);
            if (!on) {
                error = a + " is on or off (" + a + "=1 or " + a + "=0), not " + engine::Quote(*joined);
                flagRefused = true;
                return false;
            }
            return *on;
        };
        auto value = [&](const char* what) -> const std::string* {
            valueTaken = true;
            if (joined) {
                if (joined->empty()) {
                    error = a + "= needs " + what + " after the '='";
                    return nullptr;
                }
                return &*joined;
            }
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = engine::Printable(a) + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            cl.help = flag();
        } else if (a == "--version") {
            cl.version = flag();
        } else if (a == "--headless") {
            cl.headless = flag();
        } else if (a == "--fullscreen") {
            cl.fullscreen = flag();
        } else if (a == "--demo") {
            cl.demo = flag();
        } else if (a == "--data-dir") {
            const std::string* v = value("a folder");
            if (!v) return std::nullopt;
            if (v->empty()) {
                // An empty folder name would quietly mean the default folder; say so instead.
                error = "--data-dir needs a folder name, not an empty text (leave the option out to use "
                        "the user's data folder)";
                return std::nullopt;
            }
            cl.dataDir = *v;
        } else if (a == "--seed") {
            const std::string* v = value("a whole number");
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, cl.seed)) {
                error = "--seed needs a whole number >= 0, not " + engine::Quote(*v);
                return std::nullopt;
            }
            cl.seedGiven = true;
        } else if (a == "--frames") {
            const std::string* v = value("a number of frames");
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, cl.frames) || cl.frames < 1) {
                error = "--frames needs a whole number >= 1, not " + engine::Quote(*v);
                return std::nullopt;
            }
        } else if (a == "--input") {
            const std::string* v = value("a file");
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--input needs a file name, not an empty text";
                return std::nullopt;
            }
            cl.inputFile = *v;
        } else if (a == "--record") {
            const std::string* v = value("a file");
            if (!v) return std::nullopt;
            cl.recordFile = *v;
        } else if (a == "--fps") {
            cl.fps = flag();
        } else if (a == "--autoplay") {
            // A named kind of player, or a switch like any other (=0 leaves the bot out).
            if (const std::optional<PlayerKind> kind = joined ? ParsePlayerKind(*joined) : std::nullopt) {
                valueTaken = true;
                cl.autoplay = true;
                cl.autoplayKind = *kind;
            } else if (joined && !ParseOnOff(*joined)) {
                error = "--autoplay is on or off (--autoplay=1 or --autoplay=0) or a kind of player "
                        "(--autoplay=skilled, casual or idle), not " +
                        engine::Quote(*joined);
                return std::nullopt;
            } else {
                cl.autoplay = flag();
                cl.autoplayKind = PlayerKind::SKILLED;
            }
        } else if (a == "--levels") {
            const std::string* v = value("a number of levels");
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, cl.levels) || cl.levels < 1) {
                error = "--levels needs a whole number >= 1, not " + engine::Quote(*v);
                return std::nullopt;
            }
        } else if (a == "--autoplay-skip") {
            const std::string* v = value("a list of upgrades");
            if (!v) return std::nullopt;
            static constexpr std::string_view kUpgrades[] = {"StartTier", "AddStack", "FireRate", "Range",
                                                             "Income"};
            for (size_t at = 0; at <= v->size();) {
                const size_t comma = std::min(v->find(',', at), v->size());
                const std::string name = v->substr(at, comma - at);
                if (std::find(std::begin(kUpgrades), std::end(kUpgrades), name) == std::end(kUpgrades)) {
                    error = "--autoplay-skip takes upgrades separated by commas (StartTier, AddStack, "
                            "FireRate, Range, Income), not " +
                            engine::Quote(name);
                    return std::nullopt;
                }
                cl.autoplaySkip.push_back(name);
                at = comma + 1;
            }
        } else if (a == "--start-level") {
            const std::string* v = value("a level number");
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, cl.startLevel) || cl.startLevel < 1 || cl.startLevel > kMaxStartLevel) {
                error = "--start-level needs a level number from 1 to " + std::to_string(kMaxStartLevel) +
                        ", not " + engine::Quote(*v);
                return std::nullopt;
            }
        } else if (a == "--state-every") {
            const std::string* v = value("a number of frames");
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, cl.stateEvery) || cl.stateEvery < 1) {
                error = "--state-every needs a whole number >= 1, not " + engine::Quote(*v);
                return std::nullopt;
            }
        } else if (a == "--report") {
            const std::string* v = value("a file");
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--report needs a file name, not an empty text";
                return std::nullopt;
            }
            cl.reportFile = *v;
        } else if (a == "--export-save" || a == "--import-save") {
            const std::string* v = value("a file");
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = a + " needs a file name, not an empty text";
                return std::nullopt;
            }
            (a == "--export-save" ? cl.exportSave : cl.importSave) = *v;
        } else if (a == "--state-out") {
            const std::string* v = value("a file");
            if (!v) return std::nullopt;
            cl.stateOut = *v;
        } else if (a == "--screenshot") {
            const std::string* v = value("a file");
            if (!v) return std::nullopt;
            cl.screenshot = *v;
        } else if (a == "--window") {
            const std::string* v = value("a size like 540x960");
            if (!v) return std::nullopt;
            const size_t x = v->find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !ParseNumber(v->substr(0, x), w) ||
                !ParseNumber(v->substr(x + 1), h) || w < 160 || h < 160 || w > 16384 || h > 16384) {
                error = "--window needs a size like 540x960 (each side 160 to 16384 pixels), not " +
                        engine::Quote(*v);
                return std::nullopt;
            }
            cl.windowWidth = w;
            cl.windowHeight = h;
            cl.windowGiven = true;
        } else {
            error = "unknown option " + engine::Quote(a);
            return std::nullopt;
        }
        if (flagRefused) return std::nullopt;
        if (joined && !valueTaken) {
            error = a + " takes no value, but was given " + engine::Quote(*joined);
            return std::nullopt;
        }
    }
    if (cl.startLevel > 0 && (!cl.inputFile.empty() || !cl.importSave.empty() || !cl.exportSave.empty())) {
        error =
            "--start-level begins a new game; it does not go with --input, --import-save or --export-save, "
            "which bring or take a save of their own";
        return std::nullopt;
    }
    if (cl.stateEvery > 0 && cl.stateOut.empty()) {
        error = "--state-every needs --state-out FILE to write to";
        return std::nullopt;
    }
    return cl;
}
