// Node messages of a local sonar and of a remote display into the ghost's
// reassembly and scan lines: the input is a run of messages, each a 16-bit
// size and that many bytes. Sizes, bin counts and ranges are the input's
// own; nothing is read past a message and nothing grows past the limits.

#include "net/ChunkAssembler.h"
#include "net/GhostScanLines.h"

#include "parsers/SonarProcessor.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    navnet::ChunkAssembler assembler;
    zephalnav::SonarProcessor sonar;
    navnet::GhostScanLines lines(3);
    size_t at = 0;
    while (size - at >= 2) {
        const size_t n = std::min<size_t>(size_t(data[at] | (data[at + 1] << 8)), size - at - 2);
        const std::vector<uint8_t> msg(data + at + 2, data + at + 2 + n);
        at += 2 + n;
        if (msg.size() < 15)
            continue;
        switch (msg[12]) {
        case 19:
            if (auto settings = navnet::GhostSettings::fromMessage(msg.data(), msg.size()))
                (msg[14] & 1) ? lines.setDisplay(*settings) : lines.setHead(*settings);
            break;
        case 25:
            if (const auto* line = lines.build()) {
                if (line->size() > 0xFFFF || (size_t((*line)[0] | ((*line)[1] << 8)) != line->size()))
                    std::abort();
            }
            break;
        default:
            if (assembler.addChunk(msg.data(), msg.size())) {
                std::vector<uint8_t> copy = assembler.message();
                if (copy.size() > navnet::ChunkAssembler::LargestMessage)
                    std::abort();
                if (sonar.decode(copy.data(), copy.size()))
                    lines.push(copy.data(), copy.size());
            }
        }
        if (lines.queued() > navnet::GhostQueueLimit)
            std::abort();
    }
    while (lines.build()) {
    }
    return 0;
}
