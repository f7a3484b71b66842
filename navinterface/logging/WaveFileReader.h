#pragma once
// The chunks of a RIFF/WAVE file, read back to back as the file lays them
// out, never beyond the file's own size.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace navlog {

struct WaveChunk {
    std::array<char, 4> id{};
    uint32_t size = 0;
    std::vector<uint8_t> data;
    std::string idText() const { return std::string(id.data(), id.size()); }
};

class WaveFileReader {
public:
    // Reloads only when the name differs (letter case counts).
    void setFileName(const std::string& name);
    const std::string& fileName() const { return m_fileName; }

    size_t chunkCount() const { return m_chunks.size(); }
    // Null when out of range.
    const WaveChunk* chunk(size_t index) const;
    // The first chunk of that identifier, letter case ignored.
    const WaveChunk* findChunk(const std::string& id) const;
    void clearChunks() { m_chunks.clear(); }

    // The same reading on bytes in memory (the file's whole content).
    void loadBytes(const uint8_t* data, size_t size);

private:
    void loadFile();

    std::string m_fileName;
    std::vector<WaveChunk> m_chunks;
};

} // namespace navlog
