/*
 * Turns a map of byte strings into one length-prefixed text and back. Reading loads the whole
 * file, then stores entries as it parses them and compares the checksum last, so a refusal must
 * also empty the map again. Writing builds the full text in memory before touching the disk. Both
 * directions hash the same span, from the first byte up to the end mark.
 */
#include "platform/web/PrefsFile.h"

#include "platform/Checksum.h"
#include "platform/FileIo.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace engine {

namespace {

// The file: this first line, then for each key "<key bytes> <text bytes>\n<key>\n<text>\n", then
// "end <FNV-1a 64 of every byte before it, 16 hex digits>\n".
constexpr std::string_view kHeader = "legion-rush preferences 1\n";
// Cannot be mistaken for an entry, which starts with a digit, even if a key is itself "end ".
constexpr std::string_view kEnd = "end ";
/// Far above what the game keeps, far below what would make reading it a burden.
constexpr size_t kMaxFileBytes = 16u << 20;

/// Reads a decimal count ended by `stop` at `at`, moving past both.
bool ReadCount(std::string_view text, size_t& at, char stop, size_t& out) {
    const char* begin = text.data() + at;
    const char* end = text.data() + text.size();
    const auto [next, ec] = std::from_chars(begin, end, out);
    // Overflow sets `ec`, and `next == end` is tested before `*next` is read. `at` moves only on
    // success.
    if (ec != std::errc() || next == begin || next == end || *next != stop) return false;
    at = static_cast<size_t>(next - text.data()) + 1;
    return true;
}

bool Damaged(std::string& error, PrefsValues& values, const char* why) {
    values.clear();
    error = why;
    return false;
}

} // namespace

bool ReadPrefsFile(const std::filesystem::path& file, PrefsValues& values, std::string& error) {
    values.clear();
    const std::optional<std::string> bytes = ReadWholeFile(file, kMaxFileBytes, error);
    if (!bytes) return false;
    const std::string_view text = *bytes;
    if (text.substr(0, kHeader.size()) != kHeader)
        return Damaged(error, values, "it is not a Legion Rush preference file");
    size_t at = kHeader.size();
    // Text that runs out without the mark ends the loop too: ReadCount finds no digits and fails.
    while (text.substr(at, kEnd.size()) != kEnd) {
        size_t keyBytes = 0, textBytes = 0;
        // Each subtraction follows the check that keeps it from wrapping, so a huge count is
        // refused. For "3 2\nabc\nhi\n", `at` is on 'a', the newlines sit at +3 and +6, and the
        // next entry is at +7.
        if (!ReadCount(text, at, ' ', keyBytes) || !ReadCount(text, at, '\n', textBytes) ||
            keyBytes > text.size() - at || textBytes > text.size() - at - keyBytes ||
            text.size() - at - keyBytes - textBytes < 2 || text[at + keyBytes] != '\n' ||
            text[at + keyBytes + 1 + textBytes] != '\n')
            return Damaged(error, values, "it is cut short or damaged");
        std::string key(text.substr(at, keyBytes));
        std::string value(text.substr(at + keyBytes + 1, textBytes));
        at += keyBytes + textBytes + 2;
        values[std::move(key)] = std::move(value);
    }
    const std::string_view sum = text.substr(at + kEnd.size());
    // 16 digits and a newline: the exact size also refuses trailing bytes.
    if (sum.size() != 17 || sum.back() != '\n' || sum.substr(0, 16) != Fnv1a64Hex(text.substr(0, at)))
        return Damaged(error, values, "it is cut short or damaged (its checksum does not match)");
    return true;
}

bool WritePrefsFile(const std::filesystem::path& file, const PrefsValues& values, std::string& error) {
    std::string text(kHeader);
    for (const auto& [key, value] : values) {
        text += std::to_string(key.size());
        text += ' ';
        text += std::to_string(value.size());
        text += '\n';
        text += key;
        text += '\n';
        text += value;
        text += '\n';
    }
    // Taken before the end mark is added, as the reader hashes only what precedes it.
    const std::string sum = Fnv1a64Hex(text);
    text += kEnd;
    text += sum;
    text += '\n';
    std::filesystem::path fresh = file;
    fresh += ".new";
    OutputFile out;
    if (!out.Open(fresh) || !out.Write(text) || !out.Close()) {
        error = out.error();
        std::remove(fresh.c_str());
        return false;
    }
    if (std::rename(fresh.c_str(), file.c_str()) != 0) {
        // `errno` is read before std::remove, which may change it.
        error = std::string("rename: ") + std::strerror(errno);
        std::remove(fresh.c_str());
        return false;
    }
    return true;
}

} // namespace engine
