// Host input of every kind through SendMessageToNode: records of
// [kind byte][count (16-bit)][bytes]; the count is what the host claims, and
// only the bytes present are handed over. The kind byte: bit 0 the kind (0
// packet, 1 raw data block); bit 6 set, a kind the library ignores instead
// (2 + the low six bits); bit 7 set, the record is handed in from inside
// the callback of the next delivery, which then checks that its own bytes
// did not change. Every result is the one a host relies on.
#include "FuzzHost.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

namespace {

struct Record {
    int32_t kind;
    std::vector<uint8_t> bytes;
};

std::deque<Record> g_nested;
int g_depth = 0;

// 0 only for nothing handed in and for a packet to the library whose
// length word is not its count; 1 for everything else.
int32_t expectedResult(const Record& r)
{
    if (r.bytes.empty())
        return 0;
    if (r.kind == 0 && r.bytes.size() > 5 && r.bytes[3] == 255)
        return (r.bytes[0] | (r.bytes[1] << 8)) == static_cast<int>(r.bytes.size()) ? 1 : 0;
    return 1;
}

void handIn(const Record& r)
{
    const int32_t result = navfuzz::library().sendMessageToNode(r.bytes.empty() ? nullptr : r.bytes.data(),
                                                                static_cast<int32_t>(r.bytes.size()), r.kind);
    if (result != expectedResult(r))
        std::abort();
}

void onDelivery(const uint8_t* data, int32_t length, int32_t kind)
{
    navfuzz::checkDelivery(data, length, kind);
    if (g_depth > 0 || g_nested.empty())
        return;
    const std::vector<uint8_t> before(data, data + length);
    const Record nested = std::move(g_nested.front());
    g_nested.pop_front();
    ++g_depth;
    handIn(nested);
    --g_depth;
    if (std::memcmp(before.data(), data, before.size()) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zephalnav::NavLibrary& lib = navfuzz::library();
    static const bool installed = (lib.setCallback(&onDelivery), true);
    (void)installed;
    g_nested.clear();
    std::size_t at = 0;
    while (at + 3 <= size) {
        const uint8_t kindByte = data[at];
        const std::size_t count = std::min<std::size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
        Record record{(kindByte & 0x40) ? 2 + (kindByte & 0x3F) : (kindByte & 1),
                      std::vector<uint8_t>(data + at + 3, data + at + 3 + count)};
        at += 3 + count;
        if (kindByte & 0x80)
            g_nested.push_back(std::move(record));
        else
            handIn(record);
    }
    // What no delivery took is handed in as it comes.
    while (!g_nested.empty()) {
        const Record r = std::move(g_nested.front());
        g_nested.pop_front();
        handIn(r);
    }
    return 0;
}
