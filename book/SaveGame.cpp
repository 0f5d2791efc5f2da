// Writing the engine's current game as a PGN record.
#include "book/SaveGame.h"

#include <cstring>

#include "book/ChessGameLibrary.h"

int saveGame(const ChessBoard& engine, const std::string& fileName) {
    ChessGameLibrary library;
    library.games.emplace_back();
    ChessGame& game = library.games.back();
    game.event = "Vardek Chess Game";
    game.white = engine.game.playerName[1];
    game.black = engine.game.playerName[0];
    const GameRecord& record = engine.game;
    // Only moves before the cursor are written, and the cap keeps the index below MAX_GAME_MOVES.
    const u32 played = record.cursor < MAX_GAME_MOVES ? record.cursor : MAX_GAME_MOVES;
    for (u32 i = 0; i < played; i++) {
        ChessGameMove move;
        // Bounded, so a text that fills its array without a terminator is not read past the end.
        const size_t length = strnlen(record.moves[i].text, sizeof record.moves[i].text);
        // A text that would fill the target is cut one short of its size.
        std::memcpy(move.text, record.moves[i].text, length < sizeof move.text ? length : sizeof move.text - 1);
        game.moves.push_back(move);
    }
    return library.save(fileName);
}
