// Received bytes in chunks of any size through the second-generation
// altimeter's processor. The first byte picks commands to mix in: each chunk
// whose length byte has its top bit set is preceded by one command of the
// node (end range, detection, a firmware cancel or a plain command; never a
// firmware image, which names a file) built from the chunk's first
// bytes. Every byte of every item is read, records must have their layout's
// size, a scan never claims more bytes than a record holds, and text items
// end in their terminator.

#include "core/AltimeterMk2Processor.h"
#include "vqf/SensorDataRecords.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

volatile uint32_t g_sum = 0;

void readAll(const std::vector<echowright::DecodedItem>& items)
{
    for (const auto& item : items) {
        if (item.type == Processor::DecodedAltimeterMk2Record) {
            if (item.bytes.size() != sizeof(VQF::AltimeterDataRecordMk2))
                std::abort();
            VQF::AltimeterDataRecordMk2 record;
            std::memcpy(&record, item.bytes.data(), sizeof record);
            if (record.scanLength > VQF::AltimeterScanCapacity || record.endMm < record.startMm)
                std::abort();
        }
        if (item.type == Processor::DecodedAltimeterConfig && item.bytes.size() != sizeof(Processor::AltimeterConfig))
            std::abort();
        if (item.type == Processor::DecodedFirmwareStatus) {
            echowright::FirmwareStatusItem status;
            if (item.bytes.size() != sizeof status)
                std::abort();
            std::memcpy(&status, item.bytes.data(), sizeof status);
            if (status.percent > 100 || !std::memchr(status.text, 0, sizeof status.text))
                std::abort();
        }
        if (item.type == Processor::DecodedText && (item.bytes.empty() || item.bytes.back() != 0))
            std::abort();
        for (uint8_t byte : item.bytes)
            g_sum += byte;
    }
}

void command(echowright::AltimeterMk2Processor& core, const std::vector<uint8_t>& chunk,
             std::vector<echowright::DecodedItem>& items)
{
    static const uint8_t kinds[] = {6, 8, 16, 17, 19, 56, 58, 60, 61};
    if (chunk.size() < 5)
        return;
    echowright::PointerConfig block;
    block.header.kind = kinds[chunk[0] % sizeof kinds];
    block.header.node = 1;
    block.header.size = static_cast<uint16_t>(chunk[1] % 6);
    // The data the block points to are the chunk's own bytes after its head.
    block.pointer = block.header.size ? chunk.data() + 1 : nullptr;
    if (block.header.size > chunk.size() - 1)
        return;
    core.configure(sizeof block, &block, items);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    echowright::AltimeterMk2Processor core;
    const bool commands = data[0] & 1;
    size_t at = 1;
    while (at < size) {
        const bool withCommand = commands && (data[at] & 0x80);
        const size_t length = std::min<size_t>(data[at] & 0x7F ? data[at] & 0x7F : 0x80, size - at - 1);
        ++at;
        // An exact-size copy, so that a read past the chunk is caught.
        std::vector<uint8_t> chunk(data + at, data + at + length);
        std::vector<echowright::DecodedItem> items;
        if (withCommand)
            command(core, chunk, items);
        core.process(chunk.data(), chunk.size(), 0, items);
        readAll(items);
        at += length;
    }
    return 0;
}
