/*
 * Converts between values in memory and little-endian bytes, whatever the machine's byte order.
 * Where the compiler reports a little-endian target, word and float reads go straight into the
 * caller's memory; otherwise they go through stack buffers chunk by chunk, as word and float
 * writes do on either kind of machine. The writers return nothing, so a caller learns of a failed
 * write from the stream's state.
 */
#include "devicesettings/LittleEndian.h"

#include <cstring>
#include <istream>
#include <ostream>
#include <vector>

namespace devset {
namespace {

// A chunk is 16384 words, or 65536 bytes. A float function that hands its chunk to a word function
// has two such buffers on the stack at once, 128 KiB.
constexpr std::size_t kChunkWords = 16384;

} // namespace

bool readWords(std::istream& in, std::uint32_t* words, std::size_t count)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // The file's order is the machine's: the bytes go straight into place.
    return static_cast<bool>(in.read(reinterpret_cast<char*>(words), std::streamsize(4 * count)));
#else
    unsigned char bytes[4 * kChunkWords];
    while (count > 0) {
        const std::size_t chunk = count < kChunkWords ? count : kChunkWords;
        // Chunks read before a short one are already stored when this returns false, so the output
        // is then partly new.
        if (!in.read(reinterpret_cast<char*>(bytes), std::streamsize(4 * chunk)))
            return false;
        for (std::size_t i = 0; i < chunk; ++i) {
            const unsigned char* b = bytes + 4 * i;
            // Widened before shifting, since a byte of 128 or more shifted by 24 would not fit an
            // int. The bytes 78 56 34 12 (hex) give 0x12345678.
            words[i] = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
        }
        words += chunk;
        count -= chunk;
    }
    return true;
#endif
}

bool readFloats(std::istream& in, float* values, std::size_t count)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    static_assert(sizeof(float) == 4);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(values), std::streamsize(4 * count)));
#else
    std::uint32_t words[kChunkWords];
    while (count > 0) {
        const std::size_t chunk = count < kChunkWords ? count : kChunkWords;
        if (!readWords(in, words, chunk))
            return false;
        std::memcpy(values, words, 4 * chunk);
        values += chunk;
        count -= chunk;
    }
    return true;
#endif
}

bool readHalfWord(std::istream& in, std::uint16_t& value)
{
    unsigned char b[2];
    if (!in.read(reinterpret_cast<char*>(b), 2))
        return false;
    value = static_cast<std::uint16_t>(b[0] | b[1] << 8);
    return true;
}

void writeWords(std::ostream& out, const std::uint32_t* words, std::size_t count)
{
    unsigned char bytes[4 * kChunkWords];
    while (count > 0) {
        const std::size_t chunk = count < kChunkWords ? count : kChunkWords;
        for (std::size_t i = 0; i < chunk; ++i)
            for (int k = 0; k < 4; ++k)
                bytes[4 * i + k] = static_cast<unsigned char>(words[i] >> (8 * k));
        out.write(reinterpret_cast<const char*>(bytes), std::streamsize(4 * chunk));
        words += chunk;
        count -= chunk;
    }
}

void writeFloats(std::ostream& out, const float* values, std::size_t count)
{
    std::uint32_t words[kChunkWords];
    while (count > 0) {
        const std::size_t chunk = count < kChunkWords ? count : kChunkWords;
        // memcpy takes the bits over unchanged, without a numeric conversion or an aliasing cast;
        // 1.0f becomes 0x3F800000.
        std::memcpy(words, values, 4 * chunk);
        writeWords(out, words, chunk);
        values += chunk;
        count -= chunk;
    }
}

void writeHalfWord(std::ostream& out, std::uint16_t value)
{
    // Low byte first: 0x1234 goes out as 34 12 (hex).
    const unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    out.write(reinterpret_cast<const char*>(b), 2);
}

} // namespace devset
