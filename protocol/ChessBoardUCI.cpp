#include "protocol/ChessBoardUCI.h"

#include "protocol/CommandLoop.h"
#include "protocol/StartupSettings.h"

ChessBoardUCI::ChessBoardUCI() {
    setEvents(this);
    search.moveOverhead = configuredMoveOverheadMs;
}

void ChessBoardUCI::onPromotionMode() {}
void ChessBoardUCI::onComputerStartPlaying() {}
void ChessBoardUCI::onNextPlayer() {}
void ChessBoardUCI::onComputerClearPV() {}
void ChessBoardUCI::onMateFound(int, int) {}

// A line waiting during a search is handled right here, as the command loop
// would; its answer (0 for quit) goes back to the search.
int ChessBoardUCI::onParseInputCommand() { return parseCommand(); }
