#pragma once
// Records what the library hands to the host's handler. The handler is a
// plain function, so the recorder is one process-wide object.

#include "LumoraComms/LmrTypes.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace lmr::test {

struct HandlerCall {
    int32_t type;
    int32_t length;
    std::vector<uint8_t> bytes;           // first bytes of a message (-1 length) or a record
    std::vector<std::string> texts;       // adapter list (type 38)
    std::vector<LmrComPortRecord> ports;  // COM port lists (types 33, 37)
};

class HandlerRecorder {
public:
    static HandlerRecorder& instance();
    static void handler(int32_t type, int32_t length, void* data);

    // Bytes copied from a message passed with length -1.
    void setMessageCopyLength(size_t bytes);
    void clear();
    std::vector<HandlerCall> calls() const;
    std::vector<HandlerCall> callsOfType(int32_t type) const;
    size_t count(int32_t type) const { return callsOfType(type).size(); }

private:
    mutable std::mutex m_mutex;
    size_t m_copyLength = 8;
    std::vector<HandlerCall> m_calls;
};

} // namespace lmr::test
