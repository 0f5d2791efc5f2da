/*
 * Hands out the network bytes linked into the program and parses them on first request.
 */
#include "eval/EmbeddedNetwork.h"

#include <cstddef>
#include <string>

#include "eval/NetworkFile.h"

// Defined by the source file the build generates.
extern const unsigned char vardekEmbeddedNetwork[];
extern const std::size_t vardekEmbeddedNetworkSize;
extern const char vardekEmbeddedNetworkName[];

namespace nnue {

const char* embeddedNetworkName() { return vardekEmbeddedNetworkName; }

std::span<const unsigned char> embeddedNetworkBytes() { return {vardekEmbeddedNetwork, vardekEmbeddedNetworkSize}; }

std::shared_ptr<const Network> embeddedNetwork() {
    // A static local is initialised once even when threads race for it, and a null result is kept
    // too, so refused bytes are not parsed again.
    static const std::shared_ptr<const Network> net = [] {
        std::shared_ptr<Network> parsed;
        if (vardekEmbeddedNetworkSize == 0) return std::shared_ptr<const Network>();
        std::string why;
        parsed = parseNetwork(embeddedNetworkBytes(), why);
        // The name is set while the network is still mutable, before it is shared as const.
        if (parsed) parsed->name = vardekEmbeddedNetworkName;
        return std::shared_ptr<const Network>(parsed);
    }();
    return net;
}

}  // namespace nnue
