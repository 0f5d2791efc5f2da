// Playing a move: a book move or the search's, made on the board and entered
// into the game; a ponder search instead takes its expected reply back.
#include "engine/ChessBoard.h"

int ChessBoard::computerPlay(bool ponder) {
    // The interface decides when to ponder; its option is only a hint to the engine.
    search.ponderSearch = ponder;
    search.searching = true;
    ThreadComputerPlay();
    return 1;
}

int ChessBoard::ThreadComputerPlay() {
    Search& s = search;
    const int allowedRootMoves = s.prepareRootMoves();
    if (allowedRootMoves == 0) {
        // Pondering on a reply that mates or stalemates us: the reply comes
        // off again, or the real one could not be played when it arrives.
        if (s.ponderSearch) {
            s.ponderSearch = false;
            takeBack();
        }
        s.searching = false;
        return 1;
    }

    events->onComputerStartPlaying();

    ChessMove bestMove;
    if (useBook && bookProbe && game.count < bookMaxMoves && s.searchMoveCount == 0) bestMove = bookProbe(*this);
    countNodes = 0;
    events->onComputerClearPV();

    if (!bestMove.isEmpty()) {
        // A book move is an ordinary result with no expected reply.
        s.stopSearch = STOP_PLAY;
        s.ponderMove = emptyMove;
    } else {
        bestMove = s.think(allowedRootMoves);
        if (s.stopSearch == STOP_ABORT) {
            s.searching = false;
            events->onComputerFinishPlaying(STOP_ABORT);
            return 1;
        }
    }

    if (s.ponderSearch) {
        // The expected reply that the interface played before the ponder
        // search comes off the board again.
        s.ponderSearch = false;
        s.stopSearch = STOP_PONDER_ENDED;
        takeBack();
        lastMove = bestMove;
    } else if (bestMove.isEmpty()) {
        // nothing to play
    } else if (s.searchMode == SEARCH_INFINITE) {
        lastMove = bestMove;
    } else {
        node.makeMove(bestMove);
        if (!recordGameMove(bestMove)) {
            // The game record is full: announce the move without playing it.
            node.unMakeMove(bestMove);
            lastMove = bestMove;
        }
    }
    const int stopCode = s.stopSearch;
    events->onComputerFinishPlaying(stopCode);
    if (stopCode != STOP_PONDER_ENDED) events->onNextPlayer();
    s.searching = false;
    return 1;
}
