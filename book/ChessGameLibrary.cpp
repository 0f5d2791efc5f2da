/*
 * Loads PGN games into memory, writes their tag headers back, and gathers openings from a PGN
 * file. In load, lines go from PgnLineReader to PgnScanner, which calls the handler class below
 * for tags, moves, glyphs and game ends. The handler builds one game at a time and appends it to
 * the library when it ends. searchOpening takes a separate path through OpeningCollector and
 * leaves the loaded games alone.
 */
#include "book/ChessGameLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/OpeningCollector.h"
#include "book/PgnLineReader.h"
#include "book/PgnScanner.h"
#include "common/Log.h"

namespace {

constexpr size_t LIBRARY_LINE_LENGTH = 1023;

// Collects whole games into the library.
class LibraryGameReader {
public:
    explicit LibraryGameReader(std::vector<ChessGame>& games) : games_(games) {}

    void onTag(const char* name, const char* value) {
        // Pairs each tag name with the member it fills, so a new text tag needs only a new row.
        // Names must match exactly, including case.
        static const struct {
            const char* name;
            std::string ChessGame::*field;
        } textTags[] = {{"Event", &ChessGame::event},   {"Site", &ChessGame::site},     {"Date", &ChessGame::date},
                        {"Round", &ChessGame::round},   {"White", &ChessGame::white},   {"Black", &ChessGame::black},
                        {"Result", &ChessGame::result}, {"Source", &ChessGame::source}, {"Annotator", &ChessGame::annotator}};
        for (const auto& tag : textTags) {
            if (std::strcmp(name, tag.name) == 0) {
                current_.*tag.field = value;
                // Counted when the tag is read, not when a game is stored, so this total can
                // differ from the number of games loaded.
                if (tag.field == &ChessGame::event) events_++;
                return;
            }
        }
        // atoi yields 0 for text such as "?", and save leaves out a rating of 0.
        if (std::strcmp(name, "WhiteELO") == 0) current_.whiteElo = std::atoi(value);
        if (std::strcmp(name, "BlackELO") == 0) current_.blackElo = std::atoi(value);
    }

    void onMove(const char* text, bool) {
        ChessGameMove move;
        // Longer texts are cut to the field.
        copyTextCut(move.text, sizeof move.text, text);
        current_.moves.push_back(move);
    }

    void onGlyph(int number) {
        // A glyph before the first move is dropped, and a second glyph on the same move replaces
        // the first.
        if (!current_.moves.empty()) current_.moves.back().annotation = number;
    }

    void onGameEnd() {
        games_.push_back(std::move(current_));
        // A moved-from game has unspecified contents, so a fresh one keeps tags and moves from
        // leaking into the next game.
        current_ = ChessGame();
    }

    int events() const { return events_; }

private:
    std::vector<ChessGame>& games_;
    ChessGame current_;
    int events_ = 0;
};

}  // namespace

int ChessGameLibrary::load(const std::string& fileName) {
    PgnLineReader reader(fileName, LIBRARY_LINE_LENGTH);
    if (!reader.isOpen()) {
        Log::print("file %s not found...", fileName.c_str());
        return 0;
    }
    Log::print("load PGN file : %s", fileName.c_str());
    // Loading appends, so the size beforehand is needed to report this file's games alone.
    const size_t before = games.size();
    LibraryGameReader game(games);
    PgnScanner<LibraryGameReader> scanner(game);
    const char* line;
    size_t length;
    while (reader.next(line, length)) scanner.scan(line, length);
    // A game without a result before the end of the file is not kept.
    Log::print("on arrive a la fin du fichier");
    Log::print(" %d event found", game.events());
    Log::print("%d games loaded.", static_cast<int>(games.size() - before));
    return 1;
}

int ChessGameLibrary::save(const std::string& fileName) {
    std::FILE* f = std::fopen(fileName.c_str(), "w");
    if (!f) return 0;
    for (const ChessGame& g : games) {
        std::fprintf(f, "[Event \"%s\"]\n", g.event.c_str());
        std::fprintf(f, "[Site \"%s\"]\n", g.site.c_str());
        std::fprintf(f, "[Date \"%s\"]\n", g.date.c_str());
        std::fprintf(f, "[Round \"%s\"]\n", g.round.c_str());
        std::fprintf(f, "[White \"%s\"]\n", g.white.c_str());
        std::fprintf(f, "[Black \"%s\"]\n", g.black.c_str());
        std::fprintf(f, "[Result \"%s\"]\n", g.result.c_str());
        if (g.blackElo != 0) std::fprintf(f, "[BlackELO \"%d\"]\n", g.blackElo);
        if (g.whiteElo != 0) std::fprintf(f, "[WhiteELO \"%d\"]\n", g.whiteElo);
        std::fprintf(f, "[Source \"%s\"]\n", g.source.c_str());
        std::fprintf(f, "[Annotator \"%s\"]\n", g.annotator.c_str());
    }
    // The error flag must be read before fclose ends the stream. fclose can itself fail while
    // flushing, so both results count.
    const bool ok = !std::ferror(f);
    return std::fclose(f) == 0 && ok ? 1 : 0;
}

int ChessGameLibrary::searchOpening(const std::string& pgnFile, int depth, ChessGameOpeningList& list) {
    OpeningCollector collector;
    if (!collector.collect(pgnFile, depth)) return 0;
    // Cleared only once collecting has succeeded, so a failure leaves the caller's list as it was.
    list.clear();
    collector.fillList(list);
    return 1;
}
