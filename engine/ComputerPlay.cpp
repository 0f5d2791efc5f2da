// Playing a move: a book move or the search's, made on the board and entered
// into the game; a ponder search instead takes its expected reply back.
#include "engine/ChessBoard.h"

#include <utility>

int ChessBoard::computerPlay(const SearchLimits& limits, bool ponder) {
    search.limits = requestedLimits = limits;
    playsOnGame = true;
    const PlayStart start = beginComputerPlay(ponder);
    if (start == PlayStart::NO_MOVE) return STOP_NONE;
    if (start == PlayStart::SEARCH) foundMove = search.think(allowedRootMoves);
    return endComputerPlay();
}

bool ChessBoard::go(const SearchLimits& limits, bool ponder, std::function<void()> whenFound) {
    abandonSearchThread();
    search.limits = requestedLimits = limits;
    playsOnGame = false;
    const PlayStart start = beginComputerPlay(ponder);
    if (start == PlayStart::NO_MOVE) return false;
    playPending = true;
    if (start == PlayStart::BOOK_MOVE) {
        whenFound();
    } else {
        searchThread.start([this, found = std::move(whenFound)] {
            foundMove = search.think(allowedRootMoves);
            found();
        });
    }
    return true;
}

int ChessBoard::finishComputerPlay() {
    if (!playPending) return STOP_NONE;
    searchThread.wait();
    playPending = false;
    return endComputerPlay();
}

void ChessBoard::abandonSearchThread() {
    if (searchThread.started()) {
        search.requestStop(STOP_ABORT);
        searchThread.wait();
    }
    search.stopHelpers();
    if (playPending) {
        playPending = false;
        search.searching = false;
    }
}

bool ChessBoard::bookMayAnswer() const {
    // The book plays moves of a game under a clock or a fixed limit. An
    // analysis (an infinite or mate search, several lines, pondering, chosen
    // root moves) asks what the search thinks, which a book move never says.
    const Search& s = search;
    return !s.ponderSearch && s.limits.mode != SearchMode::INFINITE && s.limits.mateMoves == 0 && s.multiPV <= 1 &&
           s.limits.searchMoveCount == 0;
}

ChessBoard::PlayStart ChessBoard::beginComputerPlay(bool ponder) {
    Search& s = search;
    // The interface decides when to ponder; its option is only a hint to the engine.
    s.ponderSearch = ponder;
    s.searching = true;
    s.stopSearch = STOP_NONE;
    stopAsked = false;
    searchNode = node;
    allowedRootMoves = s.prepareRootMoves();
    if (allowedRootMoves == 0) {
        // Pondering on a reply that mates or stalemates us: the reply comes
        // off again, or the real one could not be played when it arrives
        // (the owner of a search on its own thread does that itself).
        if (s.ponderSearch) {
            s.ponderSearch = false;
            if (playsOnGame) takeBack();
        }
        s.searching = false;
        return PlayStart::NO_MOVE;
    }

    foundMove = ChessMove();
    // The own book knows standard chess only: a Chess960 game plays without it.
    const bool bookInUse = useBook && !chess960 && !node.chess960 && book;
    if (bookInUse && game.count < bookMaxMoves && bookMayAnswer()) foundMove = book->drawMove(*this);
    s.nodes = 0;

    if (foundMove.isEmpty()) return PlayStart::SEARCH;
    // A book move is an ordinary result with no expected reply.
    s.stopSearch = STOP_PLAY;
    s.ponderMove = emptyMove;
    return PlayStart::BOOK_MOVE;
}

int ChessBoard::endComputerPlay() {
    Search& s = search;
    const ChessMove bestMove = foundMove;
    if (s.stopSearch == STOP_ABORT) {
        s.searching = false;
        return STOP_ABORT;
    }

    if (s.ponderSearch) {
        // The expected reply that the interface played before the ponder
        // search comes off the board again.
        s.ponderSearch = false;
        s.stopSearch = STOP_PONDER_ENDED;
        if (playsOnGame) takeBack();
        lastMove = bestMove;
    } else if (bestMove.isEmpty()) {
        // Nothing to play. The owner of a search started by go reads its
        // move in lastMove, which must not keep the game's last move.
        if (!playsOnGame) lastMove = bestMove;
    } else if (s.limits.mode == SearchMode::INFINITE || !playsOnGame) {
        lastMove = bestMove;
    } else {
        playMove(bestMove);
    }
    s.searching = false;
    return s.stopSearch;
}

bool ChessBoard::playMove(ChessMove move) {
    node.makeMove(move);
    if (recordGameMove(move)) return true;
    // The game record is full: the move is announced without being played.
    node.unMakeMove(move);
    lastMove = move;
    return false;
}
