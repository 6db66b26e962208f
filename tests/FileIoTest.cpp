// Files a person names on the command line: a failure says why in the system's own words, and a
// check made before a run changes nothing on disk.
#include "platform/FileIo.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

class FileIo : public ::testing::Test {
protected:
    void Put(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }
    std::string Read(const std::filesystem::path& file) {
        std::string error;
        return engine::ReadWholeFile(file, 1 << 20, error).value_or("<unreadable: " + error + ">");
    }
    TempDir dir;
};

std::string gWarnings;
void KeepWarning(std::string_view message) {
    gWarnings += std::string(message) + "\n";
}

} // namespace

TEST_F(FileIo, CheckingAnOutputBeforeTheRunLeavesEveryFileAsItWas) {
    const std::filesystem::path kept = dir.path() / "kept.json";
    Put(kept, "the last run's summary");
    struct stat before {};
    ASSERT_EQ(::stat(kept.c_str(), &before), 0);
    std::string error;
    EXPECT_TRUE(engine::CheckWritable(kept, error)) << error;
    EXPECT_EQ(Read(kept), "the last run's summary");
    const std::filesystem::path fresh = dir.path() / "new.png";
    EXPECT_TRUE(engine::CheckWritable(fresh, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(fresh)) << "the check must not create the file";
    EXPECT_TRUE(engine::CheckWritable("/dev/full", error)) << "a full disk shows only on writing";

    Put(dir.path() / "plain", "x");
    const std::pair<std::filesystem::path, const char*> bad[] = {
        {dir.path(), "it is a folder, not a file"},
        {dir.path() / "missing" / "s.json", "No such file or directory"},
        {dir.path() / "plain" / "s.json", "Not a directory"},
    };
    for (const auto& [file, reason] : bad) {
        error.clear();
        EXPECT_FALSE(engine::CheckWritable(file, error)) << file;
        EXPECT_NE(error.find(reason), std::string::npos) << file << ": " << error;
    }
}

TEST_F(FileIo, AFailedWriteKeepsTheFailingCallAndItsReason) {
    std::string error;
    EXPECT_FALSE(engine::WriteWholeFile("/dev/full", "{}\n", error));
    EXPECT_EQ(error, "write: No space left on device");
    EXPECT_FALSE(engine::WriteWholeFile(dir.path() / "missing" / "s.json", "{}", error));
    EXPECT_EQ(error, "open: No such file or directory");

    const std::filesystem::path file = dir.path() / "s.json";
    Put(file, "an older and much longer text");
    ASSERT_TRUE(engine::WriteWholeFile(file, "{}\n", error)) << error;
    EXPECT_EQ(Read(file), "{}\n");

    // After a failed write, closing still answers false: the file is incomplete.
    engine::OutputFile out;
    ASSERT_TRUE(out.Open("/dev/full"));
    EXPECT_FALSE(out.Write("x"));
    EXPECT_FALSE(out.Write("y"));
    EXPECT_FALSE(out.Close());
    EXPECT_EQ(out.error(), "write: No space left on device");
}

TEST_F(FileIo, ReadingANamedFileSaysWhyItCannot) {
    std::string error;
    // /dev/zero never ends: refused at the limit, not read until the memory runs out.
    EXPECT_FALSE(engine::ReadWholeFile("/dev/zero", size_t{4} << 20, error));
    EXPECT_EQ(error, "it is larger than 4 MB");
    EXPECT_FALSE(engine::ReadWholeFile(dir.path(), 1 << 20, error));
    EXPECT_EQ(error, "it is a folder, not a file");
    EXPECT_FALSE(engine::ReadWholeFile(dir.path() / "none.txt", 1 << 20, error));
    EXPECT_EQ(error, "No such file or directory");
}

TEST_F(FileIo, ADataFolderIsMadeOrRefusedWithTheRealReason) {
    std::string error;
    const std::filesystem::path deep = dir.path() / "a" / "b";
    ASSERT_TRUE(engine::MakeWritableFolder(deep, error)) << error;
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_TRUE(engine::MakeWritableFolder(deep, error)) << "an existing folder is fine: " << error;

    Put(dir.path() / "file", "x");
    EXPECT_FALSE(engine::MakeWritableFolder(dir.path() / "file", error));
    EXPECT_NE(error.find("is a file, not a folder"), std::string::npos) << error;
    EXPECT_FALSE(engine::MakeWritableFolder(dir.path() / "file" / "sub", error));
    EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
    EXPECT_EQ(error.find("Success"), std::string::npos) << error;
}

TEST_F(FileIo, TheStoreNamesTheRealReasonAFolderCannotBeMade) {
    // Asking whether the file existed used to overwrite the reason with "Success".
    Put(dir.path() / "file", "x");
    gWarnings.clear();
    const engine::WarningSink previous = engine::SetWarningSink(KeepWarning);
    {
        engine::PrefsStore store(dir.path() / "file" / "sub" / "prefs.sqlite");
        EXPECT_FALSE(store.isPersistent());
    }
    engine::SetWarningSink(previous);
    EXPECT_NE(gWarnings.find("Not a directory"), std::string::npos) << gWarnings;
    EXPECT_EQ(gWarnings.find("Success"), std::string::npos) << gWarnings;
}

TEST(JsonText, AParseErrorKeepsItsReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"r", "line 1, column 1: syntax error while parsing value - invalid literal; last read: 'r'"},
        {"{\n  \"a\": tru }", "line 2, column 11: syntax error while parsing value - invalid literal"},
        {"[1, 2", "syntax error while parsing array - unexpected end of input; expected ']'"},
    };
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(engine::ParseJsonText(text, error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << text << ": " << error;
    }
}
