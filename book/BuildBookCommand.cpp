// The "-buildbook" command line: a fresh engine object builds the book and
// then stays in `board` for the command loop that follows.
#include "book/BookBuilder.h"
#include "protocol/ChessBoardUCI.h"
#include "protocol/CommandLoop.h"
#include "protocol/ProtocolState.h"

int cmdBuildBook(const std::string& pgnFile, const std::string& bookFile, int depth, int count) {
    releaseEngine();
    board = new ChessBoardUCI();
    board->init(128);
    board->newGame();
    analyzeMode = 0;
    return board->buildOpeningBook(pgnFile, bookFile, depth, count);
}
