#pragma once
// The network file (".vnn"): a 16-byte header and the weights, all
// little-endian.
//
//   offset  size  field
//   0       4     magic "VDKN"
//   4       4     u32 format version (NETWORK_FORMAT_VERSION)
//   8       4     u32 hidden size H (16..1024, a multiple of 16)
//   12      4     u32 FNV-1a (32-bit) checksum of the payload bytes
//   16      ...   payload, int16 each:
//                   feature weights  768 x H  (input-major: row i is input i)
//                   feature biases   H
//                   output weights   2H       (side to move's accumulator first)
//                   output bias      1
//
// The file is exactly 16 + 2 * (771 H + 1) bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "eval/Network.h"

namespace nnue {

constexpr char NETWORK_MAGIC[4] = {'V', 'D', 'K', 'N'};
constexpr std::uint32_t NETWORK_FORMAT_VERSION = 1;
constexpr std::size_t NETWORK_HEADER_BYTES = 16;
constexpr const char* NETWORK_FILE_EXTENSION = ".vnn";

constexpr std::size_t networkPayloadValues(int hidden) {
    return std::size_t(INPUTS) * std::size_t(hidden) + std::size_t(hidden) + 2 * std::size_t(hidden) + 1;
}
constexpr std::size_t networkFileBytes(int hidden) { return NETWORK_HEADER_BYTES + 2 * networkPayloadValues(hidden); }

std::uint32_t fnv1a32(const unsigned char* data, std::size_t size);

// Reads a network from the bytes of a file; null with `why` set when refused.
std::unique_ptr<Network> parseNetwork(std::span<const unsigned char> bytes, std::string& why);
// Reads the file `path`; null with `why` set (the file's trouble) when refused.
std::unique_ptr<Network> loadNetwork(const std::string& path, std::string& why);
// The file's bytes for `net`.
std::vector<unsigned char> serializeNetwork(const Network& net);
bool saveNetwork(const Network& net, const std::string& path);

}  // namespace nnue
