#pragma once
// Firmware files made by the tests: plain images, ".rqz" files scrambled
// with a key, and bitstream files with a synthetic header.

#include "firmware/FirmwareSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lmr::test {

// A pattern that differs from block to block and is not its own bit mirror.
inline std::vector<uint8_t> imagePattern(size_t length, uint8_t seed = 1)
{
    std::vector<uint8_t> bytes(length);
    uint32_t x = 0x9E3779B9u * (seed + 1u);
    for (auto& b : bytes) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

inline uint8_t mirrored(uint8_t v)
{
    uint8_t r = 0;
    for (int b = 0; b < 8; ++b)
        if (v & (1u << b))
            r = static_cast<uint8_t>(r | (0x80u >> b));
    return r;
}

inline std::vector<uint8_t> mirroredAll(std::vector<uint8_t> bytes)
{
    for (auto& b : bytes)
        b = mirrored(b);
    return bytes;
}

// The ".rqz" layout: 9 header bytes, then the image; every byte XORed with
// the key from file offset 0.
inline std::vector<uint8_t> scrambledFile(const std::vector<uint8_t>& image, const FirmwareScrambleKey& key)
{
    std::vector<uint8_t> file{'R', 'Q', 'Z', 1, 2, 3, 4, 5, 6};
    file.insert(file.end(), image.begin(), image.end());
    for (size_t k = 0; k < file.size(); ++k)
        file[k] ^= key[k % key.size()];
    return file;
}

// A bitstream file header: 13-byte preamble, four keyed fields with 16-bit
// big-endian lengths, and the keyed 32-bit stream length.
inline std::vector<uint8_t> bitstreamHeader(uint32_t streamLength)
{
    std::vector<uint8_t> h{0x00, 0x09, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x00, 0x00, 0x01};
    const std::string fields[] = {"top;UserID=0XFFFFFFFF", "7a100tcsg324", "2026/12/17", "05:00:00"};
    char key = 'a';
    for (const auto& f : fields) {
        h.push_back(static_cast<uint8_t>(key++));
        const size_t n = f.size() + 1;
        h.push_back(static_cast<uint8_t>(n >> 8));
        h.push_back(static_cast<uint8_t>(n));
        h.insert(h.end(), f.begin(), f.end());
        h.push_back(0);
    }
    h.push_back('e');
    for (int s = 24; s >= 0; s -= 8)
        h.push_back(static_cast<uint8_t>(streamLength >> s));
    return h;
}

// A bitstream file: the header, then the stream.
inline std::vector<uint8_t> bitstreamFile(const std::vector<uint8_t>& stream)
{
    auto file = bitstreamHeader(static_cast<uint32_t>(stream.size()));
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

inline std::vector<uint8_t> withSyncAt(std::vector<uint8_t> stream, size_t at)
{
    const uint8_t sync[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0x99, 0x55, 0x66, 0x20, 0x00, 0x00, 0x00};
    for (size_t i = 0; i < sizeof sync; ++i)
        stream[at + i] = sync[i];
    return stream;
}

// A scratch folder removed with its files at the end of the test.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = ::testing::TempDir() + "firmwareXXXXXX";
        m_path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~ScratchFolder()
    {
        for (const auto& f : m_files)
            std::remove(f.c_str());
        for (auto it = m_folders.rbegin(); it != m_folders.rend(); ++it)
            rmdir(it->c_str());
        rmdir(m_path.c_str());
    }
    std::string folder(const std::string& name)
    {
        const std::string p = m_path + "/" + name;
        mkdir(p.c_str(), 0700);
        m_folders.push_back(p);
        return p;
    }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string p = m_path + "/" + name;
        std::FILE* f = std::fopen(p.c_str(), "wb");
        EXPECT_NE(f, nullptr) << p;
        if (f) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        m_files.push_back(p);
        return p;
    }
    std::string path(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
    std::vector<std::string> m_files;
    std::vector<std::string> m_folders;
};

} // namespace lmr::test
