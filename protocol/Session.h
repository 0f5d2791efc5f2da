#pragma once
// A protocol session: the engine object and everything the front end keeps
// about the game and the exchange with the interface. The command loop hands
// it every input line and, through the same queue, the end of each search;
// the search's thinking reaches it as events from the search thread.
#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include <atomic>

#include "common/Console.h"
#include "common/InputQueue.h"
#include "engine/ChessBoard.h"
#include "engine/EngineFactory.h"
#include "protocol/EngineOptions.h"
#include "protocol/StartupSettings.h"

constexpr const char* VARDEK_VERSION = "1.6.1";
// Build description shown in the banner and the protocols' engine names.
constexpr const char* ARCHI = "64 bits";
// Room for the own book's file name, its terminator included.
constexpr std::size_t BOOK_NAME_SIZE = 256;
// Moves to go that a new game starts with (xboard's 40-move periods).
constexpr int NEW_GAME_MOVES_TO_GO = 40;

class Session : public SearchEvents {
public:
    explicit Session(const SessionSettings& settings);
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Takes one whole input line without its line feed; the text is the
    // session's to modify. Returns 0 when the program must end.
    int receive(char* line);
    // Input has ended: the session ends as on "quit".
    void inputEnded();
    // The search thread has found its move: the session loop takes the
    // search's end from the engine, answers it, then runs the lines that
    // waited for it.
    void searchEnded();
    // How the session answers a search's end (`stopCode` a StopCode): the
    // move is the engine's lastMove, the reply it expects its
    // expectedReply. The game is as the search found it.
    virtual void onSearchFinished(int stopCode) = 0;
    // Where the end of a search is announced; the session's own queue until
    // the command loop hands it the one it waits on.
    void useQueue(InputQueue* loopQueue) { queue = loopQueue; }
    // Waits for the running search and handles its end, for callers that
    // have no command loop (the tests).
    void awaitSearchEnd();
    // A line has ended the program.
    bool quitRequested() const { return quit; }
    ChessBoard* engine() { return board.get(); }
    // Building an engine object costs far more than a short session: a
    // caller that runs many of them (the fuzz targets) lends each session the
    // engine object the previous one returned, and the session restarts it
    // instead of building its own.
    void lendEngine(std::unique_ptr<ChessBoard> engine);
    // Ends the session's use of its engine object and hands it back, its
    // search stopped (null when it has none).
    std::unique_ptr<ChessBoard> returnEngine();

    // The front end's view of the game; public for the reports' tests.
    bool pondering = false;       // the user allows pondering (UCI Ponder, xboard hard)
    bool ponderNextMove = false;  // the search started or running is a ponder search
    ChessMove movePonder;         // the opponent reply expected after our move
    bool analyzeMode = false;     // an infinite search (go infinite, analyze) is running
    bool newGameAsked = false;    // a new game was asked for during a search
    std::atomic<bool> showThinking{true};  // thinking lines on (read by the search thread)
    // The limits the next search starts with: UCI sets them from each "go",
    // xboard keeps them from level, st, sd and time.
    SearchLimits limits;
    // Own opening book: file name (the Book File option's default to begin
    // with), and whether it is switched on.
    char ownBook[BOOK_NAME_SIZE] = {};
    bool ownBookOn = false;
    // Skill Level, UCI_LimitStrength and UCI_Elo as last set; every engine
    // the session makes plays at their level.
    StrengthOptions strength;
    // The neural evaluation every engine of the session gets: the network
    // (the built-in one until EvalFile names another; null: none), the name
    // EvalFile shows for it, and Use NNUE.
    std::shared_ptr<const nnue::Network> network;
    std::string evalFile;
    bool useNetwork = false;
    // EvalFile: loads the network `name` names (the built-in network's name
    // gives it back; "<empty>" or "" drops the network). A refused file
    // leaves the previous network. Answers what to tell the user.
    std::string setEvalFile(const char* name);
    // Use NNUE; switching it on without a network keeps the hand-crafted
    // evaluation, and says so.
    std::string setUseNetwork(bool on);

protected:
    // What a line that arrives during a search does.
    enum class DuringSearch { ACT, WAIT, STOP_AND_WAIT };

    // Brings the line to the form the handler reads (blanks, prefixes).
    virtual void prepare(char* line) = 0;
    // The one decision on lines that arrive while a search runs: act at once,
    // or wait for the search's end (after ending it, when asked to).
    virtual DuringSearch duringSearch(const char* line) = 0;
    // Ends the running search so that a waiting line can act.
    virtual void endSearchForWaitingLine() = 0;
    // A line answered from the session alone ("isready"), which need not
    // wait for the last search's helpers to stop.
    virtual bool answeredAlone(const char* line) const = 0;
    // Handles a prepared line that may act now.
    virtual int handle(char* line) = 0;
    // A thinking line; lineNumber is 0 when the search reports one line only.
    virtual void sendThinking(int lineNumber, int depth, const PLine& line, unsigned long long nodes, double time,
                              unsigned selDepth, int bound) = 0;

    // Starts a search on its own thread; false when the side to move has no
    // legal move (nothing was started, nothing will be announced).
    bool startSearch(bool ponder);
    // After a search's end was handled: run what waited for it.
    virtual void afterSearch();
    // Receives the lines that waited for a search's end, in their order,
    // until one of them starts another search.
    void playWaitingLines();
    void onComputerThinkPV(int depth, PLine& line, unsigned long long nodes, double time, unsigned selDepth,
                           int bound) override;
    void onComputerThinkMultiPV(int lineNumber, int depth, PLine& line, unsigned long long nodes, double time,
                                unsigned selDepth, int bound) override;

    // The oldest waiting line into `line`; false when none waits.
    bool takeWaitingLine(std::string& line);

    // Vardek.ini's "Book" switches the own book on from the start, with the
    // file "BookFile" names; a book that cannot be loaded leaves it off.
    void loadConfiguredBook();
    // Vardek.ini's "Threads" (clamped to the allowed range) for a new engine.
    void applyConfiguredThreads();
    // vardek.ini's SyzygyPath, loaded when it names one.
    void loadConfiguredTablebases();
    // Loads the tablebases along `path` (UCI's "<empty>" is no path) and
    // writes what was found into `message` (empty when nothing is worth saying).
    void loadTablebases(const char* path, char* message, std::size_t size);
    // Stops what the engine object is doing and releases it (keeps it for
    // returnEngine when it was lent).
    void releaseEngine();
    // A new engine object announcing to this session, or the lent one restarted.
    std::unique_ptr<ChessBoard> newEngine(const EngineSizing& sizing);
    // Sets `setting` to `value` (a CHECK's 0 or 1) when it is one of the
    // strength options, and the engine plays at the level they now give;
    // false for any other setting.
    bool setStrengthOption(Setting setting, int value);
    // The built-in network, then vardek.ini's UseNNUE and EvalFile.
    void startNetwork();
    // The engine gets the session's network and switch.
    void applyNetwork();

    SessionSettings settings;
    std::unique_ptr<ChessBoard> board;
    // Lines that arrived during a search and wait for its end, in their order.
    std::deque<std::string> waiting;
    std::size_t waitingCap = std::size_t(-1);
    bool quit = false;

private:
    std::unique_ptr<ChessBoard> lentEngine;
    bool keepLentEngine = false;
    InputQueue ownQueue;
    InputQueue* queue = &ownQueue;
};
