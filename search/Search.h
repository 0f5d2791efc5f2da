#pragma once
// The search of one engine: its limits, its tables (killers, history, move
// pickers, principal variations) and its stop state, over a position node of
// its own that the engine copies the game's root into. It plays no move
// itself: it finds one, and announces its thinking through SearchEvents.
//
// Threads: the engine's Search is the main worker. It alone reports, watches
// the limits and chooses the move. Each helper worker (HelperWorkers.h) is a
// Search of its own over a copy of the root node, with its own tables, that
// searches the same root through the shared table until the main worker
// stops it; its thread is parked between searches. Another thread (the
// session's) may only ask a running search to stop (requestStop) or turn a
// ponder search into a real one (ponderHit).
#include <sys/time.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "board/ChessBoardNode.h"
#include "eval/Accumulator.h"
#include "search/ContinuationHistory.h"
#include "search/CorrectionHistory.h"
#include "search/HashTable.h"
#include "search/HistoryIndex.h"
#include "search/Score.h"
#include "search/SearchLimits.h"
#include "search/SearchParameters.h"
#include "search/SearchRecords.h"
#include "search/SkillLevel.h"
#include "search/TimeManager.h"

constexpr int MAX_MULTIPV = 32;
// Search threads an engine may run, the main worker included.
constexpr int MIN_THREADS = 1;
constexpr int MAX_THREADS = 256;

// Depth is counted in quarter plies, so that extensions and reductions can be
// fractions of a ply.
constexpr int ONE_PLY = 4;

// Why a search ends; kept in `stopSearch` (0 while it runs).
enum StopCode : int {
    STOP_NONE = 0,
    STOP_PLAY = 1,         // time, limits or the interface: play the best move known
    STOP_PONDER_ENDED = 2, // a ponder search ends: its expected reply comes off, nothing is played
    STOP_ABORT = 3         // end at once, play and report nothing
};

// What the root found out about the side to move's choice (`forcedMove`).
enum ForcedMove : int { NOT_FORCED = 0, FORCED_ONLY_MOVE = 1, FORCED_NO_MOVE = 2 };

struct MultiPVScore {
    i32 previous;
    i32 current;
};

// What the search tells the world while it runs. Every event does nothing
// unless a front end overrides it.
class SearchEvents {
public:
    virtual ~SearchEvents() = default;
    // A line of thinking; `time` in microseconds, `bound` a HashBound.
    virtual void onComputerThinkPV(int /*depth*/, PLine& /*line*/, unsigned long long /*nodes*/, double /*time*/,
                                   unsigned /*selDepth*/, int /*bound*/) {}
    // Line `lineNumber` (from 1) of a multi-line search.
    virtual void onComputerThinkMultiPV(int /*lineNumber*/, int /*depth*/, PLine& /*line*/,
                                        unsigned long long /*nodes*/, double /*time*/, unsigned /*selDepth*/,
                                        int /*bound*/) {}
    // Per mille of the table in use, after each completed iteration.
    virtual void onSendHashFull(int /*permill*/) {}
    // A new iteration starts, once the search has run long enough to say so.
    virtual void onSendInfoDepth(int /*depth*/) {}
    // The main worker's periodic check (every `pollInterval` nodes, and while
    // a finished search waits for the interface): a place to act at a chosen
    // point of a search. Input never comes this way: the session reads it on
    // a thread of its own.
    virtual void onSearchPoll() {}
    // The root starts on its `moveNumber`th move (from 1).
    virtual void onSearchRootMove(ChessMove /*move*/, int /*moveNumber*/) {}
};

struct HelperWorker;

// What `move` wins or loses on its destination square when both sides
// recapture with their cheapest piece and may stop when going on would lose.
int staticExchange(const ChessBoardNode& node, ChessMove move);

class Search {
public:
    // Searches `node` with the table of positions `table` (its engine's;
    // the helpers share their main worker's).
    Search(ChessBoardNode& node, SearchEvents& events, HashTable& table);
    ~Search();
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    ChessBoardNode& node;
    SearchEvents* events;
    HashTable& table;
    // The engine's weights and margins (its ChessBoard's; helpers share the main worker's).
    const TunedValues* tuned = nullptr;
    // The network the search evaluates with, the engine's (helpers share the
    // main worker's); null: the hand-crafted evaluation.
    const nnue::Network* network = nullptr;
    // This worker's network accumulators along the line it searches.
    nnue::AccumulatorStack accumulators;

