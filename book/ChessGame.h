#pragma once
// One game of a PGN collection: its tags, its moves as written, comments.
#include <string>
#include <vector>

#include "board/ChessTypes.h"

struct ChessGameMove {
    char text[12] = {};  // the move as written, cut to 11 characters
    i32 annotation = 0;  // numeric annotation glyph that followed it, 0 if none
};

struct ChessGameComment {
    i32 index = 0;
    std::string text;
};

struct ChessGame {
    std::string event;
    std::string site;
    std::string date;
    std::string round;
    std::string white;
    std::string black;
    std::string result;
    // Room for tags the reader does not fill.
    std::string spare1;
    std::string spare2;
    std::string spare3;
    std::string source;
    std::string annotator;
    i32 whiteElo = 0;
    i32 blackElo = 0;
    std::string spare4;
    std::vector<ChessGameMove> moves;
    std::vector<ChessGameComment> comments;
};
