#pragma once
// The engine object: the game (position and record), and what plays from it:
// the search with its workers, its table, weights and book. It never prints;
// the search's thinking goes to the SearchEvents its owner gives it.
#include <functional>
#include <memory>
#include <string>

#include "common/WorkerThread.h"
#include "engine/BookSource.h"
#include "engine/GameRecord.h"
#include "search/Search.h"

class ChessBoard {
public:
    // Without events the engine is silent.
    explicit ChessBoard(SearchEvents* events = nullptr);
    // Back to what the constructor makes, in the memory the object already
    // has (the table of positions is left as it is): building an engine
    // costs far more than a short session, so callers that run many of them
    // (the fuzz targets) restart one.
    void restart(SearchEvents* events);
    ~ChessBoard();
    ChessBoard(const ChessBoard&) = delete;
    ChessBoard& operator=(const ChessBoard&) = delete;

    // ---- fields ----
    // The game's position. The search never touches it: its main worker
    // searches searchNode, a copy taken when the search starts, so that the
    // session may read and change the game while a search runs.
    ChessBoardNode node;
    ChessBoardNode searchNode;
    // Where the events go when nobody listens.
    SearchEvents silence;
    SearchEvents* events;
    // The table of positions of this engine's searches, shared by its workers.
    HashTable table;
    Search search;
    // What this engine plays with ("setvalue"'s values); its search reads it.
    TunedValues tuned;
    // The neural evaluation: the network this engine has (its weights may be
    // shared read-only with other engines; null: none) and whether it is
    // switched on. Set through setEvaluation.
    std::shared_ptr<const nnue::Network> network;
    bool useNetwork = false;
    GameRecord game;
    ChessMove inputMove;
    ChessMove lastMove;
    // The opening book: switched on, consulted for this many game moves, and
    // this engine's own book (none: no book move).
    bool useBook = true;
    // Chess960 is played (UCI_Chess960, xboard's fischerandom): every
    // position set up is a Chess960 one, and the own book is not used.
    bool chess960 = false;
    u32 bookMaxMoves = 0;
    std::unique_ptr<BookSource> book;
    // The moves countLegalMoves generated for the position on the node
    // (pseudo-legal: the legal ones among them were counted).
    ChessMoveSort moveList[MAX_LIST_MOVES];
    u32 moveListCount = 0;

    // The network and whether to evaluate with it; without a network the
    // hand-crafted evaluation stays. Only between searches; a change of the
    // evaluation in use empties the table, whose entries keep evaluations.
    void setEvaluation(std::shared_ptr<const nnue::Network> net, bool use);
    // The search evaluates with the network.
    bool networkInUse() const { return search.network != nullptr; }

