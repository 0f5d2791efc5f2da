/*
 * Turns networks into file bytes and back, refusing bytes that do not fit the format. Loading
 * limits the size, reads the whole file and hands it to the parser, which builds a network only
 * after the header, the exact length and the checksum have passed. Saving runs through the
 * serializer, whose field order the parser must mirror. A refused load is a null pointer with the
 * reason in `why`.
 */
#include "eval/NetworkFile.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace nnue {

namespace {

constexpr std::uint32_t FNV_OFFSET = 2166136261u;
constexpr std::uint32_t FNV_PRIME = 16777619u;
// A file larger than the largest network is not read whole.
constexpr std::size_t LARGEST_FILE = networkFileBytes(MAX_HIDDEN);

// Assembled byte by byte, so neither the processor's byte order nor the alignment of p matters.
// The casts come before the shifts to keep the top byte out of a signed int's sign bit.
std::uint32_t readU32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
void writeU32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; i++) out.push_back((unsigned char)(v >> (8 * i)));
}
// The way through uint16 brings back the sign: bytes ff ff read as 65535 and become -1.
i16 readI16(const unsigned char* p) { return i16(std::uint16_t(p[0] | p[1] << 8)); }

// The arguments arrive as unsigned long long, so formats must use %llu or %llx. Formats that need
// fewer than three ignore the rest, and text beyond 159 characters is cut.
std::string text(const char* format, unsigned long long a, unsigned long long b = 0, unsigned long long c = 0) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    return buffer;
}

}  // namespace

// Xor first, then multiply, modulo 2^32; the other order would be a different hash. Empty input
// returns FNV_OFFSET.
std::uint32_t fnv1a32(const unsigned char* data, std::size_t size) {
    std::uint32_t h = FNV_OFFSET;
    for (std::size_t i = 0; i < size; i++) h = (h ^ data[i]) * FNV_PRIME;
    return h;
}

std::unique_ptr<Network> parseNetwork(std::span<const unsigned char> bytes, std::string& why) {
    // The checks build on each other: the header reads need these 16 bytes, and the length formula
    // needs a valid hidden size.
    if (bytes.size() < NETWORK_HEADER_BYTES) {
        why = text("too short: %llu bytes, the header alone is %llu", bytes.size(), NETWORK_HEADER_BYTES);
        return nullptr;
    }
    const unsigned char* p = bytes.data();
    if (std::memcmp(p, NETWORK_MAGIC, sizeof NETWORK_MAGIC) != 0) {
        why = "not a Vardek network file (wrong magic)";
        return nullptr;
    }
    const std::uint32_t version = readU32(p + 4);
    if (version != NETWORK_FORMAT_VERSION) {
        why = text("format version %llu, this engine reads version %llu", version, NETWORK_FORMAT_VERSION);
        return nullptr;
    }
    const std::uint32_t hidden = readU32(p + 8);
    if (!validHidden(hidden)) {
        why = text("hidden size %llu is not one of %llu..%llu in steps of 16", hidden, MIN_HIDDEN, MAX_HIDDEN);
        return nullptr;
    }
    // Hidden size 16 needs 771 * 16 + 1 = 12337 values, so 16 + 2 * 12337 = 24690 bytes. Demanding
    // exactly that length keeps the reads below within the bytes.
    const std::size_t expected = networkFileBytes(int(hidden));
    if (bytes.size() != expected) {
        why = std::string(bytes.size() < expected ? "too short" : "too long") +
              text(": %llu bytes, hidden size %llu needs %llu", bytes.size(), hidden, expected);
        return nullptr;
    }
    const unsigned char* payload = p + NETWORK_HEADER_BYTES;
    const std::size_t payloadBytes = expected - NETWORK_HEADER_BYTES;
    const std::uint32_t stored = readU32(p + 12), computed = fnv1a32(payload, payloadBytes);
    if (stored != computed) {
        why = text("checksum mismatch: the header says %08llx, the weights give %08llx", stored, computed);
        return nullptr;
    }
    auto net = std::make_unique<Network>();
    net->resize(int(hidden));
    const unsigned char* q = payload;
    // resize has set the array lengths, so each loop takes exactly its own part of the payload and
    // leaves q at the next one.
    for (i16& w : net->featureWeights) w = readI16(q), q += 2;
    for (i16& w : net->featureBias) w = readI16(q), q += 2;
    for (i16& w : net->outputWeights) w = readI16(q), q += 2;
    net->outputBias = readI16(q);
    return net;
}

std::unique_ptr<Network> loadNetwork(const std::string& path, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot be opened";
        return nullptr;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, which has to be caught before the cast to an unsigned size.
    if (size < 0) {
        why = "cannot be read";
        return nullptr;
    }
    if (std::size_t(size) > LARGEST_FILE) {
        why = text("too long: %llu bytes, the largest network has %llu", (unsigned long long)size, LARGEST_FILE);
        return nullptr;
    }
    in.seekg(0, std::ios::beg);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    // An empty file skips the read and is refused by the parser as too short.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        why = "cannot be read";
        return nullptr;
    }
    std::unique_ptr<Network> net = parseNetwork(bytes, why);
    if (net) net->name = path;
    return net;
}

// The header states net.hidden while the arrays are written at their own lengths, so the two must
// agree, as resize leaves them.
std::vector<unsigned char> serializeNetwork(const Network& net) {
    std::vector<unsigned char> payload;
    payload.reserve(2 * networkPayloadValues(net.hidden));
    auto put = [&payload](i16 v) {
        payload.push_back((unsigned char)(std::uint16_t(v) & 0xff));
        payload.push_back((unsigned char)(std::uint16_t(v) >> 8));
    };
    for (i16 w : net.featureWeights) put(w);
    for (i16 w : net.featureBias) put(w);
    for (i16 w : net.outputWeights) put(w);
    put(net.outputBias);
    std::vector<unsigned char> out(NETWORK_MAGIC, NETWORK_MAGIC + sizeof NETWORK_MAGIC);
    writeU32(out, NETWORK_FORMAT_VERSION);
    writeU32(out, std::uint32_t(net.hidden));
    // The checksum comes before the weights in the file but depends on them all, which is why the
    // payload is built first in its own buffer.
    writeU32(out, fnv1a32(payload.data(), payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

bool saveNetwork(const Network& net, const std::string& path) {
    const std::vector<unsigned char> bytes = serializeNetwork(net);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open leaves the stream in a failed state, so the result covers that case too.
    return bool(out);
}

}  // namespace nnue
