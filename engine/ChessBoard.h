#pragma once
// The engine object: the current position, the game record and the search
// that plays from it. It never prints; it announces events through the
// EngineEvents its owner gives it.
#include <functional>
#include <string>

#include "common/WorkerThread.h"
#include "engine/GameRecord.h"
#include "search/Search.h"

// Everything the engine announces: the search's events, and those of the game.
class EngineEvents : public SearchEvents {
public:
    virtual void onPromotionMode() {}
    // A search (or a book move) begins, after the root was found to have a move.
    virtual void onComputerStartPlaying() {}
    // The move is decided and, unless pondering, played; `stopCode` says how it ended.
    virtual void onComputerFinishPlaying(int /*stopCode*/) {}
    // The side to move changed: a move was played or taken back.
    virtual void onNextPlayer() {}
    virtual void onComputerClearPV() {}
    virtual void onMateFound(int, int) {}
};

class ChessBoard;
// Draws a book move for the engine's position from `search.rootMoves` (the
// position's generated moves); the empty move when there is none.
using BookProbe = ChessMove (*)(ChessBoard& engine);

class ChessBoard {
public:
    // Without events the engine is silent.
    explicit ChessBoard(EngineEvents* events = nullptr);
    // Back to what the constructor makes, in the memory the object already
    // has (the table of positions is left as it is): building an engine
    // costs far more than a short session, so callers that run many of them
    // (the fuzz targets) restart one.
    void restart(EngineEvents* events);
    ~ChessBoard();
    ChessBoard(const ChessBoard&) = delete;
    ChessBoard& operator=(const ChessBoard&) = delete;

    // ---- fields ----
    ChessBoardNode node;
    EngineEvents* events;
    Search search;
    // What this engine plays with ("setvalue"'s values); its search reads it.
    TunedValues tuned;
    GameRecord game;
    ChessMove inputMove;
    ChessMove lastMove;
    // The opening book: switched on, consulted for this many game moves, and
    // the book that answers (none: no book move).
    bool useBook = true;
    u32 bookMaxMoves = 0;
    BookProbe bookProbe = nullptr;

    // Routes every event, the search's too, to `sink` (nothing is announced when null).
    void setEvents(EngineEvents* sink);

    // ---- engine object ----
    int init(unsigned hashMegabytes);
    void free();
    // Empty board, white to move, all castling bits, nothing made.
    void clearNode();

    // ---- game history and position setup ----
    void newGame();
    void setStartPosition();
    void setPosition(const char* board, int side, int castle, int enPassant, int fullMove, int halfMoveClock);
    int setFENPosition(const char* fen);
    int getFENPosition(char* fen);
    void getPosition(char* board, int& side, int& castle, int& enPassant, int& fullMove, int& halfMoveClock);
    // Full-move number of the position on the node, at least 1.
    int fullMoveNumber() const;
    int nextMove();
    int previousMove();
    int takeBack();
    int countLegalMoves() { return search.countLegalMoves(); }
    // Moves to mate of a mate score (negative when mated); any other score as it is.
    static int calcMateValue(int score);
    // Enters a move already made on the node into the game record at the
    // cursor; answers 0 (recording nothing) when the record is full, and the
    // caller must then take the move back.
    int recordGameMove(ChessMove move);
    // Room for one more game move, on the record and on the undo stack.
    bool gameRecordHasRoom() const { return game.hasRoom() && node.undoCount < u32(MAX_GAME_MOVES); }

    // ---- move text input ----
    int createMove(char* text, ChessMove& move);
    int setMoveSquare(const char* square);
    int setMoveSquareList(const char* list);

    // ---- playing ----
    // Searches (or takes a book move) and plays the move found, as `ponder`
    // says: a ponder search plays nothing and takes its expected reply back.
    // All on the caller's thread.
    int computerPlay(bool ponder);
    // The same with the search on a thread of its own: returns at once.
    // `whenFound` runs on the search thread once the move is found; the owner
    // then calls finishComputerPlay on its own thread, which plays the move
    // and raises the finish events there. Returns false, having started
    // nothing, when the side to move has no legal move.
    bool startComputerPlay(bool ponder, std::function<void()> whenFound);
    // Waits for the search thread, then plays what it found.
    void finishComputerPlay();
    // Ends a search thread that nobody will finish (the engine is released).
    void abandonSearchThread();
    // A search thread has been started and not yet finished.
    bool computerPlayPending() const { return playPending; }

private:
    enum class PlayStart { NO_MOVE, BOOK_MOVE, SEARCH };
    PlayStart beginComputerPlay(bool ponder);
    void endComputerPlay();
    // The fields as a new engine has them.
    void startFresh(EngineEvents* events);
    WorkerThread searchThread;
    bool playPending = false;
    int allowedRootMoves = 0;
    ChessMove foundMove;
};

// Why setFENPosition would refuse the text (a short phrase), or null when it
// would set it up.
const char* fenRefusal(const char* fen);
