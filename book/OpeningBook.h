#pragma once
// The opening book: positions identified by their Zobrist key, each with up
// to sixteen candidate moves carrying a weight and two result percentages.
//
// The file, all numbers little-endian:
//
//   offset  size  header
//        0     4  "BOOK"
//        4     4  version (0x00010001; not checked when reading)
//        8     4  number of position records
//   then, for each position record, ascending by key:
//        0     8  Zobrist key of the position
//        8     4  number of move records that follow
//   and for each move record, heaviest first:
//        0     4  the move (ChessMove::moveInt)
//        4     4  weight (games through the move)
//        8     1  percentage of those games won by white
//        9     1  percentage won by black
#include <string>
#include <vector>

#include "board/ChessMove.h"
#include "book/KeyIndex.h"
#include "engine/BookSource.h"

constexpr int MAX_BOOK_NODE_MOVES = 16;

class ChessOpeningBookNode {
public:
    u64 key = 0;
    u32 count = 0;
    ChessOpeningBookMove moves[MAX_BOOK_NODE_MOVES];

    // A move already present keeps its first values (and succeeds); a full
    // node refuses the move and answers 0.
    int addMove(ChessMove move, u32 weight, u8 white, u8 black);
};

class ChessOpeningBook {
public:
    // Nodes in insertion order until save() orders them by key.
    std::vector<ChessOpeningBookNode> nodes;

    // Replaces the content with the file's; 0 for a missing file or a wrong
    // magic (the book is then empty). A file cut short keeps the move records
    // read whole before the cut.
    int load(const std::string& name);
    // Orders moves by weight and nodes by key, then writes the file.
    int save(const std::string& name);
    int addNode(u64 key, ChessMove move, u32 weight, u8 white, u8 black);
    // A weighted random move of the position, or the empty move.
    ChessMove findMove(u64 key);
    ChessOpeningBookNode* findPosition(u64 key);
    // Binary search: valid only on a book in key order (saved, or loaded from
    // a file that save() wrote).
    ChessOpeningBookNode* findPositionFast(u64 key);
    void showMoves(u64 key);
    void clear();
    size_t size() const { return nodes.size(); }

private:
    // Key -> position in `nodes`; keys are unique, so this answers exactly
    // what a scan of the nodes would, without the scan.
    KeyIndex index;
    void rebuildIndex();
};
