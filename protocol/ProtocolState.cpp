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

int moveToCoordinate(ChessMove move, char* out) {
    int n = 0;
    out[n++] = char('a' + squareFile(int(move.from())));
    out[n++] = char('1' + squareRank(int(move.from())));
    out[n++] = char('a' + squareFile(int(move.to())));
    out[n++] = char('1' + squareRank(int(move.to())));
    if (move.promotion()) out[n++] = pieceName[move.promotion()];
    out[n] = 0;
    return n;
}

int uciPonderAwaiting = 0;
int uciBestmoveHeld = 0;
int uciSearchReported = 0;
char uciHeldLine[32] = {};
