/*
 * Packs beam samples so that a run of zeros takes two bytes, a 0 and a count, and unpacks them
 * again. The byte 1 stands for a lone zero, so a sample of 1 comes back as 0, a loss that
 * runLengthRoundTrip reproduces without coding anything.
 */
#include "sonarsim/PingMessages.h"

namespace sonarsim {

// With beamCount 5, the bytes 0 3 7 1 give 0 0 0 7 0. Short input gives fewer than beamCount
// samples.
std::vector<uint8_t> runLengthDecode(const uint8_t* d, std::size_t size, std::size_t beamCount)
{
    std::vector<uint8_t> out;
    out.reserve(beamCount);
    std::size_t i = 0;
    while (i < size && out.size() < beamCount) {
        const uint8_t b = d[i];
        if (b == 0 && i + 1 < size && d[i + 1] != 0) {
            const std::size_t run = std::min<std::size_t>(d[i + 1], beamCount - out.size());
            out.insert(out.end(), run, 0);
            i += 2;
        } else if (b == 0 || b == 1) {
            out.push_back(0);
            ++i;
        } else {
            out.push_back(b);
            ++i;
        }
    }
    return out;
}

Bytes runLengthEncode(const std::vector<uint8_t>& samples)
{
    Bytes out;
    out.reserve(samples.size());
    std::size_t i = 0;
    while (i < samples.size()) {
        if (samples[i] > 1) {
            out.push_back(samples[i++]);
            continue;
        }
        std::size_t run = 0;
        while (i + run < samples.size() && samples[i + run] <= 1)
            ++run;
        i += run;
        // A count fits one byte, so 300 zeros become 0 255 0 45, and 256 become 0 255 1.
        while (run >= 2) {
            const std::size_t piece = std::min<std::size_t>(run, 255);
            // A leftover single zero after a split is coded as 1 below.
            out.push_back(0);
            out.push_back(static_cast<uint8_t>(piece));
            run -= piece;
        }
        if (run == 1)
            out.push_back(1);
    }
    return out;
}

std::vector<uint8_t> runLengthRoundTrip(const std::vector<uint8_t>& samples)
{
    std::vector<uint8_t> out(samples);
    for (auto& s : out)
        if (s == 1)
            s = 0;
    return out;
}

} // namespace sonarsim