    // Routes every event, the search's too, to `sink` (nothing is announced when null).
    void setEvents(SearchEvents* sink);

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
    // Generates the moves of the position into moveList and counts the legal ones.
    int countLegalMoves();
    // The legal moves of the position on the node into `out` (room for
    // MAX_LIST_MOVES); answers their number.
    u32 legalMoves(ChessMove* out);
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
    // Searches under `limits` (or takes a book move) and plays the move
    // found, as `ponder` says: a ponder search plays nothing and takes its
    // expected reply back. All on the caller's thread (the tools).
    // Answers how the search ended (a StopCode; STOP_NONE when the side to
    // move had no legal move and nothing was searched).
    int computerPlay(const SearchLimits& limits, bool ponder = false);
    // Searches on a thread of its own and returns at once; the game is left
    // as it is. `whenFound` runs on the search thread once the move is
    // found; the owner then calls finishComputerPlay on its own thread, which
    // answers how the search ended and leaves the move in lastMove (the
    // reply it expects in expectedReply): what to do with them is the
    // owner's business. Returns false, having started nothing, when the
    // side to move has no legal move.
    bool go(const SearchLimits& limits, bool ponder, std::function<void()> whenFound);
    // Makes `move` on the game and records it; a full record announces the
    // move without playing it. False when it was not played.
    bool playMove(ChessMove move);
    // The running search ends and plays the best move it knows; a ponder
    // search ends without playing.
    void stop() {
        stopAsked = true;
        search.requestStop(search.ponderSearch ? STOP_PONDER_ENDED : STOP_PLAY);
    }
    // The running search ends at once and plays nothing.
    void abortSearch() {
        stopAsked = true;
        search.requestStop(STOP_ABORT);
    }
    // The running ponder search becomes the real one.
    void ponderhit() { search.ponderHit(); }
    // A search was started and its end has not been handled yet.
    bool searching() const { return search.searching; }
    // The running search ponders on the opponent's expected reply.
    bool ponderSearching() const { return search.ponderSearch; }
    // The running search was asked to end, or ended by itself. The owner's
    // own request counts apart: a search finding its last move after a stop
    // clears its stop code for a moment.
    bool stopRequested() const { return stopAsked || search.stopSearch != STOP_NONE; }
    // The limits the running search, or the last one, was started with.
    // The engine's own copy: the search thread may adjust its working one.
    const SearchLimits& searchLimits() const { return requestedLimits; }
    // The principal variation of the last search, and the opponent reply it expects.
    const PLine& lastLine() const { return search.lastPV; }
    ChessMove expectedReply() const { return search.ponderMove; }
    // Forgets the expected reply of the last search (never of a running one).
    void forgetExpectedReply() {
        if (!search.searching) search.ponderMove = ChessMove();
    }
    // Nodes the last (or running) search counted, over all its workers.
    u64 searchedNodes() const { return search.totalNodes(); }
    // Search settings, between searches.
    void setThreads(int count) { search.setThreads(count); }
    int threads() const { return search.threads(); }
    void setMultiPV(int lines) { search.multiPV = lines; }
    int multiPV() const { return search.multiPV; }
    void setMoveOverhead(int ms) { search.moveOverhead = ms; }
    void setTestSuiteMode(bool on) { search.testSuiteMode = on; }
    void setNodeCeiling(i64 nodes) { search.nodeCeiling = nodes; }
    // Syzygy tablebases. Their tables are the process's, shared by every
    // engine; the probe settings are this engine's.
    struct TablebaseLoad {
        bool supported = true;  // built with the prober
        bool loaded = false;    // the prober took the path
        int tables = 0;         // WDL tables found along it
        int largest = 0;        // pieces of the largest (0: none)
    };
    // Loads the tables along `path` (directories separated by ':'; empty:
    // none), once no probe runs; only between this engine's searches.
    TablebaseLoad setSyzygyPath(const char* path);
    static int tablebasePieces();
    void setSyzygyProbeDepth(int plies) { search.tbSettings.probeDepth = plies; }
    void setSyzygy50MoveRule(bool on) { search.tbSettings.rule50 = on; }
    void setSyzygyProbeLimit(int pieces) { search.tbSettings.probeLimit = pieces; }
    // Positions found in the tables by the last (or running) search, over all its workers.
    u64 tablebaseHits() const { return search.totalTbHits(); }
    // The tables' result for the position on the node, from the side to
    // move's view: wdl from -2 (loss) over -1 (blessed loss), 0, 1 (cursed
    // win) to 2 (win), and the plies to the next capture or pawn move.
    // False when the position is not in the tables.
    bool probeTablebases(int& wdl, int& dtz) const;
    // Plays at `level` (SKILL_LEVEL_MIN..SKILL_LEVEL_MAX, fractions allowed;
    // the top is full strength).
    void setSkillLevel(double level) { search.skill.level = level; }
    double skillLevel() const { return search.skill.level; }
    // The table of positions: emptied, its size, and its move for the position on the node.
    void clearHash();
    unsigned hashMegabytes() const;
    ChessMove tableMove();
    // Exchange value of a capture in the position on the node.
    int staticExchange(ChessMove move) const { return ::staticExchange(node, move); }
    // Waits for the search thread, then plays what it found.
    int finishComputerPlay();
    // Ends a search thread that nobody will finish (the engine is released).
    void abandonSearchThread();
    // A search thread has been started and not yet finished.
    bool computerPlayPending() const { return playPending; }
    // A search's move goes out before its helpers have stopped; this waits
    // for them. The owner calls it before anything that may read or change
    // what they share (the table, the weights, the game).
    void finishHelpers() { search.stopHelpers(); }

private:
    enum class PlayStart { NO_MOVE, BOOK_MOVE, SEARCH };
    PlayStart beginComputerPlay(bool ponder);
    // The book may answer the search about to start (not an analysis).
    bool bookMayAnswer() const;
    int endComputerPlay();
    // The fields as a new engine has them.
    void startFresh(SearchEvents* events);
    WorkerThread searchThread;
    bool playPending = false;
    SearchLimits requestedLimits;
    bool stopAsked = false;  // the owner asked the search under way to end
    // The search under way was started by computerPlay, which carries its
    // outcome out on the game; one started by go only announces it.
    bool playsOnGame = true;
    int allowedRootMoves = 0;
    ChessMove foundMove;
};

// Why setFENPosition would refuse the text (a short phrase), or null when it
// would set it up.
const char* fenRefusal(const char* fen);
