#pragma once
// .ecd files written by hand from the container and payload layouts.

#include "ExpectedBytes.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ecdtest {

namespace fs = std::filesystem;

class TempFile {
public:
    explicit TempFile(const std::vector<uint8_t>& bytes)
    {
        std::string pattern = (fs::temp_directory_path() / "ecd-reader-XXXXXX").string();
        int fd = mkstemp(pattern.data());
        if (fd < 0)
            throw std::runtime_error("mkstemp failed");
        close(fd);
        m_path = pattern;
        std::ofstream(m_path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    }
    ~TempFile()
    {
        std::error_code ec;
        fs::remove(m_path, ec);
    }
    std::string path() const { return m_path.string(); }

private:
    fs::path m_path;
};

inline Bytes header()
{
    Bytes b;
    b.u16(0x0F0F).u16(0x0F0F).raw({0xFF, 0xFE, 0xFF, 0x09});
    for (char c : std::string("Main Data"))
        b.u16(uint16_t(c));
    return b;
}

inline void pingRecord(Bytes& b, double pingTime, uint16_t endTag = 0xDEDE)
{
    // A frame without an image: 146 bytes, all zero but the ping time at 73.
    b.u16(3).u16(0xCFCF).zeros(73).f64(pingTime).zeros(146 - 81).u16(endTag);
}

inline void frame(Bytes& b, double pingTime, bool withList = false)
{
    if (withList)
        b.u16(2).u16(0xDFDF).u32(1).u32(7).u32(8).f64(9.5).u16(10).u8(11).u8(12).u16(0xDEDE);
    pingRecord(b, pingTime);
    b.u16(4).u16(0xBFBF).u32(0).u32(52).u32(0).u16(0xDEDE);       // versioned, no header fields, no extras
    b.u16(5).u16(0xAFAF).u16(2).u16(0).u32(1).u16(0).u8(0).u16(0xDEDE); // chirp set, zoom off
}

inline void sosRecord(Bytes& b, float speed)
{
    b.u16(1).u16(0xEFEF).u8(6).u8(6).u8(0).raw({0xFF, 0xFE, 0xFF, 0x00}).u16(0).f64(0.0).f32(speed).u16(0xDEDE);
}

} // namespace ecdtest
