#pragma once
// Puts a chunked node message back together: chunk numbers in bits 0-6 of
// the sequence byte, bit 7 on the last chunk, 255 to abort. The assembled
// length is counted in 32 bits and bounded by the largest message whose
// 16-bit length can state it, so nothing grows past that.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace navnet {

class ChunkAssembler {
public:
    static constexpr size_t LargestMessage = 0xFFFF;

    using MessageSink = std::function<void(const std::string& text)>;
    void setMessageSink(MessageSink sink) { m_onMessage = std::move(sink); }

    // One chunk of `size` bytes present; true when a message is complete.
    bool addChunk(const uint8_t* chunk, size_t size);
    // The assembled message, valid until the next chunk.
    const std::vector<uint8_t>& message() const { return m_buffer; }
    uint8_t expectedChunk() const { return m_expected; }

private:
    void reset();
    void say(const std::string& text) const;

    std::vector<uint8_t> m_buffer = std::vector<uint8_t>(15, 0);
    uint32_t m_assembled = 0;
    uint8_t m_expected = 0;
    MessageSink m_onMessage;
};

} // namespace navnet
