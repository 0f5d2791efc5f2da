#pragma once
// What the sessions print while the engine thinks and when it has decided.
#include "engine/ChessBoard.h"
#include "search/WinDrawLoss.h"

// UCI score of a line: mate in moves (negative when mated) or centipawns.
void uciScore(int score, int& isMate, int& value);

// The first legal move of the engine's position, 0 when there is none.
// Overwrites the engine's root move list.
ChessMove firstLegalMove(ChessBoard& b);

// "bestmove <move>[ ponder <move>]" into out (at least 32 bytes); an empty
// move is written as the null move 0000. Castling is written as the game on
// `game` writes it (the king's step when null).
int formatBestmove(ChessMove move, ChessMove ponder, char* out, const ChessBoardNode* game = nullptr);

// No "tbhits" on the line: no tablebases are loaded.
constexpr long long NO_TB_HITS = -1;
// The thinking line of a search that reports one line (lineNumber 0) or
// several ("info multipv <lineNumber> ..."), with "wdl W D L" after the score when given.
void sendUciThinking(int lineNumber, int depth, const PLine& line, unsigned long long nodes, double time,
                     unsigned selDepth, int bound, const WinDrawLoss* wdl = nullptr,
                     const ChessBoardNode* game = nullptr, long long tbHits = NO_TB_HITS);
// xboard shows every line of a search the same way.
void sendXboardThinking(int depth, const PLine& line, unsigned long long nodes, double time,
                        const ChessBoardNode* game = nullptr);
