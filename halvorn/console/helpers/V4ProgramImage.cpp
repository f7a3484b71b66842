#include "console/helpers/V4ProgramImage.h"

#include "logger/Log.h"

#include <algorithm>
#include <fstream>
#include <limits>

namespace console {

namespace {
uint32_t readLe32(const uint8_t* p)
{
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void writeLe32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}
} // namespace

V4ProgramImage::V4ProgramImage(const std::string& path, uint32_t kind) : m_kind(kind)
{
    load(path);
}

void V4ProgramImage::fail(std::string why)
{
    m_loaded = false;
    m_error = std::move(why);
    SYS_LOG(error) << "Firmware image not usable: " << m_error;
}

void V4ProgramImage::load(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        fail("cannot open " + path);
        return;
    }
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (size < 0) {
        fail("cannot size " + path);
        return;
    }
    m_imageLength = static_cast<uint32_t>(std::min<std::streamoff>(size, std::numeric_limits<uint32_t>::max()));
    m_blockCount = static_cast<uint16_t>(
        std::min<uint64_t>((uint64_t{m_imageLength} + BlockSize - 1) / BlockSize, std::numeric_limits<uint16_t>::max()));
    m_progress = 0;
    m_lengthCopy = m_imageLength;
    m_transferring = false;

    if (static_cast<uint64_t>(size) > BufferSize) {
        fail(path + " holds " + std::to_string(size) + " bytes, more than the " + std::to_string(BufferSize) +
             " an image may have");
        return;
    }
    file.read(reinterpret_cast<char*>(m_image.data()), static_cast<std::streamsize>(m_imageLength));
    m_loaded = file.gcount() == static_cast<std::streamsize>(m_imageLength);
    if (!m_loaded) {
        fail("short read of " + path);
        return;
    }

    switch (m_kind) {
    case 0:
        m_headerOffset = 0;
        m_header = V4ImageHeader{};
        m_header.word1 = m_imageLength;
        break;
    case 1:
        if (m_imageLength < HeaderSize) {
            fail("image of " + std::to_string(m_imageLength) + " bytes is shorter than its header");
            return;
        }
        m_headerOffset = m_imageLength - HeaderSize;
        readHeader();
        break;
    case 2:
        m_headerOffset = 5;
        readHeader();
        break;
    case 3: {
        m_headerOffset = 144;
        if (!readHeader())
            return;
        m_header.word1 = m_imageLength;
        m_header.flag = 0;
        writeHeader();
        uint32_t sum = 0;
        for (uint32_t i = 0; i < m_imageLength; ++i)
            sum += m_image[i];
        m_header.checksum = static_cast<uint16_t>(0x10000u - (sum & 0xFFFF));
        writeHeader();
        break;
    }
    default:
        m_headerOffset = 0;
        readHeader();
        break;
    }
}

bool V4ProgramImage::readHeader()
{
    if (uint64_t{m_headerOffset} + HeaderSize > m_imageLength) {
        fail("header at offset " + std::to_string(m_headerOffset) + " lies past the end of the " +
             std::to_string(m_imageLength) + "-byte image");
        return false;
    }
    const uint8_t* p = m_image.data() + m_headerOffset;
    m_header.word0 = readLe32(p);
    m_header.word1 = readLe32(p + 4);
    m_header.checksum = static_cast<uint16_t>(p[8] | (p[9] << 8));
    m_header.flag = p[10];
    return true;
}

void V4ProgramImage::writeHeader()
{
    uint8_t* p = m_image.data() + m_headerOffset;
    writeLe32(p, m_header.word0);
    writeLe32(p + 4, m_header.word1);
    p[8] = static_cast<uint8_t>(m_header.checksum & 0xFF);
    p[9] = static_cast<uint8_t>(m_header.checksum >> 8);
    p[10] = m_header.flag;
}

} // namespace console
