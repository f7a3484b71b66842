/*
 * Lets a test drive the exported C functions and look afterwards at what came back. The callback
 * stores a copy of each item under a mutex, so items may arrive on another thread while the test
 * reads. It captures the collector by address, so the collector must be declared before the
 * processor that uses it and thereby outlive it.
 */
#pragma once
// Processors created and fed through the library's exported functions, and a
// callback that keeps a copy of every decoded item.

#include "NmeaTestLines.h"

#include "Echowright/Echowright.h"

#include <mutex>
#include <string>
#include <vector>

namespace echowrighttest {

struct Seen {
    uint32_t source;
    uint32_t type;
    std::vector<uint8_t> data;
};

class Collector {
public:
    ProcessorCallback callback()
    {
        return [this](uint32_t source, Processor::EProcessorDecodedType type, const uint8_t* data, uint32_t length) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_seen.push_back({source, type, std::vector<uint8_t>(data, data + length)});
        };
    }
    std::vector<Seen> seen()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.clear();
    }

private:
    std::mutex m_mutex;
    std::vector<Seen> m_seen;
};

// Destroys the processor whatever way the test ends.
class ScopedProcessor {
public:
    ScopedProcessor(uint32_t type, ProcessorCallback callback) : m_status(CreateProcessor(type, &m_handle, callback)) {}
    ~ScopedProcessor()
    {
        if (m_handle)
            DestroyProcessor(m_handle);
    }
    ScopedProcessor(const ScopedProcessor&) = delete;
    ScopedProcessor& operator=(const ScopedProcessor&) = delete;
    uint32_t status() const { return m_status; }
    ProcessorHandle handle() const { return m_handle; }

private:
    // Must stay declared before m_status: members are initialised in this order, and the
    // initialiser of m_status has CreateProcessor write the handle here. The other way round, this
    // zero would overwrite it.
    ProcessorHandle m_handle = 0;
    uint32_t m_status;
};

inline uint32_t feed(ProcessorHandle handle, const std::string& text, uint32_t kind)
{
    const auto bytes = bytesOf(text);
    return ProcessString(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), kind);
}

} // namespace echowrighttest
