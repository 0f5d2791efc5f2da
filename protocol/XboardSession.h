#pragma once
// The xboard (CECP) session.
#include <string>

#include "protocol/Session.h"

// Largest opponent-move line taken: four square characters, a promotion
// letter and some slack. Longer lines are refused like an illegal move.
constexpr int XBOARD_MOVE_TEXT_MAX = 7;

class XboardSession : public Session {
public:
    explicit XboardSession(const SessionSettings& settings);
    ~XboardSession() override;

    void onSearchFinished(int stopCode) override;

    // Public for the tests of the clock and period counters.
    bool forceMode = false;   // opponent moves are played on the board but not answered
    int remainingMoves = 0;   // moves left in this time-control period
    int movesPerPeriod = 0;   // moves per period, 0 = whole game
    int opponentMoves = 0;    // opponent moves received in this game
    bool firstGoSeen = false;  // first "go" of this game seen

private:
    void prepare(char* line) override;
    DuringSearch duringSearch(const char* line) override;
    bool answeredAlone(const char* line) const override;
    void endSearchForWaitingLine() override;
    int handle(char* line) override;
    void afterSearch() override;
    void sendThinking(int lineNumber, int depth, const PLine& line, unsigned long long nodes, double time,
                      unsigned selDepth, int bound) override;

    // Tells the interface that an opponent move was refused, echoing (the start of) its text.
    void reportIllegalMove(const char* text);
    int playOpponentMove(const char* line);
    bool waitsForSearch(const char* line);
    void startAnalysis();
    void leaveAnalysis();
    int startEngine();
    // New game as xboard wants it: fresh engine game, 40-move periods.
    void resetNewGame();
    void levelCommand(const char* args);
    int opponentMove(const char* line);
    ChessMove legalNow(ChessMove move);
    bool claimResult();
    bool thinkingOnOwnMove() const;
    bool onlyPingsWait() const;
    void answerWaitingPings();
    void printHashKey();
    void printFEN();
    int dispatch(char* line);
    int settle();

    // The command table: a word, how a line matches it, and what runs it.
    enum class Match { WORD, WITH_ARGS, FIRST_WORD, PREFIX };
    struct Command {
        const char* word;
        Match match;
        int (XboardSession::*run)(char* line);
        bool matches(const char* line) const;
    };
    static const Command COMMANDS[];
    // What the commands run; each returns 0 when the program must end.
    int ignore(char* line);
    int runEdit(char* line);
    int runTakeBack(char* line);
    int runForce(char* line);
    int runResult(char* line);
    int runAnalyze(char* line);
    int runExit(char* line);
    int runGo(char* line);
    int runMoveNow(char* line);
    int runNew(char* line);
    int runVariant(char* line);
    bool isMoveLine(const char* line) const;
    int runEasy(char* line);
    int runHard(char* line);
    int runPost(char* line);
    int runNopost(char* line);
    int runProtover(char* line);
    int runHint(char* line);
    int runBook(char* line);
    int runPerft(char* line);
    int runPerftd(char* line);
    int runDivide(char* line);
    int runTime(char* line);
    int runCores(char* line);
    int runEgtpath(char* line);
    int runOption(char* line);
    // "option NAME=TEXT" of a string option.
    void applyTextOption(Setting setting, const char* text);
    // A message for the user, when there is one.
    void tellUser(const std::string& message);
    int runMemory(char* line);
    int runPing(char* line);
    int runSt(char* line);
    int runSd(char* line);
    int runLevel(char* line);
    int runSetboard(char* line);
    int runPrintBoard(char* line);
    int runPrintHashKey(char* line);
    int runPrintFEN(char* line);

    char ponderNewMove[8] = {};  // opponent move that missed the ponder move
    bool settling = false;       // the waiting lines are being played
    bool analysisActive = false;  // between "analyze" and "exit"
    bool analysisStale = false;   // the analysed position changed: analyse again
    SearchMode modeBeforeAnalysis = SearchMode::MOVETIME;  // the game's limit, back after "exit"
    bool editing = false;         // between "edit" and "."
    ChessMove expectedReply;      // the reply our last move's search expected
};
