#pragma once
// The binary training record of vardek-datagen, read by train/train.py:
// 32 bytes per position, little-endian, whole records appended chunk by
// chunk, so a file cut short ends in at most one partial record, which
// readers skip.
//
//   offset  size  field
//   0       8     u64 occupancy: bit s set when square s (a1 = 0 .. h8 = 63) holds a piece
//   8       16    the pieces in the order of the occupancy's set bits, 4 bits each, the
//                 first in the low half of byte 8: the type (1 pawn .. 6 king), plus 8 for black
//   24      2     i16 search score in centipawns, from white's point of view
//   26      1     u8 game result for white: 0 loss, 1 draw, 2 win
//   27      1     u8 side to move: 0 black, 1 white
//   28      2     u16 game ply of the position (from the game's start position)
//   30      2     reserved, 0
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/ChessBoardNode.h"

constexpr std::size_t TRAINING_RECORD_BYTES = 32;
// Byte offsets of the fields.
constexpr std::size_t RECORD_OCCUPANCY = 0, RECORD_PIECES = 8, RECORD_SCORE = 24, RECORD_RESULT = 26,
                      RECORD_SIDE = 27, RECORD_PLY = 28;
constexpr int TRAINING_RECORD_MAX_PIECES = 32;
constexpr int TRAINING_BLACK_PIECE = 8;
enum TrainingResult : std::uint8_t { RESULT_LOSS = 0, RESULT_DRAW = 1, RESULT_WIN = 2 };

struct TrainingRecord {
    unsigned char bytes[TRAINING_RECORD_BYTES];
};

// The record of `node`; false when the position has more pieces than a record holds.
bool encodeTrainingRecord(const ChessBoardNode& node, int whiteScore, int whiteResult, int ply, TrainingRecord& out);

// The score and result fields of a record already encoded.
void setRecordScore(TrainingRecord& record, int whiteScore);
void setRecordResult(TrainingRecord& record, int whiteResult);

// A record read back: signed piece codes per square (+type white, -type black, 0 empty).
struct DecodedRecord {
    signed char board[64];
    int whiteScore;
    int whiteResult;
    int side;
    int ply;
};
DecodedRecord decodeTrainingRecord(const TrainingRecord& record);

// The record's position as a FEN; a record keeps no castling or en-passant
// rights and no move counters, so those fields are "- - 0 1".
std::string recordFen(const DecodedRecord& record);

// Every whole record of the file; `trailingBytes` is set to the size of a
// partial record at the end (an interrupted write), which is skipped.
std::vector<TrainingRecord> readTrainingRecords(const std::string& path, std::size_t& trailingBytes);
