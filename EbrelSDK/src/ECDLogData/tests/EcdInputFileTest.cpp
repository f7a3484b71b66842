/*
 * Checks the .ecd reader against small files assembled byte by byte, so that it is held to the
 * layout and not to what the writer happens to produce. A typical test puts its bytes in a
 * temporary file, opens a reader on it, waits for the index and then compares frame counts, ping
 * times, durations and sensor records. The wait comes first because the count and the corrupt flag
 * are final only when indexing has ended. Damaged input shares one expectation: frames completed
 * before the damage stay readable.
 */
#include "ECDLogData/EcdInputFile.h"

#include "ECDLogDataTypes/SensorRecords.h"
#include "ECDLogDataTypes/TgtImg.h"
#include "EcdTestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace ecdtest;

namespace {

// Two header words, a four-byte name prefix and nine two-byte characters: 4 + 4 + 18 = 26.
constexpr size_t kHeader = 26;
// Each of the three records has four bytes of type and tag in front and a two-byte end tag behind:
// 152 + 18 + 17 = 187. The cuts below land in the right record only while this matches frame().
constexpr size_t kPlainFrame = (4 + 146 + 2) + (4 + 12 + 2) + (4 + 11 + 2);
constexpr size_t kSensor = 4 + 1 + 20 + 2;

// The sensor record stands between the first two frames and so belongs to frame 1. With closed
// false nothing marks the last frame as complete.
std::vector<uint8_t> threeFrames(bool closed = true)
{
    Bytes b = header();
    frame(b, 10.0);
    sosRecord(b, 1480.0f);
    frame(b, 10.5);
    frame(b, 11.25, true);
    if (closed)
        b.u16(0xDEDE);
    return b.get();
}

TEST(EcdInputFile, RefusesFilesWithoutData)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // A frame follows each faulty header to bring the file above 28 bytes; otherwise the no-data
    // check would answer first.
    Bytes wrongWords;
    wrongWords.u16(0x0F0F).u16(0x0F0E).raw({0xFF, 0xFE, 0xFF, 0x00});
    frame(wrongWords, 1.0);
    Bytes narrowName;
    // Both words are right here, so the reader gets as far as the name, which lacks the FF FE FF
    // mark.
    narrowName.u16(0x0F0F).u16(0x0F0F).u8(4).raw({'M', 'a', 'i', 'n'});
    frame(narrowName, 1.0);
    const std::vector<Case> cases = {
        {"empty", {}, "No data in the file."},
        {"header and closing tag only", Bytes(header()).u16(0xDEDE).get(), "No data in the file."},
        {"wrong header words", wrongWords.get(), "File header version is incorrect"},
        {"name not in the Unicode form", narrowName.get(), "Not unicode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.bytes);
        try {
            ecd::EcdInputFile reader(file.path());
            ADD_FAILURE() << "opened";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    try {
        ecd::EcdInputFile reader("/nonexistent-folder/none.ecd");
        ADD_FAILURE() << "opened a missing file";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "No data in the file.");
    }
}

TEST(EcdInputFile, IndexGroupsRecordsIntoFrames)
{
    TempFile file(threeFrames());
    ecd::EcdInputFile reader(file.path());
    reader.waitForIndex();
    EXPECT_FALSE(reader.corrupt());
    const ecd::EcdInputFile::Info info = reader.info();
    EXPECT_EQ(info.frameCount, 3u);
    EXPECT_EQ(info.progress, 100u);
    // Counts may repeat from one report to the next but must not fall, and the last report must
    // agree with info().
    const std::vector<ecd::EcdInputFile::Info> reports = reader.takeReports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().progress, 100u);
    EXPECT_EQ(reports.back().frameCount, 3u);
    for (size_t i = 1; i < reports.size(); ++i)
        EXPECT_LE(reports[i - 1].frameCount, reports[i].frameCount);

    CTgtImg f;
    uint32_t duration = 0;
    ASSERT_TRUE(reader.getFrame(0, f, duration)); // right after opening: a seek
    EXPECT_DOUBLE_EQ(f.m_header.m_pingTime, 10.0);
    EXPECT_TRUE(f.m_header.m_chirp);
    EXPECT_EQ(duration, 10000u); // from time 0: not a gap
    EXPECT_EQ(reader.firstSensorRecord(0), nullptr);

    ASSERT_TRUE(reader.getFrame(1, f, duration)); // sequential: through the sensor record
    EXPECT_DOUBLE_EQ(f.m_header.m_pingTime, 10.5);
    // Durations are milliseconds since the previous ping: (10.5 - 10.0) * 1000 = 500, then 750 for
    // frame 2.
    EXPECT_EQ(duration, 500u);
    auto sensor = reader.firstSensorRecord(1);
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->m_kind, 6);
    EXPECT_FLOAT_EQ(static_cast<CSensorSOS&>(*sensor).m_speedOfSound, 1480.0f);
    EXPECT_EQ(reader.nextSensorRecord(), nullptr);

