// The binary training record: every field comes back as written, and a file
// cut inside a record yields the whole records before it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/BoardSupport.h"
#include "tune/TrainingRecord.h"

namespace {

// The cases mix ordinary values with the ends of the 16-bit ranges: -32767 and 32767 for the
// score, 65535 for the ply. A field stored too narrow, or read back with the wrong sign, fails
// here.
TEST(TrainingRecord, FieldsRoundTrip) {
    struct Case {
        const char* fen;
        int score, result, ply;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 35, RESULT_DRAW, 0},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1", -32767, RESULT_LOSS, 517},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 32767, RESULT_WIN, 65535},
    };
    for (const Case& c : cases) {
        auto node = nodeFromFen(c.fen);
        ASSERT_TRUE(node) << c.fen;
        TrainingRecord r;
        ASSERT_TRUE(encodeTrainingRecord(*node, c.score, c.result, c.ply, r));
        const DecodedRecord d = decodeTrainingRecord(r);
        for (int s = 0; s < 64; s++) {
            const int type = node->pieceAt[s];
            // The node keeps piece type and colour apart, while the decoded board folds them into
            // one signed number. A set bit in Black's mask turns the type negative, so a black
            // knight is expected as -KNIGHT and a white one as KNIGHT.
            const int expected = (node->bbColor[BLACK] >> s) & 1 ? -type : type;
            EXPECT_EQ(d.board[s], expected) << c.fen << " square " << s;
        }
        EXPECT_EQ(d.whiteScore, c.score);
        EXPECT_EQ(d.whiteResult, c.result);
        EXPECT_EQ(d.side, int(node->side));
        EXPECT_EQ(d.ply, c.ply);
    }
}

// The FEN of a record is its position: board and side as encoded, the
// rights and counters it does not keep left out.
TEST(TrainingRecord, FenOfARecordIsItsPosition) {
    // Castling and en passant are already "-" and the counters "0 1" in these texts, so the
    // rebuilt FEN can be compared as a whole string.
    const char* const fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b - - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "7k/8/8/8/8/8/8/K7 b - - 0 1",
    };
    for (const char* fen : fens) {
        auto node = nodeFromFen(fen);
        ASSERT_TRUE(node) << fen;
        TrainingRecord r;
        ASSERT_TRUE(encodeTrainingRecord(*node, 0, RESULT_DRAW, 0, r));
        EXPECT_EQ(recordFen(decodeTrainingRecord(r)), fen);
    }
}

TEST(TrainingRecord, PartialTrailingRecordIsSkipped) {
    const std::string path = (std::filesystem::path(testing::TempDir()) / "vardek-records.bin").string();
    auto node = nodeFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    ASSERT_TRUE(node);
    TrainingRecord r;
    ASSERT_TRUE(encodeTrainingRecord(*node, 12, RESULT_WIN, 3, r));
    {
        // The stream lives in its own block so that its destructor flushes and closes the file
        // before the reader opens it.
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 3; i++) out.write(reinterpret_cast<const char*>(r.bytes), TRAINING_RECORD_BYTES);
        out.write(reinterpret_cast<const char*>(r.bytes), 11);  // cut off mid-record
    }
    std::size_t trailing = 0;
    const std::vector<TrainingRecord> read = readTrainingRecords(path, trailing);
    EXPECT_EQ(read.size(), 3u);
    // The reader hands back the size of the cut piece through its second argument: the 11 bytes
    // written after the third whole record.
    EXPECT_EQ(trailing, 11u);
    EXPECT_EQ(decodeTrainingRecord(read[2]).whiteScore, 12);
    std::filesystem::remove(path);
}

}  // namespace