    // ---- tables ----
    ChessMoveOrder moveOrder[MAX_PLY];
    PLine pvLine[MAX_PLY];
    u32 rootMoveCount = 0;
    // The root's move order (moveOrder[0]) is built once a search, by a
    // quiescence search of each move, and then kept: after each first-line
    // root search the best move goes first and the others follow by the
    // nodes their trees took.
    bool rootOrderKept = false;
    u64 rootMoveNodes[MAX_LIST_MOVES];
    ChessMoveSort rootMoves[MAX_LIST_MOVES];
    ChessMove killerMoves[MAX_PLY][2];
    // Quiet-move history by side, moving piece and destination (historyIndex).
    i32 historyScore[2][HISTORY_INDICES];
    // The quiet reply that last refuted a move, by the side and historyIndex of that move.
    ChessMove counterMoves[2][HISTORY_INDICES];
    // Quiet-move history after the moves one and two plies before.
    ContinuationHistory continuation;
    // What a node's quiet moves are judged by: the side to move's plain
    // history and the continuation rows of its two earlier moves (null
    // where there was none).
    struct QuietRows {
        i32* history;
        i16* follow[ContinuationHistory::PLIES_BACK];
    };
    QuietRows quietRows();
    // The evaluation's bias by pawn structure, as this worker's searches found it.
    CorrectionHistory correction;
    // What each ply of the current line knows about itself.
    struct StackEntry {
        i32 staticEval;
        // The table move that a singularity test searches the node without.
        ChessMove excludedMove;
    };
    StackEntry stack[MAX_PLY + 1];

    // ---- state of the running search ----
    // Written by the session thread only: a search was started and its end
    // has not been handled yet.
    bool searching = false;
    // The session thread asks for a stop through requestStop, the search sets it itself.
    std::atomic<i32> stopSearch{STOP_NONE};
    i32 forcedMove = 0;
    PLine lastPV;
    i32 excludedCount = 0;
    ChessMove excludedMoves[MAX_MULTIPV];
    MultiPVScore multiPVScore[MAX_MULTIPV];
    PLine multiPVLines[MAX_MULTIPV];  // the lines of one iteration, best first once it ends
    PLine failHighLine;               // the root line of the iteration's last fail high
    // Cleared by ponderHit while the search runs.
    std::atomic<bool> ponderSearch{false};
    ChessMove ponderMove;
    struct timeval startTime {};
    i32 pollCounter = 0;
    i32 selDepth = 0;
    // The depth of the root search that runs, in search units.
    i32 rootDepth = 0;
    // Nodes this worker searched since its search began. Written by its own
    // thread only (relaxed, a plain add), read by the main worker for limits and reports.
    std::atomic<u64> nodes{0};
    bool sendSearchInfo = false;
    u32 searchCount = 0;

    // ---- limits ----
    // The limits of the search that runs or ran last; a copy of what the
    // interface asked for, set before the search starts.
    SearchLimits limits;
    i32 multiPV = 1;
    u32 timeLimit = 7500;
    i32 pollInterval = SearchParameters::POLL_INTERVAL_NODES;
    // Set per search: a short time budget polls more often than pollInterval.
    i32 clockPollInterval = NO_BUDGET_POLLS;
    // Milliseconds of the clock kept back for GUI and system latency.
    i32 moveOverhead = 0;
    bool testSuiteMode = false;
    // No iteration starts once the search has counted this many nodes,
    // whatever the interface asked for; none when zero. Callers that must
    // keep every search short (the fuzz targets) set it; no limit resets it.
    i64 nodeCeiling = 0;
    // Below full strength, every search but analysis is weakened (SkillLevel.h).
    SkillLevel skill;
    TimeManager timeManager;

