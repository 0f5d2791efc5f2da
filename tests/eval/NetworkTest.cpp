// The network's arithmetic without a trained network: incremental updates
// against full refreshes, colour-mirror symmetry, the SIMD paths against the
// plain one, and the file's refusals and round trip.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "board/FenString.h"
#include "eval/Accumulator.h"
#include "eval/NetworkFile.h"
#include "eval/NetworkKernels.h"
#include "eval/NetworkTestSupport.h"
#include "support/BoardSupport.h"

namespace {

using namespace nnue;

// Starts rich in the moves an update must get right: castlings (standard
// and Chess960, king and rook landing on each other's squares), en passant,
// promotions with and without capture.
const char* const WALK_STARTS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    "r3k2r/1P4P1/8/2pP4/8/8/1p4p1/R3K2R w KQkq c6 0 1",
    "4k3/8/8/8/8/8/8/5KR1 w G - 0 1",
    "4k3/8/8/8/8/8/8/2RK4 w C - 0 1",
    "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1",
    "rk6/8/8/8/8/8/8/4K3 b a - 0 1",
    "qrnbnkbr/pppppppp/8/8/8/8/PPPPPPPP/QRNBNKBR w HBhb - 0 1",
};

// Positions for the symmetry and SIMD checks.
const char* const POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    "4k3/8/8/8/8/8/8/4K2R w K - 0 1",
};

struct MoveKinds {
    int castles = 0, castles960 = 0, enPassants = 0, promotions = 0, capturePromotions = 0, captures = 0, nulls = 0;
};

void noteKind(MoveKinds& k, ChessMove m, bool chess960) {
    if (m.castleFlag()) (chess960 ? k.castles960 : k.castles)++;
    if (m.enPassantFlag()) k.enPassants++;
    if (m.promotion()) (m.capture() ? k.capturePromotions : k.promotions)++;
    if (m.capture()) k.captures++;
}

// A random walk down and up the tree, as a search walks it, on every SIMD path: the stack is
// told of every move, asked for values at some plies only (so that updates
// run over several plies at once), and each value must equal a refresh.
TEST(Network, IncrementalUpdatesMatchFullRefresh) {
    const auto net = randomNetwork(32, 11);
    AccumulatorStack stack;
    stack.setNetwork(net.get());
    MoveKinds kinds;
    constexpr int STEPS = 600, MAX_WALK_PLY = 24;
    const SimdLevel original = simdLevel();
    // Each path has its own update kernels, one per move kind.
    for (SimdLevel level : {SimdLevel::SCALAR, SimdLevel::SSE2, SimdLevel::AVX2}) {
        if (!setSimdLevel(level)) continue;  // not this processor
        SCOPED_TRACE(simdLevelName(level));
        std::mt19937 rng(2024);
        for (const char* fen : WALK_STARTS) {
            SCOPED_TRACE(fen);
            auto node = nodeFromFen(fen);
            ASSERT_TRUE(node);
            stack.invalidate();
            std::vector<ChessMove> line;  // empty move: a null move
            ASSERT_EQ(stack.evaluate(0, *node), evaluateFull(*net, *node));
            for (int step = 0; step < STEPS; step++) {
                ChessMove moves[MAX_LIST_MOVES];
                const unsigned count = listLegalMoves(*node, moves);
                const bool down = count > 0 && int(line.size()) < MAX_WALK_PLY && rng() % 10 < 7;
                if (down) {
                    const int ply = int(line.size()) + 1;
                    if (!node->inCheck() && rng() % 12 == 0) {
                        node->makeNullMove();
                        stack.onNullMove(ply, *node);
                        line.push_back(ChessMove());
                        kinds.nulls++;
                    } else {
                        // Half the time a special move when there is one, or they would be rare.
                        ChessMove special[MAX_LIST_MOVES];
                        unsigned specials = 0;
                        for (unsigned i = 0; i < count; i++)
                            if (moves[i].castleFlag() || moves[i].enPassantFlag() || moves[i].promotion())
                                special[specials++] = moves[i];
                        const ChessMove m =
                            specials && rng() % 2 ? special[rng() % specials] : moves[rng() % count];
                        node->makeMove(m);
                        stack.onMove(ply, *node, m);
                        line.push_back(m);
                        noteKind(kinds, m, node->chess960);
                    }
                } else if (!line.empty()) {
                    const ChessMove m = line.back();
                    line.pop_back();
                    if (m.isEmpty())
                        node->unMakeNullMove();
                    else
                        node->unMakeMove(m);
                }
                if (rng() % 3 == 0) {
                    const int ply = int(line.size());
                    ASSERT_EQ(stack.evaluate(ply, *node), evaluateFull(*net, *node)) << "ply " << ply << " step " << step;
                }
            }
        }
    }
    setSimdLevel(original);
    EXPECT_GT(kinds.castles, 0);
    EXPECT_GT(kinds.castles960, 0);
    EXPECT_GT(kinds.enPassants, 0);
    EXPECT_GT(kinds.promotions, 0);
    EXPECT_GT(kinds.capturePromotions, 0);
    EXPECT_GT(kinds.captures, 0);
    EXPECT_GT(kinds.nulls, 0);
    EXPECT_GT(stack.updates, 10 * stack.refreshes) << "the walk is mostly incremental";
}

