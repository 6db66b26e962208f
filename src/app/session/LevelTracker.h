#pragma once
// Watches the game from outside, frame by frame, and tells when a level has ended and how it went:
// the rows of --report and the count that --levels stops on. It only reads the scene and the save.
#include "app/HudLookup.h"
#include "app/session/ReportWriter.h"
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
