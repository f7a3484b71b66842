#pragma once
// The decoding side of one processor: bytes (or a configuration, or a poll)
// in, decoded items out. It calls nobody; the registry hands the items to
// the owner's callback after the processor's lock is released.

#include "core/SentenceDecoder.h"

#include <cstdint>
#include <vector>

namespace echowright {

struct DecodeCounts {
    uint64_t items = 0;
    uint64_t refused = 0;   // malformed, unknown or overlong input units
};

class ProcessorCore {
public:
    virtual ~ProcessorCore() = default;

    virtual void process(const uint8_t* bytes, size_t length, uint32_t stringKind, std::vector<DecodedItem>& out) = 0;
    virtual void poll(std::vector<DecodedItem>&) {}
    // An Echowright status word.
    virtual uint32_t configure(uint32_t size, const void* record, std::vector<DecodedItem>& out);

    void setAddress(uint8_t address) { m_address = address; }
    uint8_t address() const { return m_address; }
    const DecodeCounts& counts() const { return m_counts; }

protected:
    DecodeCounts m_counts;

private:
    uint8_t m_address = 0;
};

} // namespace echowright