// A move made without telling the stack costs a refresh, never a wrong value.
TEST(Network, UnannouncedMoveIsRefreshedNotMisread) {
    const auto net = randomNetwork(16, 5);
    AccumulatorStack stack;
    stack.setNetwork(net.get());
    auto node = nodeFromFen(POSITIONS[1]);
    ASSERT_TRUE(node);
    ASSERT_EQ(stack.evaluate(0, *node), evaluateFull(*net, *node));
    ChessMove moves[MAX_LIST_MOVES];
    ASSERT_GT(listLegalMoves(*node, moves), 1u);
    node->makeMove(moves[0]);
    stack.onMove(1, *node, moves[0]);
    ASSERT_EQ(stack.evaluate(1, *node), evaluateFull(*net, *node));
    node->unMakeMove(moves[0]);
    node->makeMove(moves[1]);  // the stack still holds moves[0] at ply 1
    const u64 before = stack.refreshes;
    EXPECT_EQ(stack.evaluate(1, *node), evaluateFull(*net, *node));
    EXPECT_EQ(stack.refreshes, before + 1);
}

// Each side sees the board from its own side with the same weights: the
// colour-mirrored position has exactly the same value for its side to move.
TEST(Network, ColourMirrorHasTheSameValue) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const auto net = randomNetwork(48, seed);
        int distinct = 0;
        for (const char* fen : POSITIONS) {
            char mirrored[256];
            ASSERT_TRUE(reverseFENString(fen, mirrored)) << fen;
            auto a = nodeFromFen(fen), b = nodeFromFen(mirrored);
            ASSERT_TRUE(a && b) << fen;
            const int va = evaluateFull(*net, *a);
            EXPECT_EQ(va, evaluateFull(*net, *b)) << fen << " / " << mirrored;
            if (va != 0) distinct++;
        }
        EXPECT_GT(distinct, 0) << "the values are not all zero";
    }
}

// The SIMD paths wrap exactly as the plain one: the same values, also with
// weights over the whole int16 range where the sums overflow.
TEST(Network, SimdPathsGiveIdenticalValues) {
    const SimdLevel original = simdLevel();
    struct Case {
        int hidden, range;
    };
    for (const Case c : {Case{16, 64}, Case{256, 64}, Case{1024, 200}, Case{64, 32767}}) {
        const auto net = randomNetwork(c.hidden, unsigned(c.hidden + c.range), c.range);
        for (const char* fen : POSITIONS) {
            auto node = nodeFromFen(fen);
            ASSERT_TRUE(node);
            ASSERT_TRUE(setSimdLevel(SimdLevel::SCALAR));
            const int reference = evaluateFull(*net, *node);
            for (SimdLevel level : {SimdLevel::SSE2, SimdLevel::AVX2}) {
                if (!setSimdLevel(level)) continue;  // not this processor (or not x86)
                EXPECT_EQ(evaluateFull(*net, *node), reference)
                    << simdLevelName(level) << " H=" << c.hidden << " range " << c.range << " " << fen;
            }
        }
    }
    setSimdLevel(original);
    if (!simdSupported(SimdLevel::AVX2)) GTEST_SKIP() << "no AVX2 on this processor: only SSE2 was compared";
}

// ---- the file ----

class NetworkFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(testing::TempDir()) / ("vardek-net-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string write(const std::string& name, const std::vector<unsigned char>& bytes) {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    std::filesystem::path dir;
};

TEST_F(NetworkFile, RoundTripKeepsEveryWeight) {
    const auto net = randomNetwork(32, 7, 32767);
    const std::string path = (dir / "net.vnn").string();
    ASSERT_TRUE(saveNetwork(*net, path));
    EXPECT_EQ(std::filesystem::file_size(path), networkFileBytes(32));
    std::string why;
    const auto back = loadNetwork(path, why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->hidden, 32);
    EXPECT_EQ(back->featureWeights, net->featureWeights);
    EXPECT_EQ(back->featureBias, net->featureBias);
    EXPECT_EQ(back->outputWeights, net->outputWeights);
    EXPECT_EQ(back->outputBias, net->outputBias);
    EXPECT_EQ(back->name, path);
}

TEST_F(NetworkFile, RefusalsNameTheirReason) {
    const std::vector<unsigned char> good = serializeNetwork(*randomNetwork(16, 3));
    auto withU32 = [&](std::size_t offset, std::uint32_t v) {
        std::vector<unsigned char> b = good;
        for (int i = 0; i < 4; i++) b[offset + std::size_t(i)] = (unsigned char)(v >> (8 * i));
        return b;
    };
    std::vector<unsigned char> flipped = good;
    flipped[NETWORK_HEADER_BYTES + 100] ^= 1;
    std::vector<unsigned char> longer = good;
    longer.push_back(0);
    std::vector<unsigned char> badMagic = good;
    badMagic[0] = 'X';
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, "too short: 0 bytes"},
        {"header cut", std::vector<unsigned char>(good.begin(), good.begin() + 10), "too short: 10 bytes"},
        {"weights cut", std::vector<unsigned char>(good.begin(), good.end() - 2), "too short"},
        {"one byte more", longer, "too long"},
        {"magic", badMagic, "wrong magic"},
        {"version", withU32(4, NETWORK_FORMAT_VERSION + 1), "format version 2"},
        {"hidden not a step", withU32(8, 20), "hidden size 20"},
        {"hidden too large", withU32(8, 2048), "hidden size 2048"},
        {"another hidden size", withU32(8, 32), "hidden size 32 needs"},
        {"checksum", flipped, "checksum mismatch"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(loadNetwork(write("bad.vnn", c.bytes), why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
    std::string why;
    EXPECT_FALSE(loadNetwork((dir / "missing.vnn").string(), why));
    EXPECT_EQ(why, "cannot be opened");
    EXPECT_TRUE(loadNetwork(write("good.vnn", good), why)) << why;
}

}  // namespace
