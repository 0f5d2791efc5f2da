// Move texts on a position: the first line is a FEN (the start position when
// it is not accepted), every later word is tried as a coordinate move and as
// a short-algebraic move, and the whole rest once as a coordinate list.
#include <cstring>
#include <sstream>

#include "fuzz/targets/FuzzSupport.h"
#include "fuzz/targets/FuzzTargets.h"

namespace {

void tryShortAlgebraic(ChessBoard& engine, std::string word) {
    engine.countLegalMoves();  // the short-algebraic reader picks among these
    ChessMove move;
    if (!engine.createMove(word.data(), move)) return;
    // Play it when it is one of the legal moves, like the book replay does.
    const u32 wanted = move.moveInt & ~ChessMove::CHECK_MARK_MASK;
    for (u32 i = 0; i < engine.moveListCount; i++) {
        ChessMove m = engine.moveList[i].move;
        if ((m.moveInt & ~ChessMove::CHECK_MARK_MASK) != wanted) continue;
        if (!engine.gameRecordHasRoom()) return;
        engine.node.makeMove(m);
        if (moverKingAttacked(engine.node))
            engine.node.unMakeMove(m);
        else
            engine.recordGameMove(m);
        return;
    }
}

}  // namespace

int fuzzMoveInput(const uint8_t* data, size_t size) {
    const std::string text = fuzzText(data, size);
    const size_t feed = text.find('\n');
    const std::string fen = text.substr(0, feed);
    const std::string rest = feed == std::string::npos ? "" : text.substr(feed + 1);

    ChessBoard& engine = fuzzEngine();
    if (!engine.setFENPosition(fen.c_str())) engine.setStartPosition();

    std::istringstream words(rest);
    std::string word;
    while (words >> word) {
        if (!engine.setMoveSquare(word.c_str())) tryShortAlgebraic(engine, word);
        if (word == "undo") engine.takeBack();
    }
    while (engine.takeBack()) {
    }
    engine.setMoveSquareList(rest.c_str());
    return 0;
}
