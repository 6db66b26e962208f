#pragma once
// The options of the legion-rush executable.
#include "app/bot/AutoplayKind.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool fullscreen = false;
    bool demo = false; ///< the renderer's demo scene instead of the game
    std::string dataDir;
    uint64_t seed = 1;
    bool seedGiven = false;
    int64_t frames = -1; ///< -1: run until quit
    std::string inputFile;
    std::string stateOut;
    std::string frameTimes; ///< --frame-times: each frame's real time and phase, a line a frame
    /// With stateOut: a summary line every this many frames; 0 writes only the state at exit.
    int stateEvery = 0;
    std::string screenshot;
    int windowWidth = 540;
    int windowHeight = 960;
    bool windowGiven = false; ///< --window was given: it wins over the remembered size
    std::string recordFile;   ///< --record: write the run's pointer events (an --input script) here
    bool fps = false;         ///< --fps: show the frame-rate counter from the start
    bool autoplay = false;    ///< --autoplay: the bot plays, through the same pointer as a finger
    int64_t levels = -1;      ///< --levels N: quit once N levels have ended; -1: no limit
    std::string reportFile;   ///< --report: one CSV row per ended level
    std::string exportSave;   ///< --export-save: write the save to this file and exit
    std::string importSave;   ///< --import-save: make this file's save the save and exit
    /// --autoplay=casual or =idle: which kind of player the bot is (with `autoplay`)
    PlayerKind autoplayKind = PlayerKind::SKILLED;
    /// --start-level N: begin from a new game placed at level N (counted from 1); 0 leaves the save
    int startLevel = 0;
    /// --autoplay-skip LIST: upgrades the bot never buys (report names, such as FireRate)
    std::vector<std::string> autoplaySkip;
};

/// Parses argv[1..]; an option's value follows it ("--seed 3") or is joined to it ("--seed=3"). On a
/// bad option or value returns nullopt with a message for the user in `error`.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

/// A switch's joined value, on the command line and in the page's address: 1, true, yes or 0, false,
/// no; nullopt for anything else.
std::optional<bool> ParseOnOff(std::string_view text);

/// The --help text.
std::string UsageText();
