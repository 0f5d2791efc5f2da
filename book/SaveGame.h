#pragma once
// Writing the engine's current game as a PGN record.
#include <string>

#include "engine/ChessBoard.h"

// Writes the game's tag headers and moves as a PGN file; 0 when it cannot be written.
int saveGame(const ChessBoard& engine, const std::string& fileName);
