#pragma once
// The --report file: one CSV row per ended level, as the level tracker closes them.
#include "platform/FileIo.h"

#include <filesystem>
#include <string>
#include <vector>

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
    std::string track = "file";        ///< "file", or the hash of a generated level's track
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

/// A generated track's hash as the report and the state dump write it: 16 hex digits.
std::string TrackHashText(uint64_t hash);
