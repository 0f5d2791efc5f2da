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

// Writes small ini files, reads them with readStartupSettings and checks where the values end up:
// in the search of a newly made engine, in the text the UCI handshake prints, and in the state of
// the log. The overhead tests pass the settings to a CommandLoop, whose first line from the GUI
// creates the session and its engine. The log is shared by the whole process, so it is closed in
// TearDown, before the base class tears down, and cannot stay open into the next test.
class StartupSettings : public InScratchDirectory {
protected:
    void TearDown() override {
        Log::close();
        InScratchDirectory::TearDown();
    }
};

// Numbers outside 0..5000 move to the nearer end: -30 gives 0 and 5001 gives 5000, as does
// 99999999999, which a 32-bit int cannot hold. A word such as "fast" reads as 0, not as the
// default; the default needs the key to be absent from [Engine].
TEST_F(StartupSettings, MoveOverheadIsClampedAndReachesNewEngines) {
    struct Case {
        const char* ini;
        int expected;
    } cases[] = {
        {"", MOVE_OVERHEAD_DEFAULT_MS},
        {"[Engine]\nMoveOverhead=250\n", 250},
        {"[Engine]\nMoveOverhead=0\n", 0},
        {"[Engine]\nMoveOverhead=-30\n", 0},
        {"[Engine]\nMoveOverhead=5000\n", 5000},
        {"[Engine]\nMoveOverhead=5001\n", 5000},
        {"[Engine]\nMoveOverhead=99999999999\n", 5000},
        {"[Engine]\nMoveOverhead=fast\n", 0},
        {"[Engine]\nMoveOverhead = 250\n", MOVE_OVERHEAD_DEFAULT_MS},  // blanks make another key
        {"[Other]\nMoveOverhead=250\n", MOVE_OVERHEAD_DEFAULT_MS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        writeIni(c.ini);
        SessionSettings settings = readStartupSettings();
        EXPECT_EQ(settings.moveOverheadMs, c.expected);
        // Has to be set before the loops are built, since they take their settings in the
        // constructor.
        settings.hashLimitMB = 1;
        // Both protocols' engines start with it.
        for (const char* protocol : {"uci", "xboard"}) {
            CommandLoop loop(settings);
            std::string line = protocol;
            // The handshake goes to stdout; capturing it keeps it out of the test's own report,
            // and here the text is dropped.
            testing::internal::CaptureStdout();
            loop.waitForGui(line.data());
            testing::internal::GetCapturedStdout();
            ASSERT_NE(loop.session(), nullptr);
            ASSERT_NE(loop.session()->engine(), nullptr);
            EXPECT_EQ(loop.session()->engine()->search.moveOverhead, c.expected) << protocol;
        }
    }
}

// UCI's Move Overhead: vardek.ini's MoveOverhead is its announced default, a
// value set through it reaches the engine, is clamped like the key, and
// outlives "ucinewgame".
TEST_F(StartupSettings, MoveOverheadOptionDefaultsToTheKeyAndSetsTheEngine) {
    struct Case {
        const char* ini;
        const char* announced;
        const char* value;
        int expected;
    } cases[] = {
        {"", "option name Move Overhead type spin default 10 min 0 max 5000", "300", 300},
        {"[Engine]\nMoveOverhead=75\n", "option name Move Overhead type spin default 75 min 0 max 5000", "0", 0},
        {"[Engine]\nMoveOverhead=75\n", "option name Move Overhead type spin default 75 min 0 max 5000", "9000", 5000},
        {"", "option name Move Overhead type spin default 10 min 0 max 5000", "-4", 0},
        {"", "option name Move Overhead type spin default 10 min 0 max 5000", "soon", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ini) + c.value);
        writeIni(c.ini);
        SessionSettings settings = readStartupSettings();
        settings.hashLimitMB = 1;
        CommandLoop loop(settings);
        std::string line = "uci";
        testing::internal::CaptureStdout();
        loop.waitForGui(line.data());
        std::string option = std::string("setoption name Move Overhead value ") + c.value;
        loop.session()->receive(option.data());
        // Read before "ucinewgame" is sent, so a failure shows whether the option or the new game
        // lost the value. "soon" leaves the 10 in place, unlike a word in the ini file, which
        // gives 0.
        const int afterOption = loop.session()->engine()->search.moveOverhead;
        char newGame[] = "ucinewgame";
        loop.session()->receive(newGame);
        const std::string out = testing::internal::GetCapturedStdout();
        // The added newline makes the match end with the line, so "max 5000" would not pass for
        // "max 50000".
        EXPECT_NE(out.find(std::string(c.announced) + "\n"), std::string::npos) << out;
        EXPECT_EQ(afterOption, c.expected);
        EXPECT_EQ(loop.session()->engine()->search.moveOverhead, c.expected) << "after ucinewgame";
    }
}

TEST_F(StartupSettings, LogFileOpensTheLogAndOnlyThen) {
    writeIni("[Engine]\nHash=1\n");
    readStartupSettings();
    EXPECT_FALSE(Log::isOpen());
    writeIni("[Engine]\nLogFile=\n");
    readStartupSettings();
    EXPECT_FALSE(Log::isOpen());
    // The one entry is the ini file itself: an empty LogFile must not create a file either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    writeIni("[Engine]\nLogFile=session.log\n");
    readStartupSettings();
    EXPECT_TRUE(Log::isOpen());
    Log::close();
    EXPECT_TRUE(fs::exists(dir / "session.log"));
}

}  // namespace
