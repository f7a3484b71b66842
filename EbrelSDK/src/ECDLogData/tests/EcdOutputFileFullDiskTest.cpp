// The .ecd writer on a disk that fills up: a run of refused frames is logged
// once, the first frame written after it says so once, and a later run is
// logged again.
#include "ECDLogData/EcdOutputFile.h"

#include "ECDLogDataTypes/TgtImg.h"
#include "logger/Log.h"
#include "logger/Logger.h"
#include "support/ScopedEnv.h"
#include "support/SmallFilesystem.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// With 200 ranges and 100 beams this gives 20 000 pixels. beams must fit into int16_t for the
// bearing count.
CTgtImg brightFrame(uint32_t ranges, uint32_t beams)
{
    CTgtImg f;
    f.setImageSize(ranges, beams);
    std::fill(f.m_pixels.begin(), f.m_pixels.end(), uint8_t(9));   // no runs: stored at full size
    f.m_header.setBearingCount(int16_t(beams));
    f.m_lastBeam = int32_t(beams);
    f.m_lastRange = int32_t(ranges);
    return f;
}

// Fills the filesystem until a write is refused.
void fill(const fs::path& file)
{
    std::ofstream out(file, std::ios::binary);
    const std::string block(64 * 1024, 'x');
    // Flushing each block makes a refused write show in the stream state at once, which ends the
    // loop. The cap of 1024 blocks stops it at 64 MiB if the disk never fills.
    for (int i = 0; i < 1024 && out; ++i)
        out.write(block.data(), std::streamsize(block.size())).flush();
}

// Counts matching lines, not occurrences: a line holding the part twice adds one.
size_t linesWith(const std::string& text, const std::string& part)
{
    size_t count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        count += line.find(part) != std::string::npos;
    return count;
}

TEST(EcdWriterOnAFullDisk, ARunOfRefusedFramesIsLoggedOnceAndTheResumeOnce)
{
    testsupport::TempDir scratch;
    const fs::path small = fs::path(scratch.path()) / "small";
    testsupport::SmallFilesystem filesystem(small.string(), "2m");
    auto log = boost::make_shared<std::ostringstream>();
    // Must be attached before the writer exists, so that its messages end up in the stream the
    // checks read.
    logger::addDebuggerSink(logger::channelName(logger::Channel::System), logger::severity_level::debug, log);

    const fs::path name = small / "pings.ecd";
    const CTgtImg frame = brightFrame(200, 100);   // about 20 kB stored
    double now = 1706745599.0;
    // Declared after the filesystem and therefore destroyed before it, so the file is closed while
    // its disk is still there.
    ecd::EcdOutputFile writer(name.string(), {}, false, 100, [&now] { return now; });
    ASSERT_TRUE(writer.writeSonarFrame(frame));
    const std::string failed = "Failed to log data in " + name.string();
    const std::string again = "Logging data again in " + name.string();

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const fs::path filler = small / ("filler" + std::to_string(run));
        fill(filler);
        int refused = 0;
        // Some frames may still fit into the space left by the last refused block. 200 tries at 20
        // kB are about 4 MB, more than the 2 MB disk can take.
        for (int i = 0; i < 200 && refused < 6; ++i)
            refused += writer.writeSonarFrame(frame) ? 0 : 1;
        ASSERT_EQ(refused, 6) << "the full disk took every frame";
        EXPECT_EQ(linesWith(log->str(), failed), size_t(run)) << log->str();
        // The resume message lags by one here: none in run 1, one in run 2.
        EXPECT_EQ(linesWith(log->str(), again), size_t(run - 1)) << log->str();

        // Removing the filler frees the space; three frames then show that the resume is not
        // logged per frame.
        fs::remove(filler);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(writer.writeSonarFrame(frame)) << "frame " << i << " after room was made";
        EXPECT_EQ(linesWith(log->str(), failed), size_t(run)) << log->str();
        EXPECT_EQ(linesWith(log->str(), again), size_t(run)) << log->str();
    }
}

} // namespace
