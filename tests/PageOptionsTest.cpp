/*
 * Checks how a web page's query string is turned into command-line arguments, and that the parser
 * then accepts them. A query goes through OptionsFromPageQuery, which splits it into args to pass
 * on and refused messages to show. Both table tests compare these two lists, then hand args to
 * ParseCommandLine to see the settings the game would get. The first test covers what is accepted,
 * the second what is refused and that a refusal leaves its neighbours alone.
 */
#include "app/PageOptions.h"
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// The loop variable is unsigned because plain char may be signed: a UTF-8 byte such as 0xc3 would
// then be negative, fall below 0x20 and be taken for a control byte.
bool HasControlByte(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

} // namespace

TEST(PageOptions, ListedOptionsBecomeJoinedArgumentsForTheCommandLineParser) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"", {}},
        {"?", {}},
        {"?seed=3&fps", {"--seed=3", "--fps"}},
        {"?autoplay&seed=3&levels=1", {"--autoplay", "--seed=3", "--levels=1"}},
        {"seed=3", {"--seed=3"}},                     // without the '?'
        {"?&&seed=4&", {"--seed=4"}},                 // empty parts are skipped
        {"?seed=%34%32", {"--seed=42"}},              // percent-decoded
        {"?fps=1", {"--fps"}},                        // a flag may say it is on
        {"?fps=true", {"--fps"}},                     //
        {"?fps=0&fps=false&fps=no", {}},              // or off, which leaves it out
        {"?seed=1&seed=9", {"--seed=1", "--seed=9"}}, // the parser lets the last one win
        {"?autoplay=casual&autoplay=idle&autoplay=skilled",
         {"--autoplay=casual", "--autoplay=idle", "--autoplay=skilled"}}, // the bot's kinds
        {"?autoplay=1", {"--autoplay"}},
        {"?autoplay=0", {}},
    };
    for (const auto& [query, expected] : cases) {
        const PageOptions o = OptionsFromPageQuery(query);
        EXPECT_EQ(o.args, expected) << query;
        // Switching a flag off is no mistake, so "?fps=0" must give neither an argument nor a
        // message.
        EXPECT_TRUE(o.refused.empty()) << query << ": " << (o.refused.empty() ? "" : o.refused[0]);
    }
    std::string error;
    // Repeated options stay repeated in args; only the parser settles them, here seed 1 and then
    // 9, giving 9.
    const auto cl = ParseCommandLine(OptionsFromPageQuery("?seed=1&fps&seed=9").args, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->seed, 9u);
    const auto bot = ParseCommandLine(OptionsFromPageQuery("?autoplay&levels=2").args, error);
    ASSERT_TRUE(bot) << error;
    EXPECT_TRUE(bot->autoplay);
    EXPECT_EQ(bot->levels, 2);
    // A bare autoplay names no kind of player, and the parser then picks SKILLED.
    EXPECT_EQ(bot->autoplayKind, PlayerKind::SKILLED);
    const auto casual = ParseCommandLine(OptionsFromPageQuery("?autoplay=casual&seed=4").args, error);
    ASSERT_TRUE(casual) << error;
    EXPECT_TRUE(casual->autoplay);
    EXPECT_EQ(casual->autoplayKind, PlayerKind::CASUAL);
    EXPECT_TRUE(cl->seedGiven);
    EXPECT_TRUE(cl->fps);
}

TEST(PageOptions, AnythingElseIsRefusedWithAPrintableMessageAndTheRestKept) {
    // Each query carries one bad part between two good ones.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"data-dir=/tmp/x", "'data-dir' is not one the page takes (autoplay, levels, seed, fps)"},
        {"input=/etc/passwd", "'input' is not one the page takes"},
        {"state-out=/tmp/s.json", "'state-out' is not one the page takes"},
        {"screenshot=a.png", "'screenshot' is not one the page takes"},
        {"record=r.txt", "'record' is not one the page takes"},
        {"report=run.csv", "'report' is not one the page takes"},
        {"levels=0", "--levels needs a whole number >= 1, not '0'"},
        {"autoplay=2",
         "'autoplay' is on or off (1 or 0) or a kind of player (skilled, casual or idle), not '2'"},
        {"autoplay=Casual", "not 'Casual'"},
        {"fps=casual", "'fps' is on or off (1 or 0), not 'casual'"},
        {"headless", "'headless' is not one the page takes"},
        {"--data-dir=/tmp", "'--data-dir' is not one the page takes"},
        {"Seed=3", "'Seed' is not one the page takes"},
        {"seed=--data-dir=/tmp", "--seed needs a whole number >= 0, not '--data-dir=/tmp'"},
        {"seed=abc", "not 'abc'"},
        {"seed", "--seed= needs a whole number"},
        {"seed=3%zz", "broken %-escape"},
        {"seed=%4", "broken %-escape"},
        {"fps=maybe", "'fps' is on or off (1 or 0), not 'maybe'"},
        {"%1b%5b2J=1", "'\\x1b[2J' is not one the page takes"},
        {"seed=1%0a2", "not '1\\x0a2'"},
    };
    for (const auto& [bad, expected] : cases) {
        // For "levels=0" the query is "?fps&levels=0&seed=5", so the good parts show that reading
        // goes on after a refusal.
        const PageOptions o = OptionsFromPageQuery("?fps&" + bad + "&seed=5");
        EXPECT_EQ(o.args, (std::vector<std::string>{"--fps", "--seed=5"})) << bad;
        // Fatal on a mismatch, because the checks below index refused[0].
        ASSERT_EQ(o.refused.size(), 1u) << bad;
        // A substring search, so a case may give just the telling part of its message.
        EXPECT_NE(o.refused[0].find(expected), std::string::npos) << o.refused[0];
        EXPECT_NE(o.refused[0].find("ignored"), std::string::npos) << o.refused[0];
        // "%1b" decodes to a real escape byte; the message must spell it as the four characters
        // \x1b.
        EXPECT_FALSE(HasControlByte(o.refused[0])) << bad;
    }
    // Whatever the address says, the game it starts reads and writes no file it names.
    std::string error;
    // Each part here is refused, even seed, whose value is no whole number, so the parser gets an
    // empty list and succeeds with its defaults.
    const auto cl = ParseCommandLine(
        OptionsFromPageQuery(
            "?data-dir=/x&input=/y&state-out=/z&screenshot=/w&record=/v&report=/u&seed=--input=/y")
            .args,
        error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->dataDir, "");
    EXPECT_EQ(cl->inputFile, "");
    EXPECT_EQ(cl->stateOut, "");
    EXPECT_EQ(cl->screenshot, "");
    EXPECT_EQ(cl->recordFile, "");
    EXPECT_EQ(cl->reportFile, "");
    // Shows that the refused seed was dropped rather than passed on with some fallback value.
    EXPECT_FALSE(cl->seedGiven);
}
