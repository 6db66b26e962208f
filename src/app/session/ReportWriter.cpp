/*
 * Writes the report as CSV text, one row at a time. Open checks the path and writes the column
 * names, Write appends a row made by Row, and Close tells whether the file is complete. A failed
 * write stops further rows but not the run.
 */
#include "app/session/ReportWriter.h"

#include "platform/Log.h"

#include <cstdio>
#include <sstream>

namespace {

std::string Whole(float v) {
    char text[32];
    // A stream's default format would turn 1234567 into 1.23457e+06; this keeps all the digits and
    // rounds to a whole number.
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(v));
    return text;
}

} // namespace

std::string TrackHashText(uint64_t hash) {
    char text[24];
    // Leading zeros are kept, so 0x1f gives 000000000000001f.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

bool ReportWriter::Open(const std::filesystem::path& file, std::string& error) {
    // With an error code the check does not throw; a path that cannot be examined goes on to the
    // open below, which reports the failure.
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        error = "the report " + engine::Quote(file.string()) + " is a folder; give a file name such as " +
                engine::Quote((file / "report.csv").string());
        return false;
    }
    path_ = file.string();
    if (!out_.Open(file) || !out_.Write(Header() + '\n')) {
        error = "cannot write the report " + engine::Quote(path_) + ": " + out_.error();
        return false;
    }
    return true;
}

bool ReportWriter::Close(std::string& error) {
    if (path_.empty()) return true;
    if (!out_.Close()) {
        error = "the report " + engine::Quote(path_) + " is incomplete: " + out_.error();
        return false;
    }
    return true;
}

std::string ReportWriter::Header() {
    // The names must stay in the order in which Row writes its values.
    return "level,template,seconds,power,attackerTier,moneyEarned,moneySpent,diamondsEarned,diamondsSpent,"
           "upgrades,outcome,player,track";
}

std::string ReportWriter::Row(const LevelRecord& r) {
    std::ostringstream row;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", static_cast<double>(r.seconds));
    std::string upgrades;
    // Joined with ';' because a comma would start a new column; with no upgrades the field stays
    // empty. Texts go in unquoted, so they must hold no comma or line break.
    for (const std::string& u : r.upgrades)
        upgrades += (upgrades.empty() ? "" : ";") + u;
    row << r.shownLevel << ',' << r.templateId << ',' << seconds << ',' << r.tablePower << ','
        << r.attackerTier << ',' << Whole(r.moneyEarned) << ',' << Whole(r.moneySpent) << ','
        << r.diamondsEarned << ',' << r.diamondsSpent << ',' << upgrades << ',' << r.outcome << ','
        << r.player << ',' << r.track;
    return row.str();
}

void ReportWriter::Write(const LevelRecord& r) {
    // After a failed write later rows are dropped without a message, and Close still returns the
    // error.
    if (!out_.isOpen() || !out_.error().empty()) return;
    // Written at once: a killed run keeps its rows.
    if (!out_.Write(Row(r) + '\n'))
        std::fprintf(stderr, "legion-rush: cannot write to the report %s any more: %s\n",
                     engine::Quote(path_).c_str(), out_.error().c_str());
}