    ASSERT_TRUE(reader.getFrame(2, f, duration));
    EXPECT_EQ(duration, 750u);
    ASSERT_EQ(f.m_header.m_listEntries.size(), 1u);
    // The entry was written as 7, 8, 9.5, 10, 11, 12, so its sixth value is 12.
    EXPECT_EQ(f.m_header.m_listEntries[0].value6, 12);

    ASSERT_TRUE(reader.getFrame(0, f, duration)); // a jump back
    EXPECT_DOUBLE_EQ(f.m_header.m_pingTime, 10.0);
    EXPECT_FALSE(reader.getFrame(5, f, duration));
    EXPECT_EQ(duration, 0u);
}

TEST(EcdInputFile, DamagedFilesKeepTheirCompleteFrames)
{
    Bytes badTag = header();
    frame(badTag, 1.0);
    pingRecord(badTag, 2.0, 0xDEDF);
    badTag.u16(0xDEDE);
    Bytes badHeader = header();
    frame(badHeader, 1.0);
    // Type 3 goes with tag 0xCFCF; paired with 0xBFBF the record is not recognised, so frame 0
    // before it stays open and the count is 0.
    badHeader.u16(3).u16(0xBFBF).zeros(20).u16(0xDEDE);
    Bytes hostileSensor = header();
    frame(hostileSensor, 1.0);
    // The count claims over four billion elements while eight bytes follow, so it must be checked
    // before anything is sized from it.
    hostileSensor.u16(1).u16(0xEFEF).u8(9).u8(9).u8(0).raw({0xFF, 0xFE, 0xFF, 0x00}).u16(0).f64(0).u32(0xFFFFFFFF);
    hostileSensor.zeros(8).u16(0xDEDE);
    const std::vector<uint8_t> full = threeFrames();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t frames;
    };
    // The first cut is at byte 126, in a ping record that ends at 178; the second is at 290, in
    // the ping record that starts at 240.
    const std::vector<Case> cases = {
        {"no closing tag: the open last frame is not indexed", threeFrames(false), 2},
        {"cut inside the first frame", std::vector<uint8_t>(full.begin(), full.begin() + long(kHeader + 100)), 0},
        {"cut inside the second frame",
         std::vector<uint8_t>(full.begin(), full.begin() + long(kHeader + kPlainFrame + kSensor + 50)), 1},
        {"bad end tag of a sonar record", badTag.get(), 1},
        {"tag of another type: the open frame cannot be closed", badHeader.get(), 0},
        {"sensor record with an impossible count", hostileSensor.get(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.bytes);
        ecd::EcdInputFile reader(file.path());
        reader.waitForIndex();
        EXPECT_TRUE(reader.corrupt());
        EXPECT_EQ(reader.info().frameCount, c.frames);
        EXPECT_EQ(reader.info().progress, 100u);
        for (uint32_t i = 0; i < c.frames; ++i) {
            CTgtImg f;
            uint32_t duration = 0;
            EXPECT_TRUE(reader.getFrame(i, f, duration)) << "frame " << i;
        }
    }
}

