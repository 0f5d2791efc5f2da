// The engine's door to the tablebases: loading them, and probing the game's position.
#include "engine/ChessBoard.h"
#include "search/Tablebases.h"

ChessBoard::TablebaseLoad ChessBoard::setSyzygyPath(const char* path) {
    const Tablebases::LoadResult r = Tablebases::load(path ? path : "");
    TablebaseLoad load;
    load.supported = r.supported;
    load.loaded = r.loaded;
    load.tables = r.tables;
    load.largest = r.largest;
    return load;
}

int ChessBoard::tablebasePieces() { return Tablebases::largest(); }

bool ChessBoard::probeTablebases(int& wdl, int& dtz) const {
    const Tablebases::RootProbe probe = Tablebases::probeRoot(node);
    if (probe.wdl == Tablebases::Wdl::FAILED) return false;
    // Fathom's codes run from 0 (loss) to 4 (win), a draw in the middle.
    constexpr int DRAW_CODE = int(Tablebases::Wdl::DRAW);
    wdl = int(probe.wdl) - DRAW_CODE;
    dtz = probe.dtz;
    return true;
}
