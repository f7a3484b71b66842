// Raw-data series from a configured hub: records of [sequence][size
// (16-bit)][chunk bytes] become type 77 messages, so gaps, repeats,
// oversized totals and sample counts the recording does not hold all reach
// the reassembly and the recording's decoder.
#include "FuzzHost.h"

#include <algorithm>

namespace {
void configureHub()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    uint8_t version[11] = {6};
    navfuzz::sendHub(90, 1, 0x80, version, sizeof version);
    const std::vector<uint8_t> config(250, 0);
    navfuzz::sendHub(90, 6, 0x80, config.data(), config.size());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    navfuzz::library();
    configureHub();
    std::size_t at = 0;
    while (at + 3 <= size) {
        const uint8_t sequence = data[at];
        const std::size_t count = std::min<std::size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
        navfuzz::sendHub(90, 77, sequence, data + at + 3, count);
        at += 3 + count;
    }
    return 0;
}
