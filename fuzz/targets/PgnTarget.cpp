// A PGN file: the game library's reader, and the book builder (scanner,
// opening collector, replay of the beginnings, book file written and read
// back whole).
#include "book/ChessGameLibrary.h"
#include "book/OpeningBook.h"
#include "fuzz/targets/FuzzSupport.h"
#include "fuzz/targets/FuzzTargets.h"
#include "book/BookBuilder.h"

int fuzzPgn(const uint8_t* data, size_t size) {
    const std::string pgn = fuzzScratchFile("games.pgn", data, size);
    const std::string book = fuzzScratchPath("built.bin");

    ChessGameLibrary library;
    library.load(pgn);
    ChessGameOpeningList openings;
    library.searchOpening(pgn, 8, openings);

    // The first byte picks the depth and the game count of the build.
    const int depth = size ? 1 + data[0] % 12 : 6;
    const int count = size > 1 ? 1 + data[1] % 3 : 1;
    ChessBoard& engine = fuzzEngine();
    ChessOpeningBook built;
    if (buildOpeningBook(engine, pgn, book, depth, count, built)) {
        ChessOpeningBook readBack;
        fuzzCheck(readBack.load(book) == 1, "built book not read back");
        fuzzCheck(readBack.size() == built.size(), "built book read back with another size");
    }
    return 0;
}
