// The bathymetric processor's input: a data reply handed to it whole (first
// byte bit 0 clear: the rest is the packet, of any length), or received
// bytes in chunks of any size on the sensor's line or the barometer's (bit 0
// set; bit 1 picks the barometer). With bit 2 also set, the four data
// outputs are routed (modes and formats from the first byte's high bits,
// unknown ones included) and a node change to 41 is pending. Every item must
// have its layout's size, every reading finite values, and every output
// line some bytes.

#include "core/BathymetricProcessor.h"

#include "Echowright/Echowright.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

volatile uint32_t g_sum = 0;

void check(const VQF::DuskfinBathyRec& r)
{
    for (double value : {r.depthM, r.altitudeM, r.salinityPpt, r.conductivityMsCm, r.temperatureC, r.localSosMs,
                         r.meanSosMs, r.densityGcm3, r.meanDensityGcm3, r.barometricPressureMbar})
        if (!std::isfinite(value))
            std::abort();
    if (r.profileProgressPsi < 0.0 || r.profileProgressPsi >= BathyProfile::kRows)
        std::abort();
}

void readAll(const std::vector<echowright::DecodedItem>& items)
{
    for (const auto& item : items) {
        if ((item.type == Processor::DecodedBathyRecord && item.bytes.size() != sizeof(VQF::DuskfinBathyRec)) ||
            (item.type == Processor::DecodedBarometerRecord &&
             item.bytes.size() != sizeof(VQF::BarometerDataRecord)))
            std::abort();
        if (item.type >= Processor::DecodedDataOutput1 && item.type < Processor::DecodedDataOutput1 + 4 &&
            item.bytes.empty())
            std::abort();
        if (item.type == Processor::DecodedNodeChange && item.bytes.size() != sizeof(uint16_t))
            std::abort();
        if (item.type == Processor::DecodedBathyRecord) {
            VQF::DuskfinBathyRec r;
            std::memcpy(&r, item.bytes.data(), sizeof r);
            check(r);
        }
        for (uint8_t byte : item.bytes)
            g_sum += byte;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    echowright::BathymetricProcessor processor([] { return 0u; });
    if ((data[0] & 1) == 0) {
        // An exact-size copy, so that a read past the reply is caught.
        std::vector<uint8_t> reply(data + 1, data + size);
        if (const auto reading = processor.takeDataReply(reply.data(), reply.size()))
            check(*reading);
        return 0;
    }
    const uint32_t kind = (data[0] & 2) ? echowright::BathymetricProcessor::kBarometerStringKind : 0;
    if (data[0] & 4) {
        echowright::BathyOutputRouting routing {};
        routing.size = sizeof(routing);
        for (uint32_t i = 0; i < 4; ++i) {
            routing.entries[i].enabled = 1;
            routing.entries[i].mode = ((data[0] >> 3) + i) % (echowright::kBathyOutputModes + 1);
            routing.entries[i].format = ((data[0] >> 5) * 3 + i) % (echowright::kBathyOutputFormats + 1);
        }
        const uint16_t newNode = 41;
        std::vector<echowright::DecodedItem> ignored;
        echowright::PointerConfig request {{sizeof(routing), echowright::BathyRequestRouting, 40}, &routing};
        processor.configure(sizeof(request), &request, ignored);
        request = {{sizeof(newNode), echowright::BathyRequestNodeChange, 40}, &newNode};
        processor.configure(sizeof(request), &request, ignored);
    }
    size_t at = 1;
    while (at < size) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        ++at;
        std::vector<uint8_t> chunk(data + at, data + at + length);
        std::vector<echowright::DecodedItem> items;
        processor.process(chunk.data(), chunk.size(), kind, items);
        readAll(items);
        at += length;
    }
    return 0;
}
