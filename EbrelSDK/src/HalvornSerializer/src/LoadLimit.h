#pragma once
// Bounds every count and length read from a data file by the bytes that are
// actually left in it and by a sane maximum, before anything is allocated.

#include <cstdint>
#include <stdexcept>
#include <ios>
#include <streambuf>

namespace VQF {

// Largest pixel block a record may describe (beams × range lines).
constexpr uint64_t kMaxPixelCount = uint64_t(1) << 28;

// deflate packs at most about 1032 bytes into one; a block that claims more
// pixels than its stored bytes can hold is refused before anything is sized.
inline bool pixelsFitStoredBytes(uint64_t pixels, uint64_t storedBytes, bool zlib)
{
    if (pixels > kMaxPixelCount)
        return false;
    return zlib ? pixels <= storedBytes * 1032 + 64 : pixels <= storedBytes * 2 + 4096;
}

class LoadLimit {
public:
    LoadLimit(std::streambuf& buf, uint64_t end) : m_buf(buf), m_end(end) {}

    uint64_t position() const
    {
        auto pos = m_buf.pubseekoff(0, std::ios::cur, std::ios::in);
        return pos < 0 ? m_end : static_cast<uint64_t>(pos);
    }
    uint64_t remaining() const
    {
        uint64_t pos = position();
        return pos >= m_end ? 0 : m_end - pos;
    }
    // Throws unless n bytes are still present.
    void require(uint64_t n) const
    {
        if (n > remaining())
            throw std::runtime_error("Record length exceeds the data present");
    }

    // Steps over n bytes that must still be present; throws otherwise.
    void skip(uint64_t n)
    {
        require(n);
        if (n > 0 && m_buf.pubseekoff(static_cast<std::streamoff>(n), std::ios::cur, std::ios::in) < 0)
            throw std::runtime_error("Cannot step over a stored block");
    }

private:
    std::streambuf& m_buf;
    uint64_t m_end;
};

} // namespace VQF