TEST(EcdInputFile, FrameDurationsStayWithin32Bits)
{
    Bytes b = header();
    frame(b, 5.0);
    frame(b, 4.0);     // earlier than its predecessor
    frame(b, 1.0e300); // far beyond any 32-bit millisecond count
    b.u16(0xDEDE);
    TempFile file(b.get());
    ecd::EcdInputFile reader(file.path());
    reader.waitForIndex();
    ASSERT_EQ(reader.info().frameCount, 3u);
    // A negative step gives 0 and an oversized one the largest value, since converting such a
    // double straight to uint32_t is undefined.
    const uint32_t expected[] = {5000, 0, UINT32_MAX};
    for (uint32_t i = 0; i < 3; ++i) {
        CTgtImg f;
        // Starts at 1 so that the expected 0 must have been stored by the reader.
        uint32_t duration = 1;
        ASSERT_TRUE(reader.getFrame(i, f, duration));
        EXPECT_EQ(duration, expected[i]) << "frame " << i;
    }
}

TEST(EcdInputFile, AFileCutShortWhileReplayedFailsItsLostFramesWithoutCrashing)
{
    // Larger than any window the reader keeps, so the lost frames must be read again.
    Bytes b = header();
    constexpr uint32_t kFrames = 8000;
    for (uint32_t i = 0; i < kFrames; ++i) {
        frame(b, 10.0 + i);
        // Written after the last frame but one, so it belongs to the last frame, which the cut
        // removes.
        if (i == kFrames - 2)
            sosRecord(b, 1490.0f);
    }
    b.u16(0xDEDE);
    TempFile file(b.get());
    ecd::EcdInputFile reader(file.path());
    reader.waitForIndex();
    ASSERT_FALSE(reader.corrupt());
    ASSERT_EQ(reader.info().frameCount, kFrames);

    // Leaves 26 + 3 * 187 + 10 = 597 bytes: frames 0 to 2 survive, while the index still lists all
    // 8000.
    fs::resize_file(file.path(), kHeader + 3 * kPlainFrame + 10);   // another program cuts the file
    CTgtImg f;
    uint32_t duration = 0;
    EXPECT_TRUE(reader.getFrame(1, f, duration));
    EXPECT_DOUBLE_EQ(f.m_header.m_pingTime, 11.0);
    EXPECT_FALSE(reader.getFrame(kFrames - 1, f, duration));
    EXPECT_FALSE(reader.getFrame(kFrames / 2, f, duration));
    // A lost sensor record throws, because a null result already means that the frame has none.
    EXPECT_THROW(reader.firstSensorRecord(kFrames - 1), std::runtime_error);
    fs::resize_file(file.path(), 0);
    EXPECT_FALSE(reader.getFrame(kFrames - 3, f, duration));
}

TEST(EcdInputFile, EveryTruncationIsHandled)
{
    const std::vector<uint8_t> full = threeFrames();
    for (size_t n = 0; n < full.size(); ++n) {
        SCOPED_TRACE(n);
        TempFile file(std::vector<uint8_t>(full.begin(), full.begin() + long(n)));
        // 26 header bytes and a closing tag make 28, which still counts as no data; one byte more
        // lets the reader open.
        if (n <= 28) {
            EXPECT_THROW(ecd::EcdInputFile reader(file.path()), std::runtime_error);
            continue;
        }
        ecd::EcdInputFile reader(file.path());
        reader.waitForIndex();
        EXPECT_TRUE(reader.corrupt());
        // The closing tag is incomplete at every length tried, so the third frame can never be
        // closed.
        EXPECT_LE(reader.info().frameCount, 2u);
    }
}

} // namespace
