/*
 * Copies what each handler call carries, in order of arrival, so that tests can look at it after
 * the call has returned. The static handler chooses the form of the copy from the type and length,
 * then appends it to the shared list. One mutex guards the list and the copy length, and queries
 * return copies, so calls may go on arriving on other threads while a test reads.
 */
#include "HandlerRecorder.h"

#include <algorithm>

namespace lmr::test {

HandlerRecorder& HandlerRecorder::instance()
{
    static HandlerRecorder recorder;
    return recorder;
}

// Ping records with length -1 are copied whole; other messages as far as asked.
size_t pingRecordLength(int32_t type, const uint8_t* record, size_t otherwise)
{
    switch (type) {
    case handler::PingLine: case handler::ZoomPingLine:   // a joined line: its length word counts the samples
        // Bits 7 to 15 of the little-endian word at byte 14 count four-byte samples. Bytes 0x00,
        // 0x08 make 0x0800, which is 16 samples: 16 + 64 = 80 bytes.
        return 16 + static_cast<size_t>((record[14] | (record[15] << 8)) >> 7) * 4;
    case handler::PingHead: return 48;
    case handler::PingComplete: case handler::ZoomPingComplete: return 12;
    case handler::PingTail: case handler::ZoomPingTail: return 36;
    case handler::ZoomPingHead: return 56;
    default: return otherwise;
    }
}

void HandlerRecorder::handler(int32_t type, int32_t length, void* data)
{
    auto& self = instance();
    std::lock_guard<std::mutex> lock(self.m_mutex);
    HandlerCall call{type, length, {}, {}, {}};
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (type == handler::AdapterList) {
        // For the list types data points to a vector, not to raw bytes, so these types are tested
        // before length is looked at.
        call.texts = *static_cast<const std::vector<std::string>*>(data);
    } else if (type == handler::ComPortList || type == handler::ComPortInUse) {
        call.ports = *static_cast<const std::vector<LmrComPortRecord>*>(data);
    } else if (length == -1) {
        call.bytes.assign(bytes, bytes + pingRecordLength(type, bytes, self.m_copyLength));
    } else if (length > 0 && (type == handler::PingLine || type == handler::ZoomPingLine)) {
        call.bytes.assign(bytes, bytes + 16 + length);   // line header, then the samples
    } else if (length > 0) {
        // A length of zero leaves the bytes empty, but the call is still recorded.
        call.bytes.assign(bytes, bytes + length);
    }
    self.m_calls.push_back(std::move(call));
}

void HandlerRecorder::setMessageCopyLength(size_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_copyLength = bytes;
}

void HandlerRecorder::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
    // The copy length goes back to 8 as well, so a test sets a longer one after clearing.
    m_copyLength = 8;
}

std::vector<HandlerCall> HandlerRecorder::calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

std::vector<HandlerCall> HandlerRecorder::callsOfType(int32_t type) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<HandlerCall> result;
    std::copy_if(m_calls.begin(), m_calls.end(), std::back_inserter(result),
                 [type](const HandlerCall& call) { return call.type == type; });
    return result;
}

} // namespace lmr::test
