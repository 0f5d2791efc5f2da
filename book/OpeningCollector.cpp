#include "book/OpeningCollector.h"

#include <cstring>

#include "book/PgnLineReader.h"
#include "book/PgnScanner.h"

namespace {

// Lines are read as a 4096-byte buffer would read them; the skip over the
// rest of a game depends on where lines start.
constexpr size_t OPENING_LINE_LENGTH = 4095;

// Per-game state of the collection pass.
class OpeningGameReader {
public:
    OpeningGameReader(OpeningCollector& collector, u32 depth) : collector_(collector), depth_(depth) {}
    void setScanner(PgnScanner<OpeningGameReader>* scanner) { scanner_ = scanner; }

    void onTag(const char* name, const char* value) {
        if (std::strcmp(name, "Result") != 0) return;
        if (std::strcmp(value, "1-0") == 0)
            whiteWins_++;
        else if (std::strcmp(value, "0-1") == 0)
            blackWins_++;
        else if (std::strcmp(value, "1/2-1/2") == 0)
            draws_++;
    }

    void onMove(const char* text, bool) {
        if (halfMoves_ >= depth_) return;  // no depth at all: nothing is kept
        // Texts longer than the field are cut; they read as the same move
        // when the cut falls behind the destination square.
        copyTextCut(moves_[halfMoves_], sizeof moves_[halfMoves_], text);
        if (++halfMoves_ == depth_) {
            collector_.addBeginnings(moves_, halfMoves_, whiteWins_, blackWins_, draws_);
            clear();
            scanner_->skipRestOfGame();
        }
    }

    void onGlyph(int) {}

    // A game shorter than the depth contributes nothing.
    void onGameEnd() { clear(); }

private:
    OpeningCollector& collector_;
    PgnScanner<OpeningGameReader>* scanner_ = nullptr;
    u32 depth_;
    u32 halfMoves_ = 0;
    char moves_[MAX_OPENING_MOVES][MAX_OPENING_MOVE_TEXT + 1] = {};
    i32 whiteWins_ = 0;
    i32 blackWins_ = 0;
    i32 draws_ = 0;

    void clear() {
        halfMoves_ = 0;
        whiteWins_ = blackWins_ = draws_ = 0;
    }
};

}  // namespace

u32 OpeningCollector::internText(const char* text) {
    auto [it, inserted] = textIds_.emplace(text, static_cast<u32>(texts_.size()));
    if (inserted) texts_.push_back(it->first);
    return it->second;
}

void OpeningCollector::addBeginnings(const char (*moves)[MAX_OPENING_MOVE_TEXT + 1], u32 count, i32 whiteWins,
                                     i32 blackWins, i32 draws) {
    // Shorter beginnings first, each found or appended in turn.
    u32 parent = ROOT;
    for (u32 length = 1; length <= count; length++) {
        const u32 text = internText(moves[length - 1]);
        const u64 key = (u64(parent + 1) << 32) | text;
        bool inserted;
        const u32 entry = children_.findOrInsert(key, static_cast<u32>(entries.size()), inserted);
        if (inserted) {
            entries.push_back(Entry{parent, text, length, 1, blackWins, whiteWins, draws});
        } else {
            Entry& e = entries[entry];
            e.games++;
            e.whiteWins += whiteWins;
            e.blackWins += blackWins;
            e.draws += draws;
        }
        parent = entry;
    }
}

bool OpeningCollector::collect(const std::string& pgnFile, int depth) {
    PgnLineReader reader(pgnFile, OPENING_LINE_LENGTH);
    if (!reader.isOpen()) return false;
    // The beginnings hold at most 32 half-moves: deeper requests are cut.
    const u32 maxDepth = depth < 0 ? 0 : depth > MAX_OPENING_MOVES ? MAX_OPENING_MOVES : static_cast<u32>(depth);
    OpeningGameReader game(*this, maxDepth);
    PgnScanner<OpeningGameReader> scanner(game);
    game.setScanner(&scanner);
    const char* line;
    size_t length;
    while (reader.next(line, length)) scanner.scan(line, length);
    return true;
}

void OpeningCollector::fillList(ChessGameOpeningList& list) const {
    list.reserve(list.size() + entries.size());
    for (const Entry& e : entries) {
        ChessGameOpening opening;
        opening.count = e.length;
        opening.games = e.games;
        opening.blackWins = e.blackWins;
        opening.whiteWins = e.whiteWins;
        opening.draws = e.draws;
        u32 at = e.length;
        for (const Entry* p = &e;; p = &entries[p->parent]) {
            std::strcpy(opening.moves[--at], text(p->text));
            if (p->parent == ROOT) break;
        }
        list.push_back(opening);
    }
}
