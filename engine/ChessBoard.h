#pragma once
// The engine object: current position, game record, every table the search
// keeps, the limits of the next search. It never prints; it announces events
// through the callbacks that a concrete front-end class implements.
#include <string>
#include <sys/time.h>

#include "board/ChessBoardNode.h"
#include "search/HashTable.h"
#include "search/SearchRecords.h"

constexpr int MAX_GAME_MOVES = 2048;  // the undo stack (MAX_UNDO) holds these and a search
constexpr int MAX_MULTIPV = 32;
// Largest move overhead, in milliseconds, that vardek.ini may ask for.
constexpr int MOVE_OVERHEAD_MAX_MS = 5000;

enum SearchMode : int {
    SEARCH_DEPTH = 0,
    SEARCH_NODES = 1,
    SEARCH_MOVETIME = 3,
    SEARCH_CLOCK = 5,
    SEARCH_INFINITE = 7
};

struct PlayedMove {
    ChessMove move;
    char text[8];
};

struct MultiPVScore {
    i32 previous;
    i32 current;
};

class ChessBoard {
public:
    ChessBoard();
    virtual ~ChessBoard();
    ChessBoard(const ChessBoard&) = delete;
    ChessBoard& operator=(const ChessBoard&) = delete;

    // Event interface, in slot order.
    virtual void onPromotionMode() = 0;
    virtual void onComputerStartPlaying() = 0;
    virtual void onComputerFinishPlaying(int stopCode) = 0;
    virtual void onNextPlayer() = 0;
    virtual void onComputerThinkPV(int depth, PLine& line, unsigned long long nodes, double time,
                                   unsigned selDepth, int bound) = 0;
    virtual void onComputerThinkMultiPV(int lineNumber, int depth, PLine& line, unsigned long long nodes,
                                        double time, unsigned selDepth, int bound) = 0;
    virtual void onComputerClearPV() = 0;
    virtual void onSendHashFull(int permill) = 0;
    virtual void onSendInfoDepth(int depth) = 0;
    virtual void onMateFound(int, int) = 0;
    virtual int onParseInputCommand() = 0;
    virtual void onSearchRootMove(ChessMove move, int moveNumber) = 0;

    // ---- fields ----
    ChessBoardNode node;
    ChessMove inputMove;
    u32 gameMoveCount = 0;
    u32 rootMoveCount = 0;
    ChessMoveOrder moveOrder[MAX_PLY];
    PlayedMove gameMoves[MAX_GAME_MOVES];
    ChessMoveSort rootMoves[MAX_LIST_MOVES];
    ChessMove killerMoves[MAX_PLY][2];
    i32 historyScore[2][512];
    i32 searching = 0;
    i32 stopSearch = 0;
    i32 forcedMove = 0;
    ChessMove lastMove;
    PLine lastPV;
    i32 multiPV = 1;
    i32 excludedCount = 0;
    ChessMove excludedMoves[MAX_MULTIPV];
    MultiPVScore multiPVScore[MAX_MULTIPV];
    PLine multiPVLines[MAX_MULTIPV];  // the lines of one iteration, best first once it ends
    PLine failHighLine;               // the root line of the iteration's last fail high
    i32 ponderAllowed = 0;
    i32 ponderSearch = 0;
    ChessMove ponderMove;
    i32 searchMode = SEARCH_MOVETIME;
    i32 maxDepth = 127;
    u32 timeLimit = 7500;
    struct timeval startTime {};
    i32 pollInterval = 30000;
    i32 pollCounter = 0;
    // Set per search: a short time budget polls more often than pollInterval.
    i32 clockPollInterval = 0x7fffffff;
    i32 moveTime = 5000000;
    i64 nodeLimit = 2000000;
    i32 movesToGo = 40;
    i32 increment[2] = {0, 0};
    u32 gameMoveCursor = 0;
    // Move number and side to move of the set-up position: the FEN written
    // later counts full moves on from them.
    i32 setupFullMove = 1;
    i32 setupSide = WHITE;
    u32 searchCount = 0;
    i32 fixedDepth = 8;
    // Limits that cap the search mode above instead of replacing it (a clock
    // with a depth, say); none when zero or, for the move time, negative.
    i32 capDepth = 0;
    i64 capNodes = 0;
    i32 capMoveTime = -1;  // microseconds
    // The root moves the search may choose from; all of them when empty.
    u32 searchMoveCount = 0;
    ChessMove searchMoves[MAX_LIST_MOVES];
    i32 selDepth = 0;
    i32 sendSearchInfo = 0;
    float timeLeft[2] = {300000.0f, 300000.0f};
    // Milliseconds of the clock kept back for GUI and system latency.
    i32 moveOverhead = 0;
    i32 testSuiteMode = 0;
    std::string playerName[2];
    i32 useBook = 1;
    u32 bookMaxMoves = 0;

