// Program entry: the processor check of the popcount build, the command-line
// tools, and otherwise the engine's command loop.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/BookBuilder.h"
#include "protocol/CommandLoop.h"
#include "common/Console.h"
#include "protocol/StartupSettings.h"
#include "tools/Bench.h"
#include "tools/EvalTraceTool.h"
#include "tools/NetworkEvalTool.h"
#include "common/Log.h"
#include "tools/Perft.h"
#include "tools/TablebaseProbeTool.h"
#include "tools/TestSuites.h"
#ifdef VARDEK_POPCOUNT
#include "protocol/ProcessorCheck.h"
#endif

namespace {

// A tool's result when the program is to go on as an engine (the book builder,
// or arguments that the tool does not accept after all).
constexpr int START_ENGINE = -1;
// Accepted argument counts (after the tool's name) as a bit set; ANY_COUNT takes every count.
constexpr unsigned counts(unsigned a) { return 1u << a; }
constexpr unsigned counts(unsigned a, unsigned b) { return (1u << a) | (1u << b); }
constexpr unsigned ANY_COUNT = ~0u;

// argv[0] is the tool's name, argv[1..argc-1] its arguments. Returns the exit status or START_ENGINE.
using ToolRun = int (*)(int argc, char** argv);

// The tools answer 1 when they did their job, 0 when they failed.
int exitStatus(int done) { return done ? EXIT_SUCCESS : EXIT_FAILURE; }

int runHelp(int, char**) {
    sendBanner();
    sendCommand("");
    sendCommand("Vardek -testsuite <filename.epd> <time>");
    sendCommand("Vardek -perftsuite <filename.epd> <depth>");
    sendCommand("Vardek -perft <depth>");
    sendCommand("Vardek -perft <depth> -fen \"<fen-string>\"");
    sendCommand("Vardek -perftd <depth>");
    sendCommand("Vardek -perftd <depth> -fen \"<fen-string>\"");
    sendCommand("Vardek -divide <depth>");
    sendCommand("Vardek -divide <depth> -fen \"<fen-string>\"");
    sendCommand("Vardek -buildbook <file.pgn> <file.bin> <depth> <count>");
    sendCommand("Vardek -evaltrace \"<fen-string>\"");
    sendCommand("Vardek -evalnet <file.vnn> \"<fen-string>\" ...");
    sendCommand("Vardek -evalsuite <filename.epd>");
    sendCommand("Vardek -testsee <filename.epd>");
    sendCommand("Vardek -checkfensuite <filename.epd>");
    sendCommand("Vardek -bench [<depth>]");
    sendCommand("Vardek bench [<depth>]");
    sendCommand("Vardek -tbprobe <syzygy-path> \"<fen-string>\"");
    return EXIT_SUCCESS;
}

// "-perft <depth>" or "-perft <depth> -fen <fen>"; likewise -perftd, -divide.
int runMoveTreeTool(int argc, char** argv, int (*tool)(int, const char*)) {
    if (argc == 4 && std::strcmp(argv[2], "-fen") != 0) return START_ENGINE;
    return exitStatus(tool(std::atoi(argv[1]), argc == 4 ? argv[3] : nullptr));
}
int runPerft(int argc, char** argv) { return runMoveTreeTool(argc, argv, cmdPerft); }
int runPerftd(int argc, char** argv) { return runMoveTreeTool(argc, argv, cmdPerftd); }
int runDivide(int argc, char** argv) { return runMoveTreeTool(argc, argv, cmdDivide); }
int runPerftSuite(int argc, char** argv) {
    return exitStatus(cmdRunPerftSuite(argv[1], argc == 3 ? std::atoi(argv[2]) : 1));
}
// The book builder leaves its engine object behind and the engine starts.
int runBuildBook(int, char** argv) {
    cmdBuildBook(argv[1], argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    return START_ENGINE;
}
int runTestSuite(int argc, char** argv) {
    return exitStatus(cmdRunTestSuite(argv[1], argc == 3 ? std::atoi(argv[2]) : 5));
}
int runEvalSuite(int, char** argv) { return exitStatus(cmdRunEvalSuite(argv[1])); }
int runBench(int argc, char** argv) { return cmdBench(argc == 2 ? std::atoi(argv[1]) : BENCH_DEFAULT_DEPTH); }
int runEvalTrace(int, char** argv) { return exitStatus(cmdEvalTrace(argv[1])); }
int runEvalNet(int argc, char** argv) { return exitStatus(cmdEvalNet(argv[1], argv + 2, argc - 2)); }
int runTablebaseProbe(int, char** argv) { return exitStatus(cmdTablebaseProbe(argv[1], argv[2])); }
int runCheckFenSuite(int, char** argv) { return exitStatus(cmdRunCheckFENSuite(argv[1])); }
int runTestSee(int, char** argv) { return exitStatus(cmdRunTestSEE(argv[1])); }

struct CommandLineTool {
    const char* name;
    unsigned argCounts;
    ToolRun run;  // null while the tool is not built in: the engine starts instead
};

// To add a tool, give its entry a function that converts the arguments (atoi for numbers)
// and runs it.
const CommandLineTool tools[] = {
    {"-help", ANY_COUNT, runHelp},

    {"-testsuite", counts(1, 2), runTestSuite},

    {"-perftsuite", counts(1, 2), runPerftSuite},

    {"-evalsuite", counts(1), runEvalSuite},

    {"-evaltrace", counts(1), runEvalTrace},

    // A network file, then one FEN or more.
    {"-evalnet", ANY_COUNT & ~counts(0, 1), runEvalNet},

    {"-tbprobe", counts(2), runTablebaseProbe},

    {"-checkfensuite", counts(1), runCheckFenSuite},

    {"-testsee", counts(1), runTestSee},

    {"-perft", counts(1, 3), runPerft},

    {"-perftd", counts(1, 3), runPerftd},

    {"-divide", counts(1, 3), runDivide},

    {"-buildbook", counts(4), runBuildBook},

    {"-bench", counts(0, 1), runBench},

    // Testing frameworks (OpenBench) run "<engine> bench".
    {"bench", counts(0, 1), runBench},
};

// Runs the tool that the arguments name; START_ENGINE when they name none that fits.
int runCommandLineTool(int argc, char** argv) {
    if (argc < 2) return START_ENGINE;
    unsigned given = unsigned(argc - 2);
    for (const CommandLineTool& tool : tools) {
        if (std::strcmp(argv[1], tool.name) != 0) continue;
        bool fits = tool.argCounts == ANY_COUNT || (given < 32 && (tool.argCounts & (1u << given)));
        if (!fits || !tool.run) return START_ENGINE;
        return tool.run(argc - 1, argv + 1);
    }
    return START_ENGINE;
}

}  // namespace

int main(int argc, char** argv) {
    const SessionSettings settings = readStartupSettings();

#ifdef VARDEK_POPCOUNT
    if (!processorHasPopcount()) {
        Log::print("No hardware popcount supported...\n");
        std::printf("Hardware popcount not supported : use vardek-%d%d-linux-64.exe\n", 1, 6);
        return EXIT_FAILURE;
    }
    Log::print("hardware popcount detected\n");
#endif

    // A GUI that goes away must not kill us in the middle of a write; its end of input ends the program.
    std::signal(SIGPIPE, SIG_IGN);

    int status = runCommandLineTool(argc, argv);
    if (status != START_ENGINE) return status;

    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    sendBanner();
    CommandLoop(settings).run();
    // "quit" and the end of input are the normal ends of a session.
    return EXIT_SUCCESS;
}
