// Host input of both kinds through SendMessageToNode: records of
// [kind][count (16-bit)][bytes]; the count is what the host claims, and
// only the bytes present are handed over.
#include "FuzzHost.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zephalnav::NavLibrary& lib = navfuzz::library();
    std::size_t at = 0;
    while (at + 3 <= size) {
        const uint8_t kind = data[at];
        const std::size_t count = std::min<std::size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
        const std::vector<uint8_t> bytes(data + at + 3, data + at + 3 + count);
        const int32_t result = lib.sendMessageToNode(bytes.empty() ? nullptr : bytes.data(),
                                                     static_cast<int32_t>(bytes.size()), kind & 1);
        if (result != 0 && result != 1)
            std::abort();
        at += 3 + count;
    }
    return 0;
}
