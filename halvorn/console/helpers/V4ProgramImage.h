#pragma once
// A device firmware image file loaded whole into a fixed buffer, with the
// header whose place depends on the image kind.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace console {

// Eleven bytes in the image: two little-endian words, a 16-bit checksum and a flag.
struct V4ImageHeader {
    uint32_t word0 = 0;
    uint32_t word1 = 0;
    uint16_t checksum = 0;
    uint8_t flag = 0;
};

class V4ProgramImage {
public:
    static constexpr size_t BufferSize = 0xC000;
    static constexpr size_t BlockSize = 128;
    static constexpr size_t HeaderSize = 11;

    // Kind 0: no header in the image (word 1 is the length). Kind 1: header in
    // the last 11 bytes. Kind 2: header at offset 5. Kind 3: header at offset
    // 144, stamped with the length and a checksum that makes the image's byte
    // sum 0. Other kinds: header at offset 0.
    V4ProgramImage(const std::string& path, uint32_t kind);
    virtual ~V4ProgramImage() = default;

    // True when the whole file fit the buffer, was read and holds its header.
    bool loaded() const { return m_loaded; }
    // Why the image is not usable; empty when loaded.
    const std::string& error() const { return m_error; }

    const V4ImageHeader& header() const { return m_header; }
    uint32_t headerOffset() const { return m_headerOffset; }
    uint16_t blockCount() const { return m_blockCount; }
    uint32_t imageLength() const { return m_imageLength; }
    uint32_t kind() const { return m_kind; }
    // The file's bytes; only the first imageLength() are meaningful, and only when loaded.
    const uint8_t* data() const { return m_image.data(); }

    uint32_t progress() const { return m_progress; }
    void setProgress(uint32_t position) { m_progress = position; }

private:
    void load(const std::string& path);
    bool readHeader();
    void writeHeader();
    void fail(std::string why);

    V4ImageHeader m_header;
    uint32_t m_headerOffset = 0;
    uint16_t m_blockCount = 0;
    std::array<uint8_t, BufferSize> m_image{};
    uint32_t m_progress = 0;
    uint32_t m_lengthCopy = 0;
    uint32_t m_kind = 0;
    bool m_transferring = false;
    bool m_loaded = false;
    uint32_t m_imageLength = 0;
    std::string m_error;
};

} // namespace console
