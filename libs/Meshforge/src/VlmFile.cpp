/*
 * Packs a model into bytes and puts them on disk: writeVlmFile sends a five-word header and then
 * both arrays through appendWord and writeAll to one descriptor. The steps are chained, so the
 * first failure skips the later ones, but the descriptor is still closed and the temporary name
 * removed. Success is reported only after the rename.
 */
#include "VlmFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace meshforge {
namespace {

void appendWord(std::vector<unsigned char>& out, std::uint32_t value)
{
    // Lowest byte first whatever the host's byte order: 0x01020304 goes out as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

bool writeAll(int fd, const std::vector<unsigned char>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal arrived before any byte was written, so the same range is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Words in chunks, so a large model never doubles in memory.
template <typename Word>
bool writeWords(int fd, const Word* words, std::uint32_t count)
{
    constexpr std::uint32_t chunk = 1u << 16;
    std::vector<unsigned char> bytes;
    bytes.reserve(4 * chunk);
    for (std::uint32_t done = 0; done < count;) {
        bytes.clear();
        const std::uint32_t n = std::min(chunk, count - done);
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint32_t bits;
            // Copies a float's bit pattern; a cast would convert the value, turning 1.5f into 1.
            std::memcpy(&bits, &words[done + i], sizeof bits);
            appendWord(bytes, bits);
        }
        if (!writeAll(fd, bytes))
            return false;
        done += n;
    }
    return true;
}

mode_t creationMode()
{
    // The mask can only be read by replacing it, so the next call puts it back. A mask of 022
    // gives 0644, where mkstemp alone leaves 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool writeVlmFile(const std::string& path, const std::uint32_t* indices, std::uint32_t indexCount, const float* values,
                  std::uint32_t valueCount)
{
    static_assert(sizeof(float) == 4, "values are stored as 32-bit floats");
    const std::filesystem::path target(path);
    if (target.filename().empty())
        return false;
    std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;

    std::vector<unsigned char> header;
    for (std::uint32_t word : {0u, indexCount, 20u, valueCount, 20u + 4u * indexCount})
        appendWord(header, word);
    bool written = ::fchmod(fd, creationMode()) == 0 && writeAll(fd, header) && writeWords(fd, indices, indexCount)
                && writeWords(fd, values, valueCount);
    // Closing comes first in the expression so that it also happens after a failed write.
    written = (::close(fd) == 0) && written;
    if (written && ::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

} // namespace meshforge
