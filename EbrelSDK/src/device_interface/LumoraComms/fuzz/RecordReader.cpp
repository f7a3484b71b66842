/*
 * Picks a way to read each record by its type. Lists and beam columns are read through their C++
 * types, the rest as flat bytes whose count comes from the length or, at -1, from layoutBytes. All
 * reading goes through readBytes, which folds what it read into one volatile sink shared by every
 * call.
 */
#include "RecordReader.h"

#include "wire/ByteOrder.h"
#include "wire/WireLayout.h"

#include "LumoraComms/LmrTypes.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace lmr::fuzz {

namespace {

// Volatile, so that the compiler can't discard the sums and with them the reads.
volatile uint32_t g_sink;

void readBytes(const void* data, size_t bytes)
{
    const auto* p = static_cast<const uint8_t*>(data);
    uint32_t sum = 0;
    for (size_t i = 0; i < bytes; ++i)
        sum = sum * 31 + p[i];
    g_sink = g_sink + sum;
}

// Bytes of a record passed with length -1: what its layout holds.
size_t layoutBytes(int32_t type, const uint8_t* record)
{
    using namespace lmr::handler;
    switch (type) {
    case PingHead: return 48;
    case ZoomPingHead: return 56;
    case PingComplete:
    case ZoomPingComplete: return 12;
    case PingTail:
    case ZoomPingTail: return 36;
    case PingLine:
    case ZoomPingLine:   // the length word counts the samples in fours
        // The header is read first, as the length word lies in it. A word of 0x0C80 gives 25
        // fours, so 16 + 100 = 116 bytes.
        readBytes(record, 16);
        return 16 + static_cast<size_t>(readU16(record, 14) >> 7) * 4;
    case SonarStatus:
    case PlaceholderResolved: return wire::StatusMinimumLength;
    case Acknowledgment: return wire::AcknowledgmentLength;
    case FlashBlock: return wire::FlashBlockLength;
    case DeviceStatus: return wire::DeviceStatusMinimumLength;
    case SerialAcknowledgment: return wire::SerialAckMinimumLength;
    default: return wire::HeaderSize;
    }
}

} // namespace

void readWholeRecord(int32_t type, int32_t length, void* data)
{
    using namespace lmr::handler;
    if (!data)
        return;
    switch (type) {
    case AdapterList:
        for (const auto& name : *static_cast<const std::vector<std::string>*>(data))
            readBytes(name.data(), name.size());
        return;
    case ComPortList:
    case ComPortInUse:
        for (const auto& port : *static_cast<const std::vector<LmrComPortRecord>*>(data)) {
            readBytes(port.name.data(), port.name.size());
            readBytes(&port.portNumber, sizeof port.portNumber);
        }
        return;
    case BeamColumn:
    case ZoomBeamColumn: {
        const auto* column = static_cast<const LmrBeamColumnRecord*>(data);
        readBytes(column, sizeof *column);
        // The larger claim wins. A negative length counts as 0, since cast to size_t it would
        // become huge: with 200 samples and length -1, 200 bytes are read.
        const size_t claimed = std::max<size_t>(column->sampleCount, length > 0 ? static_cast<size_t>(length) : 0);
        readBytes(column->samples, claimed);
        return;
    }
    default: break;
    }
    const auto* record = static_cast<const uint8_t*>(data);
    // A length of 0, or one below -1, reads nothing.
    if (length == -1) {
        readBytes(record, layoutBytes(type, record));
    } else if (length > 0) {
        // Lines carry their 16-byte header before the samples they count.
        const bool line = type == PingLine || type == ZoomPingLine;
        readBytes(record, static_cast<size_t>(length) + (line ? 16 : 0));
    }
}

} // namespace lmr::fuzz
