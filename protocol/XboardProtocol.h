#pragma once
// The xboard (CECP) side of the front end. The line handler itself,
// parseWinboard, is declared with the other protocol handlers in Protocols.h.

// Force mode: opponent moves are played on the board but not answered.
extern int winboard_forcemode;

// Largest opponent-move line taken: four square characters, a promotion
// letter and some slack. Longer lines are refused like an illegal move.
constexpr int XBOARD_MOVE_TEXT_MAX = 7;

// Tells the interface that an opponent move was refused, echoing (the start
// of) its text.
void reportIllegalMove(const char* text);
