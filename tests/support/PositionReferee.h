#pragma once
// The position a protocol session stands at, kept with the board code alone
// so that it judges the engine's moves independently of the engine's own
// game record: set up from the start or a FEN, moves played by their
// coordinate text, the legal moves listed as text.
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "board/MoveCoordinates.h"
#include "support/BoardSupport.h"

class PositionReferee {
public:
    static constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

    PositionReferee() : node(newNode()) { setupFromFen(*node, START_FEN); }

    void startpos() { setupFromFen(*node, START_FEN); }
    // False, leaving the position as it was, when the engine must refuse the
    // text: not a FEN, not one king each, or the side not to move in check.
    bool setFen(const std::string& fen) {
        auto candidate = nodeFromFen(fen.c_str());
        if (!candidate || !candidate->isPlayable()) return false;
        node = std::move(candidate);
        return true;
    }
    // Plays the legal move with this text; false (nothing played) when there is none.
    bool play(const std::string& text) {
        ChessMove legal[MAX_LIST_MOVES];
        const unsigned count = listLegalMoves(*node, legal);
        for (unsigned i = 0; i < count; i++)
            if (textOf(legal[i]) == text) {
                node->makeMove(legal[i]);
                return true;
            }
        return false;
    }
    std::vector<std::string> legalMoves() {
        ChessMove legal[MAX_LIST_MOVES];
        const unsigned count = listLegalMoves(*node, legal);
        std::vector<std::string> out;
        for (unsigned i = 0; i < count; i++) out.push_back(textOf(legal[i]));
        return out;
    }
    bool whiteToMove() const { return node->side == WHITE; }
    // The first two fields of the position's FEN: the pieces and the side to move.
    std::string placementAndSide() const {
        std::string out;
        for (int rank = 7; rank >= 0; rank--) {
            int empty = 0;
            for (int file = 0; file < 8; file++) {
                const int square = rank * 8 + file;
                const int type = node->pieceAt[square] & 7;
                if (!(node->bbOccupied & (1ULL << square))) {
                    empty++;
                    continue;
                }
                if (empty) out += char('0' + empty);
                empty = 0;
                const bool white = node->bbColor[WHITE] & (1ULL << square);
                out += white ? char(std::toupper(pieceName[type])) : pieceName[type];
            }
            if (empty) out += char('0' + empty);
            if (rank) out += '/';
        }
        return out + (whiteToMove() ? " w" : " b");
    }

private:
    static std::string textOf(ChessMove move) {
        char text[8];
        moveToCoordinate(move, text);
        return text;
    }
    std::unique_ptr<ChessBoardNode> node;
};
