// Received bytes in chunks of any size through an NMEA or a V4 packet
// processor (first byte, bit 0), or a compass, altimeter or depth sensor
// processor (bits 2-3: 1, 2, 3), with configurations mixed in (bit 1).
// Every byte of every item is read, and item sizes must match their layouts.
// A configuration chunk the size of a pointer record is not configured:
// such a record carries an address, which only the calling program makes.

#include "vqf/SensorDataRecords.h"
#include "core/AltimeterProcessor.h"
#include "core/CompassProcessor.h"
#include "core/DepthSensorProcessor.h"
#include "core/NmeaProcessor.h"
#include "core/V4PacketProcessor.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

volatile uint32_t g_sum = 0;

void readAll(const std::vector<echowright::DecodedItem>& items)
{
    for (const auto& item : items) {
        if ((item.type == Processor::DecodedGpsRecord && item.bytes.size() != sizeof(VQF::GpsDataRecord)) ||
            (item.type == Processor::DecodedHeadingRecord && item.bytes.size() != sizeof(VQF::CompassDataRecord)))
            std::abort();
        if (item.type == Processor::DecodedText && (item.bytes.empty() || item.bytes.back() != 0))
            std::abort();
        if ((item.type == Processor::DecodedCompassRecord && item.bytes.size() != sizeof(VQF::CompassDataRecord)) ||
            (item.type == Processor::DecodedDepthRecord && item.bytes.size() != sizeof(VQF::DepthDataRecord)) ||
            (item.type == Processor::DecodedAltimeterRecord && item.bytes.size() != sizeof(VQF::AltimeterDataRecord)))
            std::abort();
        for (uint8_t byte : item.bytes)
            g_sum += byte;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    echowright::NmeaProcessor nmea;
    echowright::V4PacketProcessor packets;
    echowright::CompassProcessor compass;
    echowright::AltimeterProcessor altimeter;
    echowright::DepthSensorProcessor depth;
    echowright::ProcessorCore* const sensors[] = {nullptr, &compass, &altimeter, &depth};
    echowright::ProcessorCore* const sensor = sensors[(data[0] >> 2) & 3];
    echowright::ProcessorCore& core =
        sensor ? *sensor : (data[0] & 1) ? static_cast<echowright::ProcessorCore&>(packets) : nmea;
    size_t at = 1;
    while (at < size) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        ++at;
        // An exact-size copy, so that a read past the chunk is caught.
        std::vector<uint8_t> chunk(data + at, data + at + length);
        std::vector<echowright::DecodedItem> items;
        // Records that carry an address (commands, requests, the compass's
        // and altimeter's configurations, the cursor record) cannot come from
        // raw bytes, whichever processor takes them.
        const bool carriesAddress = chunk.size() == sizeof(echowright::PointerConfig);
        if ((data[0] & 2) && chunk.size() >= sizeof(echowright::ConfigHeader) && !carriesAddress)
            core.configure(static_cast<uint32_t>(chunk.size()), chunk.data(), items);
        else
            core.process(chunk.data(), chunk.size(), 0, items);
        readAll(items);
        at += length;
    }
    return 0;
}
