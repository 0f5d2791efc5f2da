#pragma once
// The network built into the program: CMake turns eval/nets/default.vnn, when
// the tree has one, into a byte array (cmake/EmbedNetwork.cmake).
#include <memory>
#include <span>

#include "eval/Network.h"

namespace nnue {

// The file name the built-in network is known by ("" when none is built in).
const char* embeddedNetworkName();
std::span<const unsigned char> embeddedNetworkBytes();
// The built-in network, read once and shared read-only by every engine of
// the process; null when none is built in (or its bytes are refused).
std::shared_ptr<const Network> embeddedNetwork();

}  // namespace nnue
