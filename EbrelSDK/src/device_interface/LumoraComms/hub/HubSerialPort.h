#pragma once
// Assembles the bytes one hub port receives into lines ending in CR LF.
// The first CR LF on a port only synchronises it; every CR LF after that
// ends a line. A buffer that fills without a line is dropped and the port
// synchronises again.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace lmr {

struct AssembledLine {
    std::vector<uint8_t> bytes;   // including the CR LF
    uint64_t time = 0;            // 48-bit stamp of the line's first byte
};

class CHubSerialPort {
public:
    static constexpr size_t BufferSize = 1024;

    std::optional<AssembledLine> add(uint8_t byte, uint64_t timeStamp);

    bool synchronised() const { return m_synchronised; }
    size_t fill() const { return m_fill; }

private:
    std::array<uint8_t, BufferSize> m_buffer{};
    size_t m_fill = 0;
    bool m_synchronised = false;
    uint64_t m_lineTime = 0;
};

} // namespace lmr
