/*
 * Builds, resets and tears down the engine object, and answers for its legal moves, table and
 * evaluation. The constructor and restart share startFresh, which zeroes both nodes and the
 * recorded moves and ends in clearNode. Search workers may still be using this memory, so restart,
 * free and the destructor first end the search thread, while init, clearHash and tableMove stop
 * the helpers before they touch the table.
 */
#include "engine/ChessBoard.h"

#include <cstring>

#include "board/BitBoards.h"
#include "board/PieceSquareTables.h"
#include "eval/EvalWeights.h"

static_assert(MAX_UNDO >= MAX_GAME_MOVES + MAX_PLY,
              "the undo stack must hold a full game plus a full search");


ChessBoard::ChessBoard(SearchEvents* sink) : events(&silence), search(searchNode, silence, table) {
    search.tuned = &tuned;
    startFresh(sink);
    // The attack tables never change: fill them for the first engine only.
    static const bool tablesFilled = (initBitBoards(), initPieceSquareTables(), true);
    (void)tablesFilled;
}

void ChessBoard::restart(SearchEvents* sink) {
    abandonSearchThread();
    startFresh(sink);
    search.restart();
}

void ChessBoard::startFresh(SearchEvents* sink) {
    // The node and the game record are plain records; start them from zero
    // so that no stale move is ever read back.
    std::memset(static_cast<void*>(&node), 0, sizeof node);
    std::memset(static_cast<void*>(&searchNode), 0, sizeof searchNode);
    std::memset(static_cast<void*>(game.moves), 0, sizeof game.moves);
    game.count = game.cursor = 0;
    game.setupFullMove = 1;
    game.setupSide = WHITE;
    game.playerName[0].clear();
    game.playerName[1].clear();
    setEvents(sink);
    inputMove = ChessMove();
    lastMove = ChessMove();
    useBook = true;
    chess960 = false;
    bookMaxMoves = 0;
    book.reset();
    allowedRootMoves = 0;
    foundMove = ChessMove();
    // Assigned in place, because the search holds the address of this member from the constructor
    // on.
    tuned = TunedValues{};
    network.reset();
    useNetwork = false;
    // Set directly and not through setEvaluation, which could empty the table that a restart
    // leaves as it is.
    search.network = nullptr;
    clearNode();
}

ChessBoard::~ChessBoard() { abandonSearchThread(); }

void ChessBoard::setEvents(SearchEvents* sink) {
    // A null sink becomes the silent one, so the engine and its search both get a real object to
    // announce to.
    events = sink ? sink : &silence;
    search.events = events;
}

void ChessBoard::clearNode() {
    node.bbOccupied = 0;
    std::memset(node.bbColor, 0, sizeof node.bbColor);
    std::memset(node.bbPiece, 0, sizeof node.bbPiece);
    node.hashKey = 0;
    node.material[0] = node.material[1] = 0;
    node.phaseMaterial[0] = node.phaseMaterial[1] = 0;
    node.pstMid[0] = node.pstMid[1] = 0;
    node.pstEnd[0] = node.pstEnd[1] = 0;
    node.matCount = 0;
    node.gamePhase = 0;
    std::memset(node.pieceAt, 0, sizeof node.pieceAt);
    node.kingSquare[0] = node.kingSquare[1] = 0;
    node.castle = 15;
    std::memset(node.castleMask, CASTLE_ALL, sizeof node.castleMask);
    for (auto& rules : node.castling)
        for (CastleRule& rule : rules) rule = CastleRule{};
    node.chess960 = false;
    node.side = WHITE;
    node.xside = BLACK;
    node.enPassant = 0;
    node.halfMoveClock = 0;
    node.undoCount = 0;
    node.historyCount = 0;
}

int ChessBoard::countLegalMoves() {
    const int inCheck = node.isAttacked(node.kingSquare[node.side], int(node.xside));
    moveListCount = node.generateMoves(moveList, inCheck);
    int legal = 0;
    for (u32 i = 0; i < moveListCount; i++)
        if (isLegalMove(node, moveList[i].move)) legal++;
    return legal;
}

// countLegalMoves leaves the pseudo-legal moves in moveList, so each one is tested again here:
// with 40 generated and 35 legal, all 40 are looked at and 35 are written to out.
u32 ChessBoard::legalMoves(ChessMove* out) {
    countLegalMoves();
    u32 count = 0;
    for (u32 i = 0; i < moveListCount; i++)
        if (isLegalMove(node, moveList[i].move)) out[count++] = moveList[i].move;
    return count;
}

// The helpers of the last search may still be writing to the table.
void ChessBoard::clearHash() {
    search.stopHelpers();
    table.clear();
}

void ChessBoard::setEvaluation(std::shared_ptr<const nnue::Network> net, bool use) {
    network = std::move(net);
    useNetwork = use;
    const nnue::Network* active = use && network ? network.get() : nullptr;
    // Compares what the search really evaluates with: loading a network while it is switched off,
    // or switching on with none loaded, gives null, and if it was null before, the table keeps its
    // entries.
    if (active == search.network) return;
    search.network = active;
    clearHash();
}

// Rounds down to whole megabytes: a table of 1.5 MB answers 1.
unsigned ChessBoard::hashMegabytes() const { return unsigned((u64(table.size) * sizeof(HashEntry)) >> 20); }

ChessMove ChessBoard::tableMove() {
    search.stopHelpers();
    HashHit hit;
    return table.probe(node.hashKey, 0, hit) ? hit.move : ChessMove();
}

int ChessBoard::init(unsigned hashMegabytes) {
    search.stopHelpers();
    std::memset(static_cast<void*>(node.undo), 0, sizeof node.undo);
    return table.init(hashMegabytes);
}

void ChessBoard::free() {
    abandonSearchThread();
    search.ponderSearch = false;
    search.ponderMove = ChessMove();
    // Still set here only if no started search was pending, since abandonSearchThread clears the
    // flag in that case.
    if (search.searching) search.stopSearch = STOP_ABORT;
    clearNode();
    search.stopHelpers();
    table.release();
}
