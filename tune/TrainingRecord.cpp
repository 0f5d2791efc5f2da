/*
 * Packs a position into a fixed 32-byte record and unpacks it again. The occupancy bits are the
 * key to the piece list: encoder and decoder both walk them with popLsb, so the n-th nibble
 * belongs to the n-th square taken, and the two loops must change together. Score and result have
 * setters of their own, because the self-play generator encodes a position before its search and
 * fills these in later.
 */
#include "tune/TrainingRecord.h"

#include <cstring>
#include <fstream>

#include "board/BitCount.h"
#include "board/FenString.h"

bool encodeTrainingRecord(const ChessBoardNode& node, int whiteScore, int whiteResult, int ply, TrainingRecord& out) {
    std::memset(out.bytes, 0, sizeof out.bytes);
    const u64 occupied = node.bbOccupied;
    // On this exit the record is already zeroed, not left as it was.
    if (popCount(occupied) > TRAINING_RECORD_MAX_PIECES) return false;
    for (int i = 0; i < 8; i++) out.bytes[RECORD_OCCUPANCY + i] = (unsigned char)(occupied >> (8 * i));
    u64 rest = occupied;
    for (int n = 0; rest; n++) {
        const int s = popLsb(rest);
        const int black = (node.bbColor[BLACK] >> s) & 1;
        const int code = node.pieceAt[s] + (black ? TRAINING_BLACK_PIECE : 0);
        // Piece n = 3 lands in byte 8 + 1 = 9, upper half; a black king there is 6 + 8 = 14. The
        // OR relies on the bytes having been cleared above.
        out.bytes[RECORD_PIECES + n / 2] |= (unsigned char)(code << (4 * (n & 1)));
    }
    setRecordScore(out, whiteScore);
    setRecordResult(out, whiteResult);
    out.bytes[RECORD_SIDE] = (unsigned char)node.side;
    out.bytes[RECORD_PLY] = (unsigned char)(ply & 0xff);
    out.bytes[RECORD_PLY + 1] = (unsigned char)((ply >> 8) & 0xff);
    return true;
}

void setRecordScore(TrainingRecord& record, int whiteScore) {
    // Clamped to a symmetric range before narrowing: 40000 is stored as 32767, not wrapped to a
    // negative score.
    const i16 score = i16(whiteScore < -32767 ? -32767 : whiteScore > 32767 ? 32767 : whiteScore);
    record.bytes[RECORD_SCORE] = (unsigned char)(u16(score) & 0xff);
    record.bytes[RECORD_SCORE + 1] = (unsigned char)(u16(score) >> 8);
}

void setRecordResult(TrainingRecord& record, int whiteResult) { record.bytes[RECORD_RESULT] = (unsigned char)whiteResult; }

DecodedRecord decodeTrainingRecord(const TrainingRecord& record) {
    const unsigned char* b = record.bytes;
    DecodedRecord d{};
    u64 occupied = 0;
    // Widened before the shift, which reaches 56 bits and would overflow an int.
    for (int i = 0; i < 8; i++) occupied |= u64(b[RECORD_OCCUPANCY + i]) << (8 * i);
    for (int n = 0; occupied; n++) {
        const int s = popLsb(occupied);
        const int code = (b[RECORD_PIECES + n / 2] >> (4 * (n & 1))) & 0xf;
        const int type = code & (TRAINING_BLACK_PIECE - 1);
        d.board[s] = (signed char)(code & TRAINING_BLACK_PIECE ? -type : type);
    }
    // The i16 cast restores the sign: bytes FE FF read as 65534 and become -2.
    d.whiteScore = i16(u16(b[RECORD_SCORE] | b[RECORD_SCORE + 1] << 8));
    d.whiteResult = b[RECORD_RESULT];
    d.side = b[RECORD_SIDE];
    d.ply = b[RECORD_PLY] | b[RECORD_PLY + 1] << 8;
    return d;
}

std::string recordFen(const DecodedRecord& record) {
    char fen[FEN_BUFFER_SIZE];
    getFENString(fen, reinterpret_cast<const char*>(record.board), record.side, 0, 0, 1, 0);
    return fen;
}

std::vector<TrainingRecord> readTrainingRecords(const std::string& path, std::size_t& trailingBytes) {
    std::vector<TrainingRecord> records;
    trailingBytes = 0;
    std::ifstream in(path, std::ios::binary);
    TrainingRecord r;
    while (in.read(reinterpret_cast<char*>(r.bytes), TRAINING_RECORD_BYTES)) records.push_back(r);
    // The read that ends the loop leaves its byte count here: a 70-byte file gives two records and
    // 6 trailing bytes.
    trailingBytes = std::size_t(in.gcount());
    return records;
}
