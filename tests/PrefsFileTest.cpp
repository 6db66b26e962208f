// The browser build's preference file: what is written reads back byte for byte, a cut, damaged or
// foreign file is refused rather than read as fewer or other values, and a write that fails leaves
// the file as it was.
#include "platform/web/PrefsFile.h"
#include "platform/FileIo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class PrefsFile : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path file = dir.path() / "prefs.store";
    // Keys and texts a length-free format would get wrong: empty ones, line breaks, NUL bytes,
    // bytes that are not UTF-8, and text that looks like the file's own end line.
    const engine::PrefsValues odd = {
        {"GameData (MyGameData)", R"({"save":{"levelData":{"realLevel":3}}})"},
        {"", ""},
        {"lines", "one\ntwo\n\nend 0123456789abcdef\n"},
        {std::string("nul\0key", 7), std::string("a\0b\xff\xfe", 5)},
        {"end ", "end "},
    };
    std::string Bytes() {
        std::string error;
        return engine::ReadWholeFile(file, 1 << 20, error).value_or("");
    }
    void Put(const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
};

TEST_F(PrefsFile, WhatIsWrittenReadsBackByteForByte) {
    std::string error;
    ASSERT_TRUE(engine::WritePrefsFile(file, odd, error)) << error;
    engine::PrefsValues back;
    ASSERT_TRUE(engine::ReadPrefsFile(file, back, error)) << error;
    EXPECT_EQ(back, odd);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".new"));

    // A second write replaces the whole file, an empty store included.
    ASSERT_TRUE(engine::WritePrefsFile(file, {}, error)) << error;
    ASSERT_TRUE(engine::ReadPrefsFile(file, back, error)) << error;
    EXPECT_TRUE(back.empty());
}

TEST_F(PrefsFile, EveryCutAndEveryChangedByteIsRefused) {
    std::string error;
    ASSERT_TRUE(engine::WritePrefsFile(file, odd, error));
    const std::string whole = Bytes();
    engine::PrefsValues back;
    for (size_t n = 0; n < whole.size(); ++n) {
        Put(whole.substr(0, n));
        EXPECT_FALSE(engine::ReadPrefsFile(file, back, error)) << "cut to " << n << " bytes";
        EXPECT_TRUE(back.empty());
    }
    for (size_t i = 0; i < whole.size(); ++i) {
        std::string changed = whole;
        changed[i] = static_cast<char>(changed[i] ^ 0x20);
        Put(changed);
        EXPECT_FALSE(engine::ReadPrefsFile(file, back, error)) << "byte " << i << " changed";
    }
    Put(whole + "more");
    EXPECT_FALSE(engine::ReadPrefsFile(file, back, error)) << "bytes after the end";
}

TEST_F(PrefsFile, AForeignFileIsRefusedWithItsReason) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"an SQLite store", std::string("SQLite format 3\0\x10\0", 19), "not a Legion Rush preference file"},
        {"a save export", R"({"format":"legion-rush-save","save":{}})", "not a Legion Rush preference file"},
        {"a newer format", "legion-rush preferences 2\nend 0000000000000000\n",
         "not a Legion Rush preference file"},
        {"lengths past the end", "legion-rush preferences 1\n9 9\nab\ncd\nend 0000000000000000\n",
         "cut short"},
    };
    for (const Case& c : cases) {
        Put(c.bytes);
        engine::PrefsValues back;
        std::string error;
        EXPECT_FALSE(engine::ReadPrefsFile(file, back, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(PrefsFile, AFailedWriteLeavesTheFileAsItWas) {
    std::string error;
    ASSERT_TRUE(engine::WritePrefsFile(file, odd, error));
    const std::string before = Bytes();
    // The new file cannot be made where it would go.
    std::filesystem::create_directory(file.string() + ".new");
    EXPECT_FALSE(engine::WritePrefsFile(file, {{"k", "v"}}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Bytes(), before);
    std::filesystem::remove(file.string() + ".new");

    // The new file cannot take the old one's place (a folder holds it): no new file stays behind.
    const std::filesystem::path folder = dir.path() / "taken";
    std::filesystem::create_directories(folder / "inside");
    error.clear();
    EXPECT_FALSE(engine::WritePrefsFile(folder, {{"k", "v"}}, error));
    EXPECT_NE(error.find("rename"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(folder / "inside"));
    EXPECT_FALSE(std::filesystem::exists(folder.string() + ".new"));
}

} // namespace
