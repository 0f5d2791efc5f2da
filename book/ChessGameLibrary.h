#pragma once
// A collection of PGN games, read from and written to files.
#include <string>
#include <vector>

#include "book/ChessGame.h"
#include "book/ChessGameOpening.h"

class ChessGameLibrary {
public:
    std::vector<ChessGame> games;

    // Appends the file's complete games (those closed by a result); 0 when the
    // file cannot be opened.
    int load(const std::string& fileName);
    // Writes every game's tag headers.
    int save(const std::string& fileName);
    // Collects the beginnings of `depth` half-moves of the file's games.
    int searchOpening(const std::string& pgnFile, int depth, ChessGameOpeningList& list);
};
