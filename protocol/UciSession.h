#pragma once
// The UCI session. Lines arrive one at a time from the command loop, on the
// session thread: standard input is read on a thread of its own
// (common/InputQueue.h) and a search runs on another, so a line that arrives
// while a search runs is handled at once or held until the search ends.
#include <cstddef>
#include <string>
#include <vector>

#include "protocol/EngineOptions.h"
#include "protocol/Session.h"

class UciSession : public Session {
public:
    explicit UciSession(const SessionSettings& settings);
    ~UciSession() override;

    // Reads the limits of a "go" line into the session's limits; 0 when
    // there is no position to search (the last one was refused).
    int parseGo(const char* line);
    // Sets up the position of a "position " line; 0 when it was refused.
    int parsePosition(const char* line);
    // Applies a "setoption name ..." line; 0 when the line names no option.
    int parseOption(const char* line);
    // Starts one search; the lines that wait for its end run once it has ended.
    void runSearch(bool ponder);

    void onSearchFinished(int stopCode) override;
    void onSendHashFull(int permill) override;
    void onSendInfoDepth(int depth) override;
    void onSearchRootMove(ChessMove move, int moveNumber) override;

private:
    void prepare(char* line) override;
    DuringSearch duringSearch(const char* line) override;
    bool answeredAlone(const char* line) const override;
    void endSearchForWaitingLine() override;
    int handle(char* line) override;
    void sendThinking(int lineNumber, int depth, const PLine& line, unsigned long long nodes, double time,
                      unsigned selDepth, int bound) override;

    // A value already checked against its option's type and range.
    struct OptionValue {
        const char* text = "";
        bool flag = false;
        int number = 0;
    };
    void printIdentification() const;
    // Sets what the option sets; 0 when the value was refused.
    int apply(Setting setting, const OptionValue& value);
    int applyHash(const OptionValue& value);
    int applyThreads(const OptionValue& value);
    int applyPonder(const OptionValue& value);
    int applyOwnBook(const OptionValue& value);
    int applyBookFile(const OptionValue& value);
    int applyMoveOverhead(const OptionValue& value);
    int applyClearHash(const OptionValue& value);
    int applyMultiPV(const OptionValue& value);
    int applyShowWdl(const OptionValue& value);
    int applyUseNnue(const OptionValue& value);
    int applyEvalFile(const OptionValue& value);
    int applySyzygyPath(const OptionValue& value);
    int applyChess960(const OptionValue& value);

    void createEngine();
    void runBenchCommand(const char* line);
    void loadOwnBook();
    void setHash(long long requested);
    ChessMove legalMoveNamed(const char* word, std::size_t length);
    const char* readSearchMoves(const char* p);
    void reportRefusedMove(const char* list, u32 playedBefore);
    // Plays the moves of `list`, from the position of `text`; 0 when the
    // position was refused.
    int playMoveList(const char* text, const char* list);
    // The position now on the board is the one every "go" searches: a
    // search never changes the game, so nothing needs restoring after it.
    void acceptPosition();
    void refusePosition(const char* text, const char* why);
    void refuseGo();
    // The null bestmove, held until "stop" or "ponderhit" when `wait` is set.
    void answerWithoutSearch(bool wait);

    bool showWdl = false;  // UCI_ShowWDL: win/draw/loss per mille on the thinking lines

    // A ponder search that ends by itself must keep its "bestmove" until the
    // interface answers with "ponderhit" or "stop"; these record where the
    // exchange stands.
    bool ponderAwaiting = false;  // a ponder search runs and no ponderhit/stop came yet
    bool bestmoveHeld = false;    // a finished ponder search waits to print its bestmove
    char heldLine[32] = {};       // the held "bestmove" line

    bool positionRefused = false;  // the last "position" could not be set up
};
