#include "hub/HubSerialPort.h"

namespace lmr {

namespace {
constexpr uint8_t CR = 13;
constexpr uint8_t LF = 10;
} // namespace

std::optional<AssembledLine> CHubSerialPort::add(uint8_t byte, uint64_t timeStamp)
{
    if (m_fill == 0)
        m_lineTime = timeStamp;
    m_buffer[m_fill++] = byte;
    if (byte == LF && m_fill >= 2 && m_buffer[m_fill - 2] == CR) {
        if (m_synchronised) {
            AssembledLine line{{m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_fill)}, m_lineTime};
            m_fill = 0;
            return line;
        }
        m_synchronised = true;
    }
    if (m_fill == BufferSize) {
        m_fill = 0;
        m_synchronised = false;
    }
    return std::nullopt;
}

} // namespace lmr
