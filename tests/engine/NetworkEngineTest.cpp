// An engine searching with a network: every value the search asks for along
// its lines equals a full refresh, and switching the network on and off
// leaves the engine's own settings alone.
#include <gtest/gtest.h>

#include <memory>

#include "engine/EngineFixture.h"
#include "eval/NetworkTestSupport.h"

namespace {

TEST_F(EngineTest, NetworkSearchValuesMatchFullRefresh) {
    std::shared_ptr<const nnue::Network> net = randomNetwork(32, 9);
    engine->setEvaluation(net, true);
    ASSERT_TRUE(engine->networkInUse());
    engine->search.accumulators.verify = true;
    // Castlings, en passant and promotions in reach; one Chess960 start.
    for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "r3k2r/1P4P1/8/2pP4/8/8/1p4p1/R3K2R w KQkq c6 0 1",
                            "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1"}) {
        setFen(fen);
        engine->computerPlay(SearchLimits::ofDepth(6));
    }
    EXPECT_EQ(engine->search.accumulators.mismatches, 0u);
    EXPECT_GT(engine->search.accumulators.updates, 20 * engine->search.accumulators.refreshes)
        << "the search updates its accumulators move by move";
}

TEST_F(EngineTest, UseNetworkNeedsANetwork) {
    engine->setEvaluation(nullptr, true);
    EXPECT_FALSE(engine->networkInUse());
    std::shared_ptr<const nnue::Network> net = randomNetwork(16, 1);
    engine->setEvaluation(net, false);
    EXPECT_FALSE(engine->networkInUse());
    engine->setEvaluation(net, true);
    EXPECT_TRUE(engine->networkInUse());
    EXPECT_EQ(engine->search.network, net.get());
}

}  // namespace
