// Writing the engine's current game as a PGN record.
#include <cstring>

#include "book/ChessGameLibrary.h"
#include "engine/ChessBoard.h"

int ChessBoard::saveGame(const std::string& fileName) {
    ChessGameLibrary library;
    library.games.emplace_back();
    ChessGame& game = library.games.back();
    game.event = "Vardek Chess Game";
    game.white = playerName[1];
    game.black = playerName[0];
    const u32 played = gameMoveCursor < MAX_GAME_MOVES ? gameMoveCursor : MAX_GAME_MOVES;
    for (u32 i = 0; i < played; i++) {
        ChessGameMove move;
        const size_t length = strnlen(gameMoves[i].text, sizeof gameMoves[i].text);
        std::memcpy(move.text, gameMoves[i].text, length < sizeof move.text ? length : sizeof move.text - 1);
        game.moves.push_back(move);
    }
    return library.save(fileName);
}
