// Fuzz target: the bytes as an .ecd file, indexed and replayed the way a
// replay does: every frame in order with its sensor records, a jump back, and
// every frame mirrored as the imaging sonar's model does.

#include "ECDLogData/EcdInputFile.h"
#include "ECDLogDataTypes/SensorRecords.h"
#include "ECDLogDataTypes/TgtImg.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "fuzz/ScratchFile.h"

namespace {

using fuzzsupport::scratchFile;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::ofstream(scratchFile(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                           std::streamsize(size));
    try {
        ecd::EcdInputFile file(scratchFile());
        file.waitForIndex();
        const uint32_t frames = std::min<uint32_t>(file.info().frameCount, 64);
        CTgtImg frame;
        uint32_t durationMs = 0;
        for (uint32_t i = 0; i < frames; ++i) {
            try {
                for (auto record = file.firstSensorRecord(i); record; record = file.nextSensorRecord()) {
                }
            } catch (const std::exception&) {
                // a damaged sensor record ends the frame's records
            }
            if (file.getFrame(i, frame, durationMs))
                frame.flipRows();
        }
        if (frames > 1)
            file.getFrame(0, frame, durationMs);
    } catch (const std::runtime_error&) {
        // files without data or with a wrong header are refused
    }
    return 0;
}
