/*
 * Splits the bytes of a RIFF/WAVE file into chunks copied into the reader, with file and memory
 * input both going through loadBytes. A new name clears the old chunks first, so a file that
 * cannot be opened leaves an empty list under that name. Lookups return pointers into the list,
 * good only until the next load or clear.
 */
#include "WaveFileReader.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

namespace navlog {

namespace {

bool sameIdIgnoringCase(const char* a, const char* b)
{
    for (int i = 0; i < 4; ++i) {
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i]))
            return false;
    }
    return true;
}

uint32_t readU32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

} // namespace

void WaveFileReader::setFileName(const std::string& name)
{
    if (name == m_fileName)
        return;
    clearChunks();
    m_fileName = name;
    loadFile();
}

const WaveChunk* WaveFileReader::chunk(size_t index) const
{
    return index < m_chunks.size() ? &m_chunks[index] : nullptr;
}

const WaveChunk* WaveFileReader::findChunk(const std::string& id) const
{
    // The comparison reads four characters whatever the length, so a shorter id must not reach it.
    if (id.size() != 4)
        return nullptr;
    for (const auto& c : m_chunks) {
        if (sameIdIgnoringCase(c.id.data(), id.data()))
            return &c;
    }
    return nullptr;
}

void WaveFileReader::loadFile()
{
    std::ifstream in(m_fileName, std::ios::binary);
    if (!in)
        return;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    loadBytes(bytes.data(), bytes.size());
}

void WaveFileReader::loadBytes(const uint8_t* data, size_t size)
{
    clearChunks();
    if (size < 12 || !sameIdIgnoringCase(reinterpret_cast<const char*>(data), "RIFF") ||
        !sameIdIgnoringCase(reinterpret_cast<const char*>(data + 8), "WAVE"))
        return;
    size_t at = 12;
    // Chunks follow each other with no pad byte after an odd size.
    while (size - at >= 8) {
        const uint32_t chunkSize = readU32(data + at + 4);
        // Subtracting from the bytes left cannot wrap, as the loop condition guarantees 8. With 30
        // bytes and at = 12, a chunk may claim 10; claiming 11 ends the reading and keeps the
        // earlier chunks.
        if (chunkSize > size - at - 8)
            break;
        WaveChunk c;
        std::memcpy(c.id.data(), data + at, 4);
        c.size = chunkSize;
        c.data.assign(data + at + 8, data + at + 8 + chunkSize);
        m_chunks.push_back(std::move(c));
        at += 8 + size_t(chunkSize);
    }
}

} // namespace navlog
