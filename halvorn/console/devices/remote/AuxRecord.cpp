/*
 * Gathers the payload bytes of an aux record by stepping through entries of a fixed size and
 * keeping one byte of each.
 */
#include "console/devices/remote/AuxRecord.h"

namespace console {

namespace {

void takeEntries(const uint8_t* data, uint32_t length, uint32_t from, uint32_t entrySize, uint32_t pick,
                 std::vector<uint8_t>& out)
{
    // A 28-byte format 1 record has entries at 12 and 20 and gives data[15] and data[23]; at 27
    // bytes the second entry is cut short and gives nothing.
    for (uint32_t at = from; at + entrySize <= length && out.size() < kAuxPayloadLimit; at += entrySize)
        out.push_back(data[at + pick]);
}

} // namespace

AuxPayload unpackAuxRecord(const uint8_t* data, uint32_t length)
{
    AuxPayload payload;
    if (!data || length < 2)
        return payload;
    if (data[1] == 1) {
        takeEntries(data, length, 12, 8, 3, payload.bytes);
    } else if (data[1] == 2 && length > 10) {
        payload.secondPort = data[0] != 'H';
        const uint8_t layout = data[8];
        if (layout & 0x01)
            takeEntries(data, length, 10, 8, 7, payload.bytes);
        else if (layout & 0x04)
            takeEntries(data, length, 10, 1, 0, payload.bytes);
        else
            takeEntries(data, length, 10, 2, 0, payload.bytes);
    }
    return payload;
}

} // namespace console
