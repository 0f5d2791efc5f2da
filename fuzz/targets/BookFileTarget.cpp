// A book file as read from disk, then looked up from a few positions and
// written and read back.
#include "book/OpeningBook.h"
#include "fuzz/targets/FuzzSupport.h"
#include "fuzz/targets/FuzzTargets.h"

int fuzzBookFile(const uint8_t* data, size_t size) {
    const std::string file = fuzzScratchFile("book.bin", data, size);
    openingBook.clear();
    if (openingBook.load(file)) {
        ChessBoard& engine = fuzzEngine();
        openingBook.findMove(engine.node.hashKey);
        openingBook.findPositionFast(engine.node.hashKey);
        for (const ChessOpeningBookNode& n : openingBook.nodes) {
            openingBook.findPosition(n.key);
            if (&n - openingBook.nodes.data() > 64) break;
        }
        const size_t read = openingBook.size();
        const std::string copy = fuzzScratchPath("book-copy.bin");
        if (openingBook.save(copy)) {
            fuzzCheck(openingBook.load(copy) == 1, "saved book not read back");
            fuzzCheck(openingBook.size() == read, "saved book read back with another size");
        }
    }
    openingBook.clear();
    return 0;
}
