/*
 * The tests feed word lists to ParseCommandLine and short texts to ParsePointerScript, then check
 * either the fields and events that come back or the refusal message. A refused input gives a
 * false result and fills the error string, and the checks look for a fragment of that message, so
 * the rest of its wording can change freely. The Printable tests cover the escaping that keeps odd
 * bytes out of such messages, and the last test holds the help text against the parser.
 */
#include "app/CommandLine.h"
#include "platform/HeadlessBackend.h"
#include "platform/Log.h"

#include <gtest/gtest.h>
#include <sstream>

TEST(CommandLine, ReadsEveryOption) {
    std::string error;
    // Values stand here as separate words after their options, mixed with switches that take none,
    // so an option that consumed one word too many or too few would upset its neighbours.
    auto cl = ParseCommandLine(
        {"--headless",   "--frames", "120",      "--seed",   "7",        "--data-dir", "D",
         "--state-out",  "S",        "--input",  "I",        "--window", "800x600",    "--fullscreen",
         "--screenshot", "P.png",    "--demo",   "--record", "R.txt",    "--fps",      "--autoplay",
         "--levels",     "12",       "--report", "r.csv"},
        error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->headless);
    EXPECT_EQ(cl->frames, 120);
    EXPECT_EQ(cl->seed, 7u);
    EXPECT_EQ(cl->dataDir, "D");
    EXPECT_EQ(cl->stateOut, "S");
    EXPECT_EQ(cl->inputFile, "I");
    EXPECT_EQ(cl->windowWidth, 800);
    EXPECT_EQ(cl->windowHeight, 600);
    EXPECT_TRUE(cl->fullscreen);
    EXPECT_EQ(cl->screenshot, "P.png");
    EXPECT_TRUE(cl->demo);
    EXPECT_EQ(cl->recordFile, "R.txt");
    EXPECT_TRUE(cl->fps);
    EXPECT_TRUE(cl->windowGiven);
    EXPECT_TRUE(cl->autoplay);
    EXPECT_EQ(cl->levels, 12);
    EXPECT_EQ(cl->reportFile, "r.csv");
    // Zero means that no start level was asked for. It cannot be mistaken for a given one, since
    // the option accepts 1 to 100000.
    EXPECT_EQ(cl->startLevel, 0);
    // Parsed apart from the long list because that one has --input, which --start-level refuses to
    // go with.
    cl = ParseCommandLine({"--headless", "--autoplay=idle", "--start-level", "7", "--levels", "1"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->startLevel, 7);
    cl = ParseCommandLine({"--autoplay", "--autoplay-skip", "AddStack,Income"}, error);
    ASSERT_TRUE(cl) << error;
    // The comma list is split into names that keep their order.
    EXPECT_EQ(cl->autoplaySkip, (std::vector<std::string>{"AddStack", "Income"}));
    cl = ParseCommandLine({"--input", "R.txt", "--window", "540x960", "--frame-times", "F.txt"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->frameTimes, "F.txt");
}

TEST(CommandLine, BadOptionsAndValuesAreRefusedWithAMessageNamingThem) {
    // Each row pairs arguments with a part of the message they must produce. A separate word that
    // is itself an option is not taken as a value, so --data-dir followed by --headless counts as
    // missing its folder. A size can be well formed and still refused: 10x10 gets the same message
    // as a word that is no size. The last two rows hold options that are fine alone but not
    // together.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--frames"}, "--frames needs"},
        {{"--frames", "0"}, "--frames needs a whole number >= 1, not '0'"},
        {{"--frames", "12x"}, "not '12x'"},
        {{"--seed", "-1"}, "--seed needs a whole number >= 0"},
        {{"--window", "big"}, "--window needs a size like 540x960"},
        {{"--window", "10x10"}, "--window needs a size like 540x960"},
        {{"--data-dir", "--headless"}, "--data-dir needs a folder"},
        {{"--record"}, "--record needs a file"},
        {{"--levels", "0"}, "--levels needs a whole number >= 1, not '0'"},
        {{"--levels", "two"}, "--levels needs a whole number >= 1, not 'two'"},
        {{"--report"}, "--report needs a file"},
        {{"--report", ""}, "--report needs a file name, not an empty text"},
        {{"--autoplay=2"},
         "--autoplay is on or off (--autoplay=1 or --autoplay=0) or a kind of player "
         "(--autoplay=skilled, casual or idle), not '2'"},
        {{"--autoplay=lazy"}, "or a kind of player (--autoplay=skilled, casual or idle), not 'lazy'"},
        {{"--autoplay-skip", "FireRate,Speed"},
         "--autoplay-skip takes upgrades separated by commas (StartTier, AddStack, FireRate, Range, Income), "
         "not 'Speed'"},
        {{"--autoplay-skip", "Range,"}, "not ''"},
        {{"--start-level", "0"}, "--start-level needs a level number from 1 to 100000, not '0'"},
        {{"--start-level", "100001"}, "--start-level needs a level number from 1 to 100000, not '100001'"},
        {{"--start-level", "-3"}, "--start-level needs a level number from 1 to 100000, not '-3'"},
        {{"--start-level=2.5"}, "not '2.5'"},
        {{"--start-level"}, "--start-level needs a level number"},
        {{"--start-level", "4", "--input", "I"},
         "--start-level begins a new game; it does not go with --input"},
        {{"--import-save", "S", "--start-level", "4"}, "it does not go with --input, --import-save"},
    };
    for (const auto& [args, expected] : cases) {
        // A fresh string for each row, so a message left by the row before cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(ParseCommandLine(args, error)) << args[0];
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

TEST(PointerScript, ParsesEventsInFrameOrderAndNamesTheBadLine) {
    std::vector<engine::ScriptedPointerEvent> events;
    std::string error;
    // The lines name frames 10, 12, 11 and 14, and the events must come back as 10, 11, 12, 14.
    // The comment and the blank line give no event.
    ASSERT_TRUE(engine::ParsePointerScript(
        "# a swipe\n10 down 270 300\n12 move 400 300\n\n11 move 300 300\n14 up 400 300\n", events, error))
        << error;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].frame, 10u);
    EXPECT_EQ(events[1].frame, 11u);
    EXPECT_EQ(events[3].event.kind, engine::PointerEvent::Kind::UP);
    EXPECT_EQ(events[3].event.position, glm::vec2(400, 300));

    // Lines are counted from 1, and the first script has a good line before the bad one to show
    // that the count moves on.
    const std::pair<const char*, const char*> bad[] = {
        {"1 down 2 3\nx down 1 1\n", "line 2: the frame number 'x'"},
        {"1 press 2 3\n", "line 1: expected down, move or up"},
        {"1 down 2\n", "line 1: expected two pixel coordinates"},
        {"1 down 2 3 4\n", "line 1: unexpected '4'"},
    };
    for (auto [text, expected] : bad) {
        events.clear();
        EXPECT_FALSE(engine::ParsePointerScript(text, events, error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

TEST(CommandLine, EmptyNamesAndOddBytesAreRefusedSafely) {
    // Bytes that are not printable text appear in the message as \x and two hex digits, so an
    // argument cannot send control codes to the terminal. The length 5 is spelled out for the
    // string with a zero byte, which would otherwise end at "--x".
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--data-dir", ""}, "--data-dir needs a folder name, not an empty text"},
        {{"--input", ""}, "--input needs a file name"},
        {{"--export-save="}, "--export-save= needs a file after the '='"},
        {{"--import-save", ""}, "--import-save needs a file name"},
        {{"--\x1b[2J"}, "unknown option '--\\x1b[2J'"},
        {{std::string("--x\0y", 5)}, "unknown option '--x\\x00y'"},
        {{"--frames", "\xff"}, "not '\\xff'"},
    };
    for (const auto& [args, expected] : cases) {
        std::string error;
        EXPECT_FALSE(ParseCommandLine(args, error)) << args[0];
        EXPECT_NE(error.find(expected), std::string::npos) << error;
        // The cast matters where char is signed: a byte of 0x80 or more would be negative there
        // and fail the comparison. The limit of 0x20 also keeps line breaks out, so a message
        // stays on one line.
        for (char c : error)
            EXPECT_GE(static_cast<unsigned char>(c), 0x20) << error;
    }
}

TEST(Printable, KeepsTextAndUtf8AndEscapesTheRest) {
    // Well-formed UTF-8 passes through unchanged. In the broken row, c3 lacks its second byte, so
    // it alone is escaped and the bracket after it survives; ed a0 80 encodes a surrogate and f4
    // 90 80 80 lies beyond the last code point, 10FFFF, so all their bytes are escaped. A
    // backslash is doubled, which keeps a typed "\x00" distinct from an escaped zero byte.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"level0.json", "level0.json"},
        {"Stück ✓", "Stück ✓"},
        {"a\x1b[31mred", "a\\x1b[31mred"},
        {std::string("cut\0here", 8), "cut\\x00here"},
        {"\xc3\x28 \xed\xa0\x80 \xf4\x90\x80\x80", "\\xc3( \\xed\\xa0\\x80 \\xf4\\x90\\x80\\x80"},
        {"back\\slash", "back\\\\slash"},
        {"two\nlines", "two\\x0alines"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(engine::Printable(in), out);
    // With the second argument true, line breaks and tabs stay as they are, for text meant to span
    // lines.
    EXPECT_EQ(engine::Printable("two\nlines\t!", true), "two\nlines\t!");
}

TEST(CommandLine, ValuesMayBeJoinedWithAnEqualsSign) {
    std::string error;
    // A joined value is taken as it stands, even when it begins with two dashes; as a separate
    // word the same text would be read as the next option.
    auto cl =
        ParseCommandLine({"--seed=3", "--window=400x700", "--data-dir=--odd folder", "--frames", "9"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->seed, 3u);
    EXPECT_EQ(cl->windowWidth, 400);
    EXPECT_TRUE(cl->windowGiven);
    EXPECT_EQ(cl->dataDir, "--odd folder");
    EXPECT_EQ(cl->frames, 9);

    // An empty joined value is told apart from a wrong one: "--seed=" asks for a number after the
    // '=', while "--seed=x" quotes the x. For an unknown option only the name is reported, without
    // its value.
    const std::pair<std::vector<std::string>, const char*> bad[] = {
        {{"--headless=on"}, "--headless is on or off (--headless=1 or --headless=0), not 'on'"},
        {{"--fullscreen=\x1c"}, "--fullscreen is on or off (--fullscreen=1 or --fullscreen=0), not '\\x1c'"},
        {{"--fps="}, "--fps is on or off"},
        {{"--seed="}, "--seed= needs a whole number after the '='"},
        {{"--seed=x"}, "--seed needs a whole number >= 0, not 'x'"},
        {{"--nope=1"}, "unknown option '--nope'"},
    };
    for (const auto& [args, expected] : bad) {
        EXPECT_FALSE(ParseCommandLine(args, error)) << args[0];
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

TEST(PointerScript, KeyLinesPressAndReleaseButtons) {
    std::vector<engine::ScriptedPointerEvent> events;
    std::string error;
    // Key lines are sorted by frame along with the rest, so the pause press written last, at frame
    // 7, lands between the two lines for the right button.
    ASSERT_TRUE(
        engine::ParsePointerScript("5 key right down\n9 key right up\n7 key pause down\n", events, error))
        << error;
    ASSERT_EQ(events.size(), 3u);
    // The button part is optional, as pointer events have none, so it is checked before the lines
    // below dereference it.
    ASSERT_TRUE(events[0].button && events[1].button && events[2].button);
    EXPECT_EQ(events[0].button->button, engine::InputButton::RIGHT);
    EXPECT_TRUE(events[0].button->down);
    EXPECT_EQ(events[1].button->button, engine::InputButton::PAUSE);
    EXPECT_FALSE(events[2].button->down);
    // An unknown button, a missing state, a surplus word and an unknown state all get the same
    // message, which spells out the expected form.
    for (const char* text :
         {"1 key jump down\n", "1 key left\n", "1 key left down now\n", "1 key left sideways\n"}) {
        events.clear();
        EXPECT_FALSE(engine::ParsePointerScript(text, events, error)) << text;
        EXPECT_NE(error.find("line 1: expected 'key <left|right|"), std::string::npos) << error;
    }
}

TEST(CommandLine, EverySwitchTakesTheOnOffFormThePageUses) {
    // Each switch, read through the field it sets, so a switch that ignores its value shows.
    struct Switch {
        const char* name;
        // A pointer to the member lets one loop read a different field for each switch.
        bool CommandLine::*field;
    };
    const Switch switches[] = {
        {"--help", &CommandLine::help},         {"--version", &CommandLine::version},
        {"--headless", &CommandLine::headless}, {"--fullscreen", &CommandLine::fullscreen},
        {"--demo", &CommandLine::demo},         {"--fps", &CommandLine::fps},
        {"--autoplay", &CommandLine::autoplay},
    };
    // The false forms catch a switch that looks only at its name, since that would come out true
    // for "=0".
    const std::pair<const char*, bool> forms[] = {
        {"", true},    {"=1", true},      {"=true", true}, {"=yes", true},
        {"=0", false}, {"=false", false}, {"=no", false},
    };
    // Seven switches in seven forms, each parsed alone so that no other option can influence the
    // field.
    for (const Switch& sw : switches) {
        for (const auto& [form, on] : forms) {
            std::string error;
            const std::string arg = std::string(sw.name) + form;
            const auto cl = ParseCommandLine({arg}, error);
            ASSERT_TRUE(cl) << arg << ": " << error;
            // The member access in sw.field binds tighter than the .* operator, so the pointer is
            // fetched first and then applied to the parsed result.
            EXPECT_EQ((*cl).*sw.field, on) << arg;
        }
        // The last one wins, as for any option: a script's default can be turned off after it.
        std::string error;
        const auto cl = ParseCommandLine({sw.name, std::string(sw.name) + "=0"}, error);
        ASSERT_TRUE(cl) << error;
        EXPECT_FALSE((*cl).*sw.field) << sw.name;
    }
    // Joined values only: a separate word after a switch is not its value.
    std::string error;
    // The loose "0" is left over as an argument of its own, and that makes the whole line fail.
    EXPECT_FALSE(ParseCommandLine({"--fps", "0"}, error));
}

TEST(CommandLine, SaveFilesAreTakenForExportAndImport) {
    std::string error;
    // Both options may be given in one call, and the two ways of writing a value can be mixed.
    auto cl = ParseCommandLine({"--export-save", "e.json", "--import-save=i.json"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->exportSave, "e.json");
    EXPECT_EQ(cl->importSave, "i.json");
}

TEST(CommandLine, AutoplayNamesTheKindOfPlayerAndItsSwitchFormsKeepTheSkilledOne) {
    struct Case {
        std::vector<std::string> args;
        bool autoplay;
        PlayerKind kind;
    };
    // The row without arguments pins the defaults: autoplay off, kind skilled. A plain switch or
    // an off form also puts the kind back to skilled, so "--autoplay=casual" followed by
    // "--autoplay=0" leaves no trace of casual.
    const Case cases[] = {
        {{"--autoplay"}, true, PlayerKind::SKILLED},
        {{"--autoplay=1"}, true, PlayerKind::SKILLED},
        {{"--autoplay=skilled"}, true, PlayerKind::SKILLED},
        {{"--autoplay=casual"}, true, PlayerKind::CASUAL},
        {{"--autoplay=idle"}, true, PlayerKind::IDLE},
        {{"--autoplay=0"}, false, PlayerKind::SKILLED},
        {{}, false, PlayerKind::SKILLED},
        // The last one wins: a kind after another, a plain switch after a kind, off after a kind.
        {{"--autoplay=casual", "--autoplay=idle"}, true, PlayerKind::IDLE},
        {{"--autoplay=idle", "--autoplay"}, true, PlayerKind::SKILLED},
        {{"--autoplay=casual", "--autoplay=0"}, false, PlayerKind::SKILLED},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto cl = ParseCommandLine(c.args, error);
        const std::string shown = c.args.empty() ? "(none)" : c.args.back();
        ASSERT_TRUE(cl) << shown << ": " << error;
        EXPECT_EQ(cl->autoplay, c.autoplay) << shown;
        EXPECT_EQ(cl->autoplayKind, c.kind) << shown;
    }
    // A kind is joined, never a separate word.
    std::string error;
    EXPECT_FALSE(ParseCommandLine({"--autoplay", "casual"}, error));
    EXPECT_NE(error.find("unknown option 'casual'"), std::string::npos) << error;
}

TEST(CommandLine, EveryOptionTheHelpShowsIsReadAndItsTextKeepsTheManualPagesColumns) {
    // The manual page is made from --help by its layout: "  --name ARG" with the text at column 25,
    // continued by lines indented to that column. Each option shown must be one the parser takes.
    constexpr size_t kTextColumn = 25;
    std::istringstream help(UsageText());
    // Reading starts after the line that begins with "Options" and ends at the first empty line
    // after it. Lines in between that are not indented by two spaces are passed over.
    std::string line;
    bool inOptions = false;
    int options = 0;
    while (std::getline(help, line)) {
        if (line.rfind("Options", 0) == 0) {
            inOptions = true;
            continue;
        }
        if (!inOptions || line.rfind("  ", 0) != 0) {
            if (inOptions && line.empty()) break;
            continue;
        }
        // This must stop the test when it fails, because the next checks index the line at that
        // column.
        ASSERT_GT(line.size(), kTextColumn) << line;
        EXPECT_NE(line[kTextColumn], ' ') << "the text starts at column " << kTextColumn << ": " << line;
        EXPECT_EQ(line[kTextColumn - 1], ' ') << line;
        // A line without a leading option name is a continuation, so everything before the text
        // column has to be blank.
        if (line.rfind("  --", 0) != 0) {
            EXPECT_EQ(line.find_first_not_of(' '), kTextColumn) << "a continued line: " << line;
            continue;
        }
        ++options;
        // The name runs from the third character to the first space or opening bracket: in "
        // --seed N" the space is at 8, so six characters are taken, giving "--seed".
        std::string name = line.substr(2, line.find_first_of(" [", 2) - 2);
        std::string error;
        // The value 0 is joined on so that options and switches can be tried alike. The result is
        // ignored because some options rightly refuse it, as --levels does; only "unknown option"
        // would mean that the help shows something the parser does not take.
        ParseCommandLine({name + "=0"}, error);
        EXPECT_EQ(error.find("unknown option"), std::string::npos) << name << ": " << error;
    }
    // A lower bound guards the loop itself: if the heading changed and no line were examined, the
    // checks above would pass without testing anything.
    EXPECT_GE(options, 20);
}
