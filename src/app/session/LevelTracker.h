#pragma once
// Watches the game from outside, frame by frame, and tells when a level has ended and how it went:
// the rows of --report and the count that --levels stops on. It only reads the scene and the save.
#include "app/HudLookup.h"
#include "platform/FileIo.h"
#include "platform/Ref.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class App;
}
class Level;

/// One ended level, as a row of the report.
struct LevelRecord {
    int shownLevel = 0;    ///< the number on the level label (realLevel + 1 when it loaded)
    int templateId = -1;   ///< the level file it was built from (levelN.json)
    float seconds = 0.0f;  ///< game seconds from the start of the run (the tap) to its end
    int tablePower = 0;    ///< the formation's power as it reached the merge table
    int attackerTier = -1; ///< -1: no attacker (the formation reached the table empty)
    float moneyEarned = 0.0f, moneySpent = 0.0f;
    int diamondsEarned = 0, diamondsSpent = 0;
    std::vector<std::string> upgrades; ///< in the order they were bought
    std::string outcome;               ///< completed, failed, block, chest or refused
    std::string player;                ///< the bot's kind (skilled, casual, idle), or person
};

/// The report file: a header row, then one row per level, each flushed so a killed run keeps them.
class ReportWriter {
public:
    /// Creates or replaces `file`; false with a message naming it when it is a folder or cannot be
    /// written.
    bool Open(const std::filesystem::path& file, std::string& error);
    bool isOpen() const { return out_.isOpen(); }
    /// Writes a row; a failing write is reported once on stderr and the run goes on.
    void Write(const LevelRecord& r);
    /// Ends the file; false with the reason in `error` when this or any earlier write failed, so
    /// that a run whose report is incomplete does not end as if all were well.
    bool Close(std::string& error);
    static std::string Header();
    static std::string Row(const LevelRecord& r);

private:
    engine::OutputFile out_;
    std::string path_;
};

class LevelTracker {
public:
    /// Looks at the game as the previous frame left it; call once per frame.
    void Observe(engine::App& app);
    /// Levels that have ended (completed or failed) so far; a level the game refused to play counts
    /// as one that failed.
    int endedLevels() const { return ended_; }
    /// Levels the game refused to play (their files could not be played to an end) so far.
    int refusedLevels() const { return refused_; }
    /// True when the last level to end was refused: there is no end panel to wait for.
    bool lastEndedWasRefused() const { return lastRefused_; }
    /// Game seconds since the last level ended; negative while the current level runs.
    float SecondsSinceEnd(engine::App& app) const;
    /// A level that has ended and whose row is still open (purchases on its panel count in it).
    /// Rows close when the next level loads or at Finish.
    void SetSink(ReportWriter* sink) { sink_ = sink; }
    /// Who plays, as the rows name it: the bot's kind or "person" (the default).
    void SetPlayer(std::string player) { player_ = std::move(player); }
    /// Closes the open row, if any (at the end of the run).
    void Finish();
    /// Rows the tracker keeps in memory: the report file has them all, and a run of thousands of
    /// levels must not grow by a row a level.
    static constexpr size_t kKeptRows = 32;
    /// The last rows closed, oldest first, at most kKeptRows of them (for tests).
    const std::vector<LevelRecord>& closed() const { return closed_; }

private:
    void StartLevel(engine::App& app);
    void Close();
    /// Writes the rows of loads refused since the last look (each an ended, failed level).
    void NoteRefusals(engine::App& app);

    engine::Ref<Level> level_;
    std::optional<LevelRecord> current_;
    bool ended_current_ = false;
    bool sawTable_ = false;
    float runStart_ = -1.0f, endTime_ = -1.0f;
    float money_ = 0.0f;
    int diamonds_ = 0;
    int tierSteps_ = 0, rate_ = 0, range_ = 0, income_ = 0;
    size_t rosterBeforeRun_ = 0;
    int ended_ = 0;
    int refused_ = 0;
    int refusalsSeen_ = 0; ///< the loader's count of refused loads at the last look
    bool lastRefused_ = false;
    ReportWriter* sink_ = nullptr;
    std::string player_ = "person";
    std::vector<LevelRecord> closed_;
    HudLookup hud_; // the end panels, asked every frame
};
