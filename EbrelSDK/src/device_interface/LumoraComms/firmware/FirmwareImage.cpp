#include "firmware/FirmwareImage.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

namespace lmr {

namespace {

constexpr size_t ChunkSize = 1024;
constexpr size_t RqzHeaderSize = 9;
constexpr size_t BitstreamPreambleSize = 13;
constexpr int BitstreamLengthFields = 4;

// Dummy word, sync word and a no-operation packet of the configuration stream.
constexpr std::array<uint8_t, 12> SyncSequence{0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0x99, 0x55, 0x66, 0x20, 0x00, 0x00, 0x00};
constexpr size_t PatchSize = 16;

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

constexpr std::array<uint8_t, 256> makeReversedBytes()
{
    std::array<uint8_t, 256> table{};
    for (unsigned v = 0; v < 256; ++v) {
        unsigned r = 0;
        for (int b = 0; b < 8; ++b)
            r |= ((v >> b) & 1u) << (7 - b);
        table[v] = static_cast<uint8_t>(r);
    }
    return table;
}
constexpr std::array<uint8_t, 256> ReversedBytes = makeReversedBytes();

// Reads and unscrambles; counts the position across every byte read.
class FirmwareReader {
public:
    FirmwareReader(std::FILE* file, bool scrambled, const FirmwareScrambleKey& key)
        : m_file(file), m_scrambled(scrambled), m_key(key) {}

    size_t read(uint8_t* out, size_t length)
    {
        const size_t n = std::fread(out, 1, length, m_file);
        if (m_scrambled)
            unscramble(out, n, m_position, m_key);
        m_position += n;
        return n;
    }
    bool skip(size_t length)
    {
        std::array<uint8_t, 256> scratch{};
        while (length > 0) {
            const size_t step = std::min(length, scratch.size());
            if (read(scratch.data(), step) != step)
                return false;
            length -= step;
        }
        return true;
    }
    bool atEnd() const { return std::feof(m_file) != 0 || std::ferror(m_file) != 0; }

private:
    std::FILE* m_file;
    bool m_scrambled;
    const FirmwareScrambleKey& m_key;
    uint64_t m_position = 0;
};

// The bitstream file's header: a preamble, four fields of a key byte, a
// 16-bit big-endian length and that many bytes, then a key byte and the
// 32-bit length of the stream.
void skipBitstreamHeader(FirmwareReader& reader)
{
    if (!reader.skip(BitstreamPreambleSize))
        return;
    for (int i = 0; i < BitstreamLengthFields; ++i) {
        uint8_t field[3];
        if (reader.read(field, sizeof field) != sizeof field)
            return;
        if (!reader.skip((size_t{field[1]} << 8) | field[2]))
            return;
    }
    reader.skip(5);
}

// Makes the stream write the warm-boot start address and issue IPROG.
bool patchWarmBoot(uint8_t* chunk, size_t length, uint32_t bootAddress)
{
    for (size_t p = 0; p + SyncSequence.size() + PatchSize <= length; ++p) {
        if (std::memcmp(chunk + p, SyncSequence.data(), SyncSequence.size()) != 0)
            continue;
        const uint8_t patch[PatchSize] = {0x30,
                                          0x02,
                                          0x00,
                                          0x01,
                                          static_cast<uint8_t>(bootAddress >> 24),
                                          static_cast<uint8_t>(bootAddress >> 16),
                                          static_cast<uint8_t>(bootAddress >> 8),
                                          static_cast<uint8_t>(bootAddress),
                                          0x30,
                                          0x00,
                                          0x80,
                                          0x01,
                                          0x00,
                                          0x00,
                                          0x00,
                                          0x0F};
        std::memcpy(chunk + p + SyncSequence.size(), patch, PatchSize);
        return true;
    }
    return false;
}

} // namespace

bool isScrambledFirmwarePath(const std::string& path)
{
    // Only the file's own name counts: a folder called "x.rqz" does not
    // scramble the files inside it.
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.find(".rqz") != std::string::npos;
}

void unscramble(uint8_t* bytes, size_t length, uint64_t position, const FirmwareScrambleKey& key)
{
    // Runs up to the end of the key, so that the inner loop is a plain XOR.
    size_t k = static_cast<size_t>(position % key.size());
    while (length > 0) {
        const size_t run = std::min(length, key.size() - k);
        const uint8_t* keyBytes = key.data() + k;
        for (size_t i = 0; i < run; ++i)
            bytes[i] ^= keyBytes[i];
        bytes += run;
        length -= run;
        k = 0;
    }
}

void reverseBitOrder(uint8_t* bytes, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        bytes[i] = ReversedBytes[bytes[i]];
}

FirmwareLoadResult loadFirmwareImage(const std::string& path, const FirmwareReadOptions& options,
                                     const FirmwareScrambleKey& key, std::vector<uint8_t>& image)
{
    FirmwareLoadResult result;
    image.clear();
    File file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        result.code = FirmwareLoadResult::CannotOpen;
        return result;
    }
    const size_t regionSize = options.region.size;
    image.resize(regionSize);
    FirmwareReader reader(file.get(), isScrambledFirmwarePath(path), key);
    if (isScrambledFirmwarePath(path))
        reader.skip(RqzHeaderSize);
    if (options.region.skipBitstreamHeader)
        skipBitstreamHeader(reader);

    size_t used = 0;
    std::array<uint8_t, ChunkSize> overflow{};
    while (!reader.atEnd()) {
        if (used >= regionSize) {
            // One byte more than the region holds is enough to refuse it.
            if (reader.read(overflow.data(), 1) == 0)
                break;
            image.clear();
            result.code = FirmwareLoadResult::NoRegionHoldsImage;
            return result;
        }
        const size_t n = reader.read(image.data() + used, std::min(ChunkSize, regionSize - used));
        if (n == 0)
            break;
        if (result.chunks == 0 && options.region.patchBitstream &&
            !patchWarmBoot(image.data() + used, n, options.region.bootAddress))
            result.code = FirmwareLoadResult::NoSyncSequence;
        ++result.chunks;
        used += n;
    }
    image.resize(used);
    if (options.reverseBits)
        reverseBitOrder(image.data(), image.size());
    return result;
}

} // namespace lmr