    // ---- tablebases ----
    // The options: probes below the root from this depth on (in plies), the
    // fifty-move rule spoiling wins (and saving losses), and the most pieces
    // probed for.
    struct TablebaseSettings {
        i32 probeDepth = 1;
        bool rule50 = true;
        i32 probeLimit = 7;
    };
    TablebaseSettings tbSettings;
    // Pieces a position may have to be probed in this search (0: no probes).
    i32 tbPieces = 0;
    // The root's tablebase score, reported for lines that find no mate
    // (NO_TB_SCORE when the root is not in the tables).
    static constexpr i32 NO_TB_SCORE = INFINITE_SCORE + 1;
    i32 tbRootScore = NO_TB_SCORE;
    // Positions this worker found in the tables since its search began; as `nodes`.
    std::atomic<u64> tbHits{0};
    void countTbHit() { tbHits.store(tbHits.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
    u64 totalTbHits() const;
    // The score of a tablebase result `ply` plies below the root, and the
    // bound it is (wins are at least, losses at most what they score).
    void tablebaseScore(int wdl, int ply, int& score, int& bound) const;

    // The limits and tables of a new game (the table of positions is the caller's).
    void newGame();
    // Stops the helpers of the last search and waits until they have: a
    // search answers without waiting for them, so whatever changes what they
    // share (the table, the helpers themselves) calls this first.
    void stopHelpers();
    // Back to the settings of a new engine (one thread, one line, no
    // ceiling), then a new game.
    void restart();

    // ---- threads ----
    // Worker threads for the next searches, the main worker included
    // (MIN_THREADS..MAX_THREADS); only between searches.
    void setThreads(int count);
    int threads() const { return 1 + int(helpers.size()); }
    // Counts one node of this worker.
    void countNode() { nodes.store(nodes.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
    // Nodes of every worker of the search.
    u64 totalNodes() const;
    // Another thread asks the running search to end with `code` (a StopCode);
    // a search already ending keeps its code unless `code` aborts it.
    void requestStop(int code);
    // Another thread turns the running ponder search into the real one.
    void ponderHit();
    int countLegalMoves();

    // ---- move ordering and exchange evaluation ----
    int getNextMove(ChessMoveOrder& order, ChessMoveSort& out, int ply);
    void clearKillerMoves();
    void orderMovesCaptures(ChessMoveSort* list, unsigned count);
    void orderMoves(ChessMoveSort* list, unsigned count, int ply);
    void orderQuiescenceCaptures(ChessMoveSort* list, unsigned count);
    void orderQuiescenceEvasions(ChessMoveSort* list, unsigned count);
    static void sortMoves(ChessMoveSort* list, unsigned count);
    static unsigned swapBestMove(ChessMoveSort* list, unsigned count);
    // Remembers a quiet move that refuted the node at `ply`.
    void updateKillerMoves(ChessMove move, int ply);
    // A quiet move refuted the node: it gains history, the quiet moves tried
    // before it lose as much, and it becomes the killer and counter move.
    void updateQuietStats(ChessMove best, const ChessMove* tried, int triedCount, int depth, int ply);
    // Between searches the history fades instead of being forgotten.
    void ageHistory();
    // The move that led to this node (empty at the root or after a pass).
    ChessMove previousMove() const { return node.undoCount ? node.undo[node.undoCount - 1].move : ChessMove(); }
    int staticExchangeEvaluation(ChessMove move) const { return staticExchange(node, move); }

    // ---- search ----
    int checkSearchTime();
    // The root may not choose this move (another line has it, or it is not among searchMoves).
    bool rootMoveSkipped(ChessMove move) const;
    // Generates the root moves and counts the legal ones the search may
    // choose from; 0 when the side to move has no legal move. A restriction
    // that no legal move meets is dropped.
    int prepareRootMoves();
    // A root in the tables keeps only the moves of its best result; answers
    // how many of the `allowed` moves remain.
    int rankTablebaseRoot(int allowed);
    // Iterative deepening over the prepared root, under the limits set: the
    // best move it knows (empty when stopped with STOP_ABORT), with its
    // expected reply in ponderMove.
    ChessMove think(int allowedRootMoves);
    int quiescence(int ply, int alpha, int beta, bool pvNode, bool checks);
    // The static evaluation of the node, reached at `ply`: the network's when
    // the engine has one switched on, else the hand-crafted one (which may
    // stop at the material when `lazy` and far outside alpha..beta).
    int staticEvaluation(int ply, int alpha, int beta, bool lazy);
    // A static evaluation `raw` of the node with the correction history's
    // bias added, still below the tablebase and mate scores.
    int correctedEvaluation(int raw) const;
    // The node was just reached from `ply` - 1 by `move` (or a pass): the
    // network's accumulators take note.
    void noteMove(int ply, ChessMove move) {
        if (network) accumulators.onMove(ply, node, move);
    }
    void noteNullMove(int ply) {
        if (network) accumulators.onNullMove(ply, node);
    }
    // An interior node; `cutNode`: a null-window node expected to fail high.
    int search(int depth, int alpha, int beta, bool allowNull, bool cutNode, int ply);
    // What a singularity test found of the node's table move (hit.move, with
    // a lower bound hit.score) at `ply`, searched as a cut node when `cutNode`:
    // its extension in search units, or that the other moves beat beta too
    // and the node fails high with cutScore.
    struct SingularVerdict {
        int extension = 0;
        bool multiCut = false;
        int cutScore = 0;
    };
    SingularVerdict singularity(int depth, int beta, int ply, const HashHit& hit, bool pvNode, bool cutNode);
    // A search `depthPlies` deep at the node (not in check, its best move
    // quiet) proved `score` as a HashBound `bound`, where the evaluation said
    // `rawEval` and with its correction `eval`: where the bound shows the
    // corrected value was off, the correction history learns from it.
    void updateCorrection(int depthPlies, int rawEval, int eval, int score, int bound);
    int searchRoot(int alpha, int beta, int depth);
    int orderRootMoves(ChessMoveSort* list, unsigned count, int ply);
    // Best move first, then by the nodes of the last root search.
    void reorderRootMoves(ChessMoveSort* list, unsigned count, ChessMove best);
    void installLastPV(int depth);
    // A helper worker's search of the same root, until the main worker stops it.
    void helperThink(int helperNumber);
    // A helper's last completed iteration: its depth in plies (0: none yet)
    // and its line, for the main worker to weigh against its own.
    struct HelperResult {
        int depth = 0;
        PLine line;
    };
    std::mutex helperResultMutex;
    HelperResult helperResult;

private:
    // What the iterations of one think() share.
    struct Deepening {
        ChessMove bestMove;       // the move to play, as far as the search knows
        double elapsed = 0.0;     // microseconds spent in root searches
        int lines = 1;            // principal variations each iteration searches
        int shownLines = 1;       // the first lines of them that are reported
        bool multiLineReport = false;
        bool failedHigh = false;  // the iteration's first line failed high (failHighLine)
        int mateIterations = 0;   // completed iterations of a clock search that scored a mate
        int completedDepth = 0;   // plies of the last completed iteration
        int bestScore = 0;        // the score of the line the search plays, as searched
        bool weakened = false;    // the skill level picks the move among the lines
    };
    Deepening deepening;
    // The lines of the last completed iteration of a weakened search, best
    // first: the skill level picks the move among them.
    PLine skillLines[MAX_MULTIPV];
    int skillLineCount = 0;
    // Iterations from depth 1 up to `maxDepth`, until one is cut or the
    // search has its answer.
    void deepen(int maxDepth);
    // Every line at `depth`, each with an aspiration window; false when the
    // iteration was cut (the best move it proved is kept all the same).
    bool searchIteration(int depth);
    // One line at `depth`: root searches in a window around the line's last
    // score, widened on each fail low or high until the score falls inside;
    // false when the search was stopped.
    bool aspirationSearch(int line, int depth);
    // After a completed iteration: whether a deeper one may start. A search
    // that has its answer (the mate asked for, a forced move, the clock)
    // stops with STOP_PLAY; mates that cannot get shorter end the deepening only.
    bool deeperIterationWorthwhile(int depth);
    // An iteration cut in its first line keeps the move it proved better.
    void keepCutIterationsBest(int depth);
    // No iteration completed: a one-ply search, so that a stopped search
    // still plays a searched move; false when aborted meanwhile.
    bool searchOnePlyAfterStop();
    void reportLine(int line, int depth, PLine& pv, int bound);
    // A window bound just proven for `line`, shown with the line's move.
    void reportBound(int line, int depth, int score, int bound);
    // `pv` becomes the line the search plays and ponders on.
    void takeLine(const PLine& pv);
    // A helper's completed iteration deeper than the main worker's gives
    // the line played: when time decided the depth and it scores no worse,
    // and always when it reached the depth asked for, which ended the search.
    void adoptDeeperHelpersLine();
    ChessMove previousMoveOfLine(int line) const;
    // The search is over but the interface has not asked for the move yet:
    // wait for its stop or ponderhit without using the processor.
    void waitForInterface();
    void startHelpers();
    // The main worker of a helper (null for the main worker itself).
    Search* mainWorker = nullptr;
    // The deepest iteration the search may complete, in plies: the depth
    // asked for or a depth cap, else NO_DEPTH_GOAL (time or the interface
    // decide, and the deepest iteration there is ends nothing early).
    static constexpr i32 NO_DEPTH_GOAL = MAX_PLY - 1;
    i32 depthGoal = NO_DEPTH_GOAL;
    // Whether a helper's line may be played at all: one line, full strength.
    bool helpersLineUsable = false;
    // The deepest iteration any helper completed in this search, in plies:
    // one that reached a depth goal ends the main worker's search too.
    std::atomic<i32> deepestHelperIteration{0};
    // Set by the main worker to end its helpers' searches.
    std::atomic<bool> helpersStop{false};
    std::vector<std::unique_ptr<HelperWorker>> helpers;
    std::mutex interfaceMutex;
    std::condition_variable interfaceSignal;

    friend struct HelperWorker;
};
