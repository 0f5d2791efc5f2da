/*
 * Pins down the lookup rules of ReadFileConfigString and ReadFileConfigInt by writing small ini
 * files and reading keys back. The fixture gives each test a fresh temporary directory, and
 * write() replaces the one file in it as often as a test needs. Output variables hold a known
 * value before a lookup, so a miss has to show both a return of 0 and an unchanged variable.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "common/Config.h"

namespace {

class ConfigFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal. Only the directory is created; the file does not exist until
        // write() is called.
        char pattern[] = "/tmp/vardek-config-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = dir + "/vardek.ini";
    }
    void TearDown() override {
        // The file has to go first, since rmdir removes only an empty directory. In a test that
        // never wrote the file this call just fails, without harm.
        std::remove(path.c_str());
        rmdir(dir.c_str());
    }
    void write(const std::string& content) {
        // Mode "wb" truncates, so nothing of the previous case's content is left for the next one.
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    std::string dir, path;
};

struct Case {
    const char* what;
    std::string content;
    const char* key;
    bool found;
    // Compared only when found is true, and not for the overlong value, whose expected text is
    // computed in the loop.
    const char* value;
};

TEST_F(ConfigFile, LookupRules) {
    const std::string longJunk(300, 'x');
    // Two rules explain the odder rows. A header loses its last character before the comparison,
    // so "[Engine)" matches but "[Engine" is left as "Engin" and does not. A line is read in
    // pieces of at most 255 characters: 255 x's fill the first piece, and the "Hash=77" behind
    // them is then read as a line of its own.
    const Case cases[] = {
        {"plain key", "[Engine]\nHash=64\n", "Hash", true, "64"},
        {"blanks around '=' belong to key and value", "[Engine]\nHash = 64\n", "Hash", false, ""},
        {"blank after the key", "[Engine]\nHash =64\n", "Hash", false, ""},
        {"blank key matches blank", "[Engine]\nHash = 64\n", "Hash ", true, " 64"},
        {"CR LF line ends", "[Engine]\r\nHash=64\r\nBook=1\r\n", "Hash", true, "64"},
        {"CR LF, last key", "[Engine]\r\nHash=64\r\nBook=1\r\n", "Book", true, "1"},
        {"key under a later section still counts", "[Engine]\nBook=1\n[Other]\nHash=32\n", "Hash", true, "32"},
        {"key before the header does not count", "Hash=16\n[Engine]\nBook=1\n", "Hash", false, ""},
        {"only another section", "[Other]\nHash=16\n", "Hash", false, ""},
        {"header compared exactly", "[engine]\nHash=16\n", "Hash", false, ""},
        {"last header character dropped whatever it is", "[Engine)\nHash=16\n", "Hash", true, "16"},
        {"header without closing bracket", "[Engine\nHash=16\n", "Hash", false, ""},
        {"key compared case-sensitively", "[Engine]\nhash=16\n", "Hash", false, ""},
        {"first match wins", "[Engine]\nHash=1\nHash=2\n", "Hash", true, "1"},
        {"value after the first '='", "[Engine]\nBookFile=a=b.bin\n", "BookFile", true, "a=b.bin"},
        {"empty value", "[Engine]\nHash=\n", "Hash", true, ""},
        {"tab cuts the line", "[Engine]\nHash=64\t; comment\n", "Hash", true, "64"},
        {"high byte cuts the line", "[Engine]\nBookFile=b\xc3\xa9.bin\n", "BookFile", true, "b"},
        {"line without '=' skipped", "[Engine]\nHash\nHash=8\n", "Hash", true, "8"},
        {"empty and blank-cut lines skipped", "\n\n[Engine]\n\r\n\tHash=9\nHash=10\n", "Hash", true, "10"},
        {"no line feed at the end", "[Engine]\nHash=12", "Hash", true, "12"},
        {"overlong line goes on as a new line", "[Engine]\n" + std::string(255, 'x') + "Hash=77\n", "Hash", true,
         "77"},
        {"overlong value cut at the read size", "[Engine]\nBookFile=" + longJunk + "\n", "BookFile", true,
         "xxx"},
        {"empty file", "", "Hash", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.content);
        char value[CONFIG_VALUE_SIZE] = "untouched";
        // The section is "Engine" in every row; only the content and the key vary.
        int r = ReadFileConfigString(path.c_str(), "Engine", c.key, value);
        EXPECT_EQ(r, c.found ? 1 : 0);
        if (!c.found) {
            EXPECT_STREQ(value, "untouched");
        } else if (std::string(c.what).find("overlong value") != std::string::npos) {
            // 255 characters a read, "BookFile=" takes 9 of them.
            EXPECT_EQ(std::string(value), std::string(255 - 9, 'x'));
        } else {
            EXPECT_STREQ(value, c.value);
        }
    }
}

TEST_F(ConfigFile, MissingFileLeavesDefaults) {
    char value[CONFIG_VALUE_SIZE] = "default";
    EXPECT_EQ(ReadFileConfigString((dir + "/absent.ini").c_str(), "Engine", "Hash", value), 0);
    EXPECT_STREQ(value, "default");
    int n = 128;
    EXPECT_EQ(ReadFileConfigInt((dir + "/absent.ini").c_str(), "Engine", "Hash", &n), 0);
    EXPECT_EQ(n, 128);
    // A directory opens for reading but yields nothing.
    EXPECT_EQ(ReadFileConfigInt(dir.c_str(), "Engine", "Hash", &n), 0);
    EXPECT_EQ(n, 128);
    // A null path or a null result pointer is answered with 0, the same as a key that is not
    // found.
    EXPECT_EQ(ReadFileConfigInt(nullptr, "Engine", "Hash", &n), 0);
    EXPECT_EQ(ReadFileConfigInt(path.c_str(), "Engine", "Hash", nullptr), 0);
}

TEST_F(ConfigFile, IntegerConversionReadsLikeAtoi) {
    // Conversion stops at the first character that does not fit, so "64MB" gives 64 and "0x10"
    // gives 0. Numbers beyond the range of int end at its limits, a case for which atoi itself
    // promises nothing.
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"64", 64},       {"  64", 64},    {"64MB", 64},         {"-5", -5},
        {"abc", 0},       {"", 0},         {"+7", 7},            {"99999999999999999999", 2147483647},
        {"-99999999999999999999", -2147483648LL}, {"0x10", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        write(std::string("[Engine]\nHash=") + c.text + "\n");
        int n = 128;
        // The return value says that the key was found, not that its text was a number: "abc" and
        // the empty value also return 1 and overwrite the 128 with 0.
        EXPECT_EQ(ReadFileConfigInt(path.c_str(), "Engine", "Hash", &n), 1);
        EXPECT_EQ(n, c.expected);
    }
    write("[Engine]\nBook=1\n");
    int n = 128;
    EXPECT_EQ(ReadFileConfigInt(path.c_str(), "Engine", "Hash", &n), 0);
    EXPECT_EQ(n, 128);
}

TEST_F(ConfigFile, BinaryGarbageGivesDefaults) {
    std::string junk;
    // As 131 is odd, each run of 256 steps yields every byte value once, line feeds and zero bytes
    // included, and the content is the same on every run.
    for (int i = 0; i < 5000; i++) junk += char((i * 131 + 7) & 0xff);
    write(junk);
    int n = 128;
    EXPECT_EQ(ReadFileConfigInt(path.c_str(), "Engine", "Hash", &n), 0);
    EXPECT_EQ(n, 128);
}

}  // namespace
