/*
 * Defines the shared front-end globals and their starting values: thinking lines on, no pondering,
 * no analysis, no held bestmove.
 */
#include "protocol/ProtocolState.h"

int pondering = 0;
int pondernextmove = 0;
ChessMove movePonder;
char pondernewmove[8] = {};
int analyzeMode = 0;
int asknewgame = 0;
int showthinking = 1;
int uciRemainingMoves = 0;
int uciMaxGameMoves = 0;
int countHalfMove = 0;
int firstThink = 0;
int startHashLimitMB = 4096;

int uciPonderAwaiting = 0;
int uciBestmoveHeld = 0;
int uciSearchReported = 0;
char uciHeldLine[32] = {};
