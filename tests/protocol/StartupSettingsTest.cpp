// vardek.ini's LogFile and MoveOverhead, read once at start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/Log.h"
#include "protocol/CommandLoop.h"
#include "protocol/StartupSettings.h"
#include "support/ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;

class StartupSettings : public InScratchDirectory {
protected:
    void TearDown() override {
        Log::close();
        InScratchDirectory::TearDown();
    }
};

TEST_F(StartupSettings, MoveOverheadIsClampedAndReachesNewEngines) {
    struct Case {
        const char* ini;
        int expected;
    } cases[] = {
        {"", 0},
        {"[Engine]\nMoveOverhead=250\n", 250},
        {"[Engine]\nMoveOverhead=0\n", 0},
        {"[Engine]\nMoveOverhead=-30\n", 0},
        {"[Engine]\nMoveOverhead=5000\n", 5000},
        {"[Engine]\nMoveOverhead=5001\n", 5000},
        {"[Engine]\nMoveOverhead=99999999999\n", 5000},
        {"[Engine]\nMoveOverhead=fast\n", 0},
        {"[Engine]\nMoveOverhead = 250\n", 0},  // blanks make another key
        {"[Other]\nMoveOverhead=250\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        writeIni(c.ini);
        SessionSettings settings = readStartupSettings();
        EXPECT_EQ(settings.moveOverheadMs, c.expected);
        settings.hashLimitMB = 1;
        // Both protocols' engines start with it.
        for (const char* protocol : {"uci", "xboard"}) {
            CommandLoop loop(settings);
            std::string line = protocol;
            testing::internal::CaptureStdout();
            loop.waitForGui(line.data());
            testing::internal::GetCapturedStdout();
            ASSERT_NE(loop.session(), nullptr);
            ASSERT_NE(loop.session()->engine(), nullptr);
            EXPECT_EQ(loop.session()->engine()->search.moveOverhead, c.expected) << protocol;
        }
    }
}

TEST_F(StartupSettings, LogFileOpensTheLogAndOnlyThen) {
    writeIni("[Engine]\nHash=1\n");
    readStartupSettings();
    EXPECT_FALSE(Log::isOpen());
    writeIni("[Engine]\nLogFile=\n");
    readStartupSettings();
    EXPECT_FALSE(Log::isOpen());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    writeIni("[Engine]\nLogFile=session.log\n");
    readStartupSettings();
    EXPECT_TRUE(Log::isOpen());
    Log::close();
    EXPECT_TRUE(fs::exists(dir / "session.log"));
}

}  // namespace
