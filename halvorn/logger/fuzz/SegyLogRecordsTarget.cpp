// Any bytes as a log set's configuration and a run of log records given to
// the SEG-Y export's readers. The input is: a 16-bit little-endian length
// and that much configuration text, then records of a flags byte (bit 0: a
// device reply, else a position record), the node, the data kind, a 16-bit
// little-endian length and the record's bytes. Each record's bytes are
// copied into a buffer of exactly their size, so that a read past them is
// caught. A scan taken must hold every sample it counts.

#include "logger/segy/SegyLogRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::size_t at = 0;
    const auto take16 = [&]() -> std::size_t {
        if (at + 2 > size)
            return 0;
        const std::size_t v = data[at] | (data[at + 1] << 8);
        at += 2;
        return v;
    };
    const std::size_t claimedXml = take16();
    const std::size_t xmlLength = std::min(claimedXml, size - at);
    std::istringstream xml(std::string(reinterpret_cast<const char*>(data + at), xmlLength));
    at += xmlLength;
    const segy::ProfilerSettings settings = segy::readProfilerSettings(xml);
    segy::LogRecordScanner scanner(settings);
    std::size_t records = 0;
    while (at + 5 <= size) {
        const std::uint8_t flags = data[at];
        const std::uint8_t node = data[at + 1];
        const std::uint8_t kind = data[at + 2];
        at += 3;
        const std::size_t claimed = take16();
        const std::size_t length = std::min(claimed, size - at);
        const std::vector<std::uint8_t> bytes(data + at, data + at + length);
        at += length;
        const auto scan = scanner.take((flags & 1) != 0, node, kind, bytes.data(), bytes.size());
        ++records;
        if (scan) {
            // Every level the scan counts stands inside the record's bytes.
            const std::size_t firstLevel = static_cast<std::size_t>(scan->levels - bytes.data());
            const std::size_t end = scan->count == 0 ? firstLevel : firstLevel + (scan->count - 1) * scan->step + 1;
            if (scan->count > scanner.result().mostSamples || scan->rangeMetres < 0.0 || scan->levels < bytes.data() ||
                end > bytes.size())
                std::abort();
        }
    }
    const segy::Scanned& result = scanner.result();
    if (result.traces + result.shortScans > records)
        std::abort();
    if (!std::isfinite(result.maxBinsPerMetre))
        std::abort();
    return 0;
}
