#pragma once
// Counts the beginnings of the games of a PGN file. Each beginning is a node
// of a tree whose parent is the same beginning one half-move shorter, so one
// pass over the file finds or creates every beginning through an index
// instead of scanning all beginnings seen so far. Nodes are numbered in order
// of first appearance, which is the order of the beginnings list.
#include <string>
#include <unordered_map>
#include <vector>

#include "book/ChessGameOpening.h"
#include "book/KeyIndex.h"

class OpeningCollector {
public:
    static constexpr u32 ROOT = 0xffffffffu;

    struct Entry {
        u32 parent;  // index of the beginning one half-move shorter, or ROOT
        u32 text;    // interned text of the last half-move
        u32 length;  // half-moves in the beginning
        i32 games;
        i32 blackWins;
        i32 whiteWins;
        i32 draws;
    };

    std::vector<Entry> entries;

    // Reads the file and counts the beginnings of up to `depth` half-moves
    // (cut to 32); false when the file cannot be opened.
    bool collect(const std::string& pgnFile, int depth);
    const char* text(u32 id) const { return texts_[id].c_str(); }
    void fillList(ChessGameOpeningList& list) const;

    // One game's first `count` half-moves with the game's result counters.
    void addBeginnings(const char (*moves)[MAX_OPENING_MOVE_TEXT + 1], u32 count, i32 whiteWins, i32 blackWins,
                       i32 draws);

private:
    std::vector<std::string> texts_;
    std::unordered_map<std::string, u32> textIds_;
    KeyIndex children_;  // (parent + 1, text) -> entry

    u32 internText(const char* text);
};
