// Bytes of a TCP stream into a connection's packet processor, in reads of
// sizes the input chooses, with the deferred node work run as the loop
// would. Every record handed on is read whole and its control fields
// decoded; none may be longer than its packet said or than the ring.

#include "net/ControlRecord.h"
#include "net/PacketProcessor.h"

#include <cstdlib>

namespace {
volatile uint32_t sink = 0;

void readRecord(const std::vector<uint8_t>& record)
{
    if (record.size() < 2 || record.size() > 0xFFFF || size_t(record[0] | (record[1] << 8)) != record.size())
        std::abort();
    for (uint8_t b : record)
        sink = sink + b;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    bool pending = false;
    navnet::PacketProcessor processor([](const uint8_t*, size_t) { return true; }, [&] { pending = true; });
    processor.setNodeHandler([](const std::vector<uint8_t>& r) { readRecord(r); });
    processor.setControlHandler([&](const std::vector<uint8_t>& r) {
        readRecord(r);
        if (auto fixed = navnet::decodeFixed(r))
            sink = sink + fixed->value + fixed->identity[15];
        if (auto text = navnet::decodeText(r))
            sink = sink + uint32_t(text->text.size());
        processor.sendControl(r);
    });
    // The first byte picks the read size; the rest is the stream.
    const size_t step = size_t(data[0]) * 97 + 1;
    size_t at = 1;
    while (at < size) {
        const size_t n = std::min(step, size - at);
        const size_t taken = processor.receive(data + at, n);
        if (processor.buffered() > navnet::RingCapacity)
            std::abort();
        at += taken;
        if (pending || taken == 0) {
            pending = false;
            processor.processNodePackets();
        }
    }
    processor.processNodePackets();
    return 0;
}
