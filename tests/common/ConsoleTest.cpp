/*
 * Feeds LineReader through pipes and captures what sendCommand and sendCommandf print, comparing
 * the bytes on either side. The reader tests put text into the write end, whole, in fragments or
 * from a second thread, and check what inputWaiting and readLine then report; closing the write
 * end is what produces end of input. The output tests put a pipe in place of descriptor 1 for the
 * length of one call, while a thread drains it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "common/Console.h"

namespace {

// A pipe whose read end feeds a LineReader.
class ReaderPipe : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0); }
    void TearDown() override {
        closeWriter();
        close(fds[0]);
    }
    // The pipe is in blocking mode, so a write larger than the free room waits for the reader and
    // then still reports the full size.
    void put(const std::string& s) { ASSERT_EQ(write(fds[1], s.data(), s.size()), ssize_t(s.size())); }
    void closeWriter() {
        if (fds[1] >= 0) close(fds[1]);
        // Marks the descriptor as closed, so that TearDown after a test that called this itself
        // does not close the same number twice.
        fds[1] = -1;
    }
    int fds[2] = {-1, -1};
};

TEST_F(ReaderPipe, PartialLineIsNotWaitingAndDoesNotBlock) {
    LineReader reader(fds[0]);
    EXPECT_FALSE(reader.inputWaiting());
    put("go inf");
    EXPECT_FALSE(reader.inputWaiting());
    // Asked again with nothing new sent, it must return at once: a read that waited here would
    // hang the test, because the rest of the line is sent only afterwards.
    EXPECT_FALSE(reader.inputWaiting());
    put("inite\n");
    EXPECT_TRUE(reader.inputWaiting());
    std::string line;
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ(line, "go infinite");
    EXPECT_FALSE(reader.inputWaiting());
}

// Several lines arriving in one piece: each must be reported as waiting even
// though the descriptor itself has nothing more to read.
TEST_F(ReaderPipe, BufferedLinesAreReportedWaiting) {
    LineReader reader(fds[0]);
    put("isready\nstop\r\n\nquit\n");
    std::string line;
    // The carriage return of "stop" is dropped, and the empty line is delivered as a line: only a
    // false return of readLine means the end of input.
    const char* expected[] = {"isready", "stop", "", "quit"};
    for (const char* e : expected) {
        EXPECT_TRUE(reader.inputWaiting()) << e;
        ASSERT_TRUE(reader.readLine(line));
        EXPECT_EQ(line, e);
    }
    EXPECT_FALSE(reader.inputWaiting());
}

TEST_F(ReaderPipe, EndOfInput) {
    LineReader reader(fds[0]);
    put("uci\nquit");  // the last line has no line feed
    closeWriter();
    std::string line;
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ(line, "uci");
    EXPECT_TRUE(reader.inputWaiting());
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ(line, "quit");
    EXPECT_TRUE(reader.inputWaiting());  // end of input counts as waiting
    EXPECT_FALSE(reader.readLine(line));
    // The end is permanent, so a further call gives the same answer.
    EXPECT_FALSE(reader.readLine(line));
    EXPECT_TRUE(reader.finished());
}

TEST_F(ReaderPipe, LongLinesArriveWhole) {
    // A game of 2000 plies in one position command, far more than a pipe holds at once.
    std::string longLine = "position startpos moves";
    for (int i = 0; i < 2000; i++) longLine += (i % 2) ? " g8f6" : " g1f3";
    std::string huge(300000, 'a');
    // The 300,000-character line exceeds the 65,536 bytes a Linux pipe holds by default, so put()
    // blocks until somebody reads. Written from the reading thread before the first readLine, it
    // would wait forever.
    std::thread writer([&] {
        put(longLine + "\n");
        put(huge + "\nnext\n");
        closeWriter();
    });
    LineReader reader(fds[0]);
    std::string line;
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ(line, longLine);
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ(line.size(), huge.size());
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ(line, "next");
    writer.join();
}

TEST_F(ReaderPipe, OverlongLineIsCutAndTheNextLineSurvives) {
    std::thread writer([&] {
        std::string chunk(100000, 'z');
        // No line feed is sent until the line is at least 300,000 characters over the limit. The
        // reader has to throw the surplus away up to that line feed, or the rest would come back
        // as a line before "quit".
        for (std::size_t sent = 0; sent < LINE_LIMIT + 300000; sent += chunk.size()) put(chunk);
        put("\nquit\n");
        closeWriter();
    });
    LineReader reader(fds[0]);
    std::string line;
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ(line.size(), LINE_LIMIT);
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ(line, "quit");
    EXPECT_FALSE(reader.readLine(line));
    writer.join();
}

TEST_F(ReaderPipe, BinaryBytesPassThrough) {
    LineReader reader(fds[0]);
    // The length is given because a string built from the literal alone would end at the zero
    // byte, after "a".
    std::string bytes("a\0b\x01\xff\x7f", 6);
    put(bytes + "\n");
    std::string line;
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ(line, bytes);
}

TEST(ConsoleReader, ClosedDescriptorReadsAsEndOfInput) {
    // Duplicating and closing yields a descriptor number that was valid a moment ago but is no
    // longer open, so reading from it fails.
    int fd = dup(2);
    ASSERT_GE(fd, 0);
    close(fd);
    LineReader reader(fd);
    EXPECT_TRUE(reader.inputWaiting());
    std::string line;
    EXPECT_FALSE(reader.readLine(line));
}

// Runs f with descriptor 1 sent into a pipe; returns what it wrote.
template <class F>
std::string captureStdout(F f) {
    // Text still buffered from earlier output would otherwise be flushed into the pipe and appear
    // in the result.
    std::fflush(stdout);
    int p[2];
    if (pipe(p) != 0) return "pipe failed";
    int saved = dup(1);
    dup2(p[1], 1);
    // Leaves descriptor 1 as the only write end, so that putting the saved one back closes the
    // pipe for writing and ends the reader's loop.
    close(p[1]);
    std::string out;
    // Drains the pipe while f runs; output larger than the pipe's capacity would otherwise block
    // f.
    std::thread reader([&] {
        char buf[4096];
        ssize_t n;
        while ((n = read(p[0], buf, sizeof buf)) > 0) out.append(buf, std::size_t(n));
    });
    f();
    // Must come before descriptor 1 is restored, or buffered output of f would go to the real
    // stdout.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    reader.join();
    close(p[0]);
    return out;
}

TEST(ConsoleOutput, LinesEndWithLineFeed) {
    EXPECT_EQ(captureStdout([] { sendCommand("readyok"); }), "readyok\n");
    EXPECT_EQ(captureStdout([] { sendCommand(""); }), "\n");
    EXPECT_EQ(captureStdout([] { sendCommandf("info depth %d nodes %llu", 7, 123456789012ULL); }),
              "info depth 7 nodes 123456789012\n");
    // Unformatted text is written whole, however long.
    std::string big(10000, 'q');
    EXPECT_EQ(captureStdout([&] { sendCommand(big.c_str()); }), big + "\n");
}

TEST(ConsoleOutput, FormattedLineIsCutAt4095Characters) {
    std::string big(10000, 'p');
    std::string out = captureStdout([&] { sendCommandf("info string %s", big.c_str()); });
    // The text would be 12 + 10,000 characters; 4095 of them are kept and the line feed is added
    // after the cut, which makes 4096.
    ASSERT_EQ(out.size(), 4096u);
    EXPECT_EQ(out.substr(0, 12), "info string ");
    EXPECT_EQ(out.back(), '\n');
    std::string exact(4095, 'e');
    EXPECT_EQ(captureStdout([&] { sendCommandf("%s", exact.c_str()); }), exact + "\n");
    // The buffer is reused: a short line after a long one carries nothing of it.
    EXPECT_EQ(captureStdout([] { sendCommandf("bestmove %s", "e2e4"); }), "bestmove e2e4\n");
}

}  // namespace
