#include "protocol/ChessBoardUCI.h"

// Protocol output of the search. Silent until the protocols print it.
void ChessBoardUCI::onComputerFinishPlaying(int) {}
void ChessBoardUCI::onComputerThinkPV(int, PLine&, unsigned long long, double, unsigned, int) {}
void ChessBoardUCI::onComputerThinkMultiPV(int, int, PLine&, unsigned long long, double, unsigned, int) {}
void ChessBoardUCI::onSendHashFull(int) {}
void ChessBoardUCI::onSendInfoDepth(int) {}
void ChessBoardUCI::onSearchRootMove(ChessMove, int) {}
