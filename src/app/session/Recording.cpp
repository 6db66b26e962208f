/*
 * Turns a run's pointer input into a text script and reads back the settings written at its top.
 * FormatRecordingHeader and ParseRecordingHeader are two halves of one format, so a key or its
 * spelling has to change in both. RecordingBackend writes the header in Open, adds the queued
 * events frame by frame in PumpEvents, and tells in Close whether everything reached the file.
 */
#include "app/session/Recording.h"

#include "platform/Json.h"
#include "platform/Log.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

constexpr const char* kFirstLine = "# legion-rush recording 1";

const char* KindWord(engine::PointerEvent::Kind k) {
    switch (k) {
    case engine::PointerEvent::Kind::DOWN:
        return "down";
    case engine::PointerEvent::Kind::UP:
        return "up";
    // Moves leave the switch for the return below, which also catches a value outside the
    // enumeration.
    case engine::PointerEvent::Kind::MOVE:
        break;
    }
    return "move";
}

/// Shortest text that reads back as the same float, so replayed positions are exact.
std::string Exact(float v) {
    char buf[32];
    // Nine significant digits identify any finite float, so the last try is exact when no shorter
    // one is. A sixtieth of a second takes eight: 0.0166667 and 0.01666667 read back as other
    // floats, 0.016666668 as the same one.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

} // namespace

std::string FormatRecordingHeader(uint64_t seed, int width, int height, float frameTime,
                                  const std::map<std::string, std::string>& save) {
    // dump() without an indent gives one line and escapes line breaks inside the texts, so the
    // save fits the single header line the parser expects.
    engine::Json saveJson = engine::Json::object();
    for (const auto& [k, v] : save)
        saveJson[k] = v;
    std::ostringstream out;
    out << kFirstLine << "\n# seed: " << seed << "\n# window: " << width << "x" << height
        << "\n# frame-time: " << Exact(frameTime) << "\n# save: " << saveJson.dump() << "\n";
    return out.str();
}

bool ParseRecordingHeader(const std::string& text, RecordingHeader& out, std::string& error) {
    // After a failure the fields from earlier lines stay filled, so go by the return value, not by
    // what is set.
    out = RecordingHeader{};
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(lines, line)) {
        ++lineNo;
        // Without this a file with CRLF line ends would fail the comparison with the first line
        // and pass for a plain script.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (lineNo == 1) {
            if (line != kFirstLine) return true; // a plain script
            out.isRecording = true;
            continue;
        }
        if (line.rfind("# ", 0) != 0) break; // the header ends at the first event
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue; // a remark
        // In "# seed: 7" the colon is at index 6, so the key is the four characters from index 2
        // and the value starts at 8, past the one optional space. The "# " prefix keeps the colon
        // at index 2 or later, so the length cannot wrap. A key that matches no branch below is
        // ignored.
        const std::string key = line.substr(2, colon - 2);
        const std::string value =
            line.substr(colon + 1 + (colon + 1 < line.size() && line[colon + 1] == ' '));
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(lineNo) + ": " + what;
            return false;
        };
        if (key == "seed") {
            // Read as --seed is: digits only, so "-4" is refused rather than wrapped to a huge seed.
            uint64_t seed = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
            // The end check refuses trailing text such as "7x", and ec refuses a number too large
            // for 64 bits.
            if (value.empty() || ec != std::errc() || end != value.data() + value.size())
                return fail("the seed " + engine::Quote(value) + " is not a whole number >= 0");
            out.seed = seed;
        } else if (key == "window") {
            // from_chars, not sscanf: a side too large for an int is refused rather than undefined.
            int w = 0, h = 0;
            const char* end = value.data() + value.size();
            const auto readW = std::from_chars(value.data(), end, w);
            // For "540x960" the first read stops at the 'x' and the second must use up the rest.
            // The test against end comes before the dereference, so "540" alone is refused without
            // reading past the text.
            bool ok = readW.ec == std::errc() && readW.ptr != end && *readW.ptr == 'x';
            if (ok) {
                const auto readH = std::from_chars(readW.ptr + 1, end, h);
                ok = readH.ec == std::errc() && readH.ptr == end && w >= 1 && h >= 1;
            }
            if (!ok) return fail("the window '" + value + "' is not a size like 540x960");
            out.width = w;
            out.height = h;
        } else if (key == "frame-time") {
            char* end = nullptr;
            const float t = std::strtof(value.c_str(), &end);
            // Written as a negated range so that NaN, which fails both comparisons, is refused
            // too.
            if (end == value.c_str() || *end || !(t > 0.0f && t <= 0.3333f))
                return fail("the frame time '" + value +
                            "' is not a number of seconds above 0 and up to 1/3");
            out.frameTime = t;
        } else if (key == "save") {
            engine::Json j = engine::Json::parse(value, nullptr, false);
            if (j.is_discarded() || !j.is_object()) return fail("the save is not a JSON object");
            // Filled aside and moved over at the end, so out.save never holds part of a save.
            std::map<std::string, std::string> save;
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (!it->is_string()) return fail("the save's key '" + it.key() + "' does not hold a text");
                save[it.key()] = it->get<std::string>();
            }
            out.save = std::move(save);
        }
    }
    return true;
}

bool RecordingBackend::Open(const std::filesystem::path& file, const std::string& header,
                            std::string& error) {
    path_ = file.string();
    if (!out_.Open(file) || !out_.Write(header)) {
        error = "cannot write the recording " + engine::Quote(path_) + ": " + out_.error();
        return false;
    }
    return true;
}

bool RecordingBackend::Close(std::string& error) {
    // An empty path means Open was never called: there is no recording to report on.
    if (path_.empty()) return true;
    if (!out_.Close()) {
        error = "the recording " + engine::Quote(path_) + " is incomplete: " + out_.error();
        return false;
    }
    return true;
}

void RecordingBackend::PumpEvents(engine::App& app) {
    // The wrapped backend goes first, so the events it queues in this call are already pending
    // when they are copied below. They are only read here and stay queued for the game.
    inner_.PumpEvents(app);
    if (!out_.isOpen() || !out_.error().empty()) return;
    // Events queued now are applied by the coming frame, which is number frameCount; a replay pushes
    // them at that same frame.
    const uint64_t frame = app.time().frameCount;
    const auto& pending = app.input().pending();
    if (pending.empty()) return;
    lines_.clear();
    for (const engine::PointerEvent& e : pending) {
        // A press in frame 12 at (270, 100.5) becomes "12 down 270 100.5".
        lines_ += std::to_string(frame);
        lines_ += ' ';
        lines_ += KindWord(e.kind);
        lines_ += ' ';
        lines_ += Exact(e.position.x);
        lines_ += ' ';
        lines_ += Exact(e.position.y);
        lines_ += '\n';
    }
    // Written at once, so a crash keeps the run up to this frame.
    if (!out_.Write(lines_)) {
        std::fprintf(stderr, "legion-rush: cannot write the recording %s any more: %s\n",
                     engine::Quote(path_).c_str(), out_.error().c_str());
        return;
    }
    // Reached only after a successful write, so a failed batch is not counted.
    events_ += pending.size();
}
