#pragma once
// Front-end state that the UCI and xboard parsers share with the search
// reports of the console engine class.
#include "board/MoveCoordinates.h"

extern int pondering;          // the user allows pondering (UCI Ponder, xboard hard)
extern int pondernextmove;     // the search started or running is a ponder search
extern ChessMove movePonder;   // the opponent reply expected after our move
extern char pondernewmove[8];  // xboard: opponent move that missed the ponder move
extern int analyzeMode;        // an infinite search (go infinite, analyze) is running
extern int asknewgame;         // a new game was asked for during a search
extern int showthinking;       // thinking lines on
extern int uciRemainingMoves;  // xboard: moves left in this time-control period
extern int uciMaxGameMoves;    // xboard: moves per period, 0 = whole game
extern int countHalfMove;      // xboard: opponent moves received in this game
extern int firstThink;         // xboard: first "go" of this game seen
extern int startHashLimitMB;   // cap on the table a new engine object starts with (harnesses keep it small)

// New game as xboard wants it: fresh engine game, 40-move periods
// (defined with the search reports).
void resetNewGame();


// UCI only. A ponder search that ends by itself must keep its "bestmove"
// until the interface answers with "ponderhit" or "stop"; these record where
// the exchange stands.
extern int uciPonderAwaiting;  // a ponder search runs and no ponderhit/stop came yet
extern int uciBestmoveHeld;    // a finished ponder search waits to print its bestmove
extern int uciSearchReported;    // the running search has reached its end report
extern char uciHeldLine[32];     // the held "bestmove" line
