// A book file as read from disk, then looked up from a few positions and
// written and read back.
#include "book/OpeningBook.h"
#include "fuzz/targets/FuzzSupport.h"
#include "fuzz/targets/FuzzTargets.h"

int fuzzBookFile(const uint8_t* data, size_t size) {
    const std::string file = fuzzScratchFile("book.bin", data, size);
    ChessOpeningBook book;
    if (book.load(file)) {
        ChessBoard& engine = fuzzEngine();
        book.findMove(engine.node.hashKey);
        book.findPositionFast(engine.node.hashKey);
        for (const ChessOpeningBookNode& n : book.nodes) {
            book.findPosition(n.key);
            if (&n - book.nodes.data() > 64) break;
        }
        const size_t read = book.size();
        const std::string copy = fuzzScratchPath("book-copy.bin");
        if (book.save(copy)) {
            fuzzCheck(book.load(copy) == 1, "saved book not read back");
            fuzzCheck(book.size() == read, "saved book read back with another size");
        }
    }
    return 0;
}