    // ---- engine object ----
    int init(unsigned hashMegabytes);
    void free();
    void print() {}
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
    int countLegalMoves();
    int calcMateValue(int score);
    // Enters a move already made on the node into the game record at the
    // cursor; answers 0 (recording nothing) when the record is full, and the
    // caller must then take the move back.
    int recordGameMove(ChessMove move);
    // Room for one more game move, on the record and on the undo stack.
    bool gameRecordHasRoom() const {
        return gameMoveCursor < u32(MAX_GAME_MOVES) && node.undoCount < u32(MAX_GAME_MOVES);
    }

    // ---- move text input ----
    int createMove(char* text, ChessMove& move);
    int setMoveSquare(const char* square);
    int setMoveSquareList(const char* list);

    // ---- move ordering and exchange evaluation ----
    int getNextMove(ChessMoveOrder& order, ChessMoveSort& out, int ply);
    void clearKillerMoves();
    void orderMovesCaptures(ChessMoveSort* list, unsigned count);
    void orderMovesQuiet(ChessMoveSort* list, unsigned count);
    void orderMoves(ChessMoveSort* list, unsigned count, ChessMove move, int ply);
    void orderMoves_quiescent(ChessMoveSort* list, unsigned count, ChessMove move, int ply);
    void orderMoves_quiescent_checks(ChessMoveSort* list, unsigned count, ChessMove move, int ply);
    static void sortMoves(ChessMoveSort* list, unsigned count);
    static unsigned swapBestMove(ChessMoveSort* list, unsigned count);
    // Remembers a quiet move that refuted the node at `ply`.
    void updateKillerMoves(ChessMove move, int depth, int ply);
    int staticExchangeEvaluation(ChessMove move);

    // ---- search ----
    int checkSearchTime();
    void setEngineSearchMode(int mode, int value, int unused);
    // No caps, every root move: the limits a new search starts from.
    void clearSearchCaps();
    // The root may not choose this move (another line has it, or it is not among searchMoves).
    bool rootMoveSkipped(ChessMove move) const;
    int search_quiescent(int ply, int alpha, int beta, int pvNode, int checks);
    int search(int depth, int alpha, int beta, int allowNull, int ply);
    int searchRoot(int alpha, int beta, int depth);
    int orderMoves_root(ChessMoveSort* list, unsigned count, int ply, int inCheck);
    void installLastPV(int depth);
    int computerPlay(int ponder);
    int ThreadComputerPlay();
    // Microseconds allotted to one move under a game clock.
    static u32 clockTimeBudget(float timeLeftMs, int incrementMs, int movesToGo, u32 searchCount);
    // The clock the budget may plan with: time left less the move overhead
    // (clamped to 0..MOVE_OVERHEAD_MAX_MS), never below nothing.
    static float clockAfterOverhead(float timeLeftMs, int overheadMs);

    // ---- opening book ----
    // Switches the book on and loads it (the book stays on even when loading
    // fails: an empty book simply yields no move).
    int loadOpeningBook(const std::string& name);
    void unloadOpeningBook();
    // A book move for the position on the board, drawn from `openingBook`,
    // when it is a legal move here (`rootMoves` must hold the position's
    // generated moves); otherwise the empty move. A foreign or damaged book
    // can then never make the engine play an illegal move.
    ChessMove findBookMove();
    // Writes the current game's tag headers as a PGN file.
    int saveGame(const std::string& fileName);
    // Enters the beginnings of the PGN file's games into `openingBook` and
    // writes it to `bookFile`; 0 only when the PGN file cannot be read.
    int buildOpeningBook(const std::string& pgnFile, const std::string& bookFile, int depth, int count);

    // ---- diagnostics ----
    void perft(int depth);
    void perftd(int depth);
    u64 searchAllMoves(ChessBoardNode* node, int depth);
    void divide(ChessBoardNode* node, int depth);
    void doPerft(int depth);
    // 1 when every count of the file is right; 0 for a wrong count or a file
    // that cannot be opened (printing nothing then).
    int runPerftSuite(const std::string& file, unsigned depth);
    // EPD suites: each returns 0, printing nothing, when the file cannot be
    // opened; the FEN check also returns 0 when a line is no valid FEN.
    int runTestSuite(const std::string& file);
    int runEvalTestSuite(const std::string& file);
    int runSEETestSuite(const std::string& file);
    int checkFENSuite(const std::string& file);
    // Exchange values of the captures of the current position, in generation
    // order, into the scores of the first picker list (also logged); returns
    // the number of captures.
    unsigned testSEE();
};

extern unsigned long long countNodes;
extern const int drawValue[2];
