// A book file as read from disk, then looked up from a few positions and
// written and read back; bytes taken for a Polyglot book are drawn from.
#include "book/BookFormat.h"
#include "book/OpeningBook.h"
#include "book/PolyglotOpeningBook.h"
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
    const std::vector<unsigned char> bytes(data, data + size);
    std::string why;
    if (identifyBook(bytes, why) == BookFormat::POLYGLOT) {
        PolyglotOpeningBook polyglot{PolyglotBook(bytes)};
        ChessBoard& engine = fuzzEngine();
        polyglot.legalMoves(engine);
        polyglot.drawMove(engine);
    }
    return 0;
}
