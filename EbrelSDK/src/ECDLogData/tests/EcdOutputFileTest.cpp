/*
 * Checks the .ecd writer by recording into a temporary folder and then looking at the raw bytes or
 * reading the files back. The writer sits in an inner scope in many tests, because its destructor
 * adds the closing tag and the file is complete only after that. Time comes from a clock function
 * passed in, which makes dated names and the report interval repeatable. Sensor records are held
 * until the next frame and travel with it, so the order of write calls decides which frame, and
 * which file, they end up in.
 */
#include "ECDLogData/EcdOutputFile.h"
#include "ECDLogData/EcdInputFile.h"
#include "ECDLogData/EcdInputFileList.h"

#include "ECDLogDataTypes/SensorRecords.h"
#include "ECDLogDataTypes/TgtImg.h"
#include "ExpectedBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using ecdtest::Bytes;

namespace {

// Owns a uniquely named folder and deletes it with everything inside. Declare it before the
// writers that use it, so that they close their files first.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "ecd-writer-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the pattern needs a writable buffer and
        // holds the real name afterwards.
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        // The error_code form reports failure without throwing, which a destructor must not do.
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Changes the time zone of the whole process for one scope.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        // Makes the C library take up the changed variable for its local time conversions.
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set, which is restored by unsetting it and not by storing an empty
    // value.
    std::optional<std::string> m_old;
};

// A file that cannot be opened yields an empty vector, so the comparison in the caller fails.
std::vector<uint8_t> fileBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Built here byte by byte, independently of the writer: eight bytes, then nine characters of two
// bytes each, 26 in total. The 0x09 is the number of characters, not of bytes.
std::vector<uint8_t> fileHeader()
{
    Bytes b;
    b.raw({0x0F, 0x0F, 0x0F, 0x0F, 0xFF, 0xFE, 0xFF, 0x09});
    for (char c : std::string("Main Data"))
        b.u16(uint16_t(c));
    return b.get();
}

double fixedTime = 1706745599.0; // 2024-01-31 23:59:59 UTC

// Keeps the pointer, not the value: a test moves time by changing its variable, which must outlive
// the writer.
ecd::EcdOutputFile::Clock clockAt(const double* seconds)
{
    return [seconds] { return *seconds; };
}

TEST(EcdOutputFile, EmptyFileIsHeaderAndClosingTag)
{
    TempFolder dir;
    const fs::path name = dir.path() / "empty.ecd";
    {
        ecd::EcdOutputFile writer(name.string(), {}, false, 100, clockAt(&fixedTime));
        EXPECT_EQ(writer.currentFileName(), name.string());
    }
    std::vector<uint8_t> expected = fileHeader();
    ASSERT_EQ(expected.size(), 26u);
    expected.push_back(0xDE);
    expected.push_back(0xDE);
    EXPECT_EQ(fileBytes(name), expected);
}

TEST(EcdOutputFile, FrameRecordsCarryTheirTagsAndSensorRecordsGoAheadOfTheNextFrame)
{
    TempFolder dir;
    const fs::path name = dir.path() / "frames.ecd";
    CTgtImg plain; // no image: a 146-byte ping record, a 50-byte extension, an 11-byte zoom record
    CTgtImg listed;
    listed.m_header.m_listEntries.resize(1);
    CSensorSOS sos;
    {
        // No statistics callback: sensor records must still be written after a frame.
        ecd::EcdOutputFile writer(name.string(), {}, false, 100, clockAt(&fixedTime));
        EXPECT_TRUE(writer.writeSensorRecord(sos)); // before the first frame: kept for it
        EXPECT_EQ(writer.heldSensorRecords(), 1u);
        EXPECT_TRUE(writer.writeSonarFrame(plain));
        EXPECT_EQ(writer.heldSensorRecords(), 0u);
        // Handed over after the first frame, so it must appear between the zoom record of that
        // frame and the list record of the next.
        EXPECT_TRUE(writer.writeSensorRecord(sos));
        EXPECT_TRUE(writer.writeSonarFrame(listed));
        EXPECT_TRUE(writer.writeSensorRecord(sos)); // no frame follows: not written
    }
    const std::vector<uint8_t> bytes = fileBytes(name);
    // payload leaves out the four bytes of type and tag in front and the two-byte end tag, hence
    // the 6 added in the checks.
    struct Expected {
        uint16_t type;
        uint16_t tag;
        size_t payload;
    };
    // sensor payload: kind byte, kind, port, empty string (4), device (2), time (8), speed (4)
    const Expected records[] = {{1, 0xEFEF, 1 + 20}, {3, 0xCFCF, 146}, {4, 0xBFBF, 50}, {5, 0xAFAF, 11},
                                {1, 0xEFEF, 1 + 20}, {2, 0xDFDF, 24},  {3, 0xCFCF, 146}, {4, 0xBFBF, 50},
                                {5, 0xAFAF, 11}};
    // Starts behind the header and moves from record to record. One wrong length would put the
    // following type check on the wrong bytes.
    size_t at = 26;
    ASSERT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 26), fileHeader());
    for (const Expected& r : records) {
        SCOPED_TRACE(r.type);
        ASSERT_LE(at + 6 + r.payload, bytes.size());
        EXPECT_EQ(bytes[at] | bytes[at + 1] << 8, r.type);
        EXPECT_EQ(bytes[at + 2] | bytes[at + 3] << 8, r.tag);
        at += 4 + r.payload;
        EXPECT_EQ(bytes[at], 0xDE);
        EXPECT_EQ(bytes[at + 1], 0xDE);
        at += 2;
    }
    // The sensor record: its kind, then its own stored form.
    const size_t sensorAt = 26 + (6 + 21) + (6 + 146) + (6 + 50) + (6 + 11) + 4;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(sensorAt), bytes.begin() + long(sensorAt) + 21),
              Bytes().u8(6).u8(6).u8(0).raw({0xFF, 0xFE, 0xFF, 0x00}).u16(0).f64(0.0).f32(1500.0f).get());
    EXPECT_EQ(bytes.size(), at + 2); // closing tag
    EXPECT_EQ(bytes[at], 0xDE);
}

// Gives an image whose stored size is close to ranges * beams, so that tests can choose how many
// frames fit into a file.
CTgtImg brightFrame(uint32_t ranges, uint32_t beams)
{
    CTgtImg f;
    f.setImageSize(ranges, beams);
    std::fill(f.m_pixels.begin(), f.m_pixels.end(), uint8_t(9)); // no runs: stored at full size
    f.m_header.setBearingCount(int16_t(beams));
    f.m_lastBeam = int32_t(beams);
    f.m_lastRange = int32_t(ranges);
    return f;
}

// The check uses the estimate for the coming frame. With one frame stored, 403 600 + 407 491 is
// about 811 000 and fits below 1 048 576; with two, 807 200 + 407 491 is about 1 214 700, so the
// third frame opens a new file.
TEST(EcdOutputFile, RollsOverBeforeTheFrameThatWouldPassTheLimit)
{
    TempFolder dir;
    const fs::path first = dir.path() / "roll.ecd";
    const CTgtImg frame = brightFrame(1000, 400); // estimate 407 491 bytes, stored about 403 600
    std::vector<std::string> opened;
    {
        ecd::EcdOutputFile writer(first.string(), [&](const ecd::SOutputFileInfo& info) {
            // A report with no frames written is the one sent on opening, so this collects one
            // name per file.
            if (info.framesWritten == 0)
                opened.push_back(info.fileName);
        }, false, 1, clockAt(&fixedTime));
        EXPECT_TRUE(writer.writeSonarFrame(frame));
        EXPECT_TRUE(writer.writeSonarFrame(frame));
        EXPECT_EQ(writer.currentFileName(), first.string());
        EXPECT_TRUE(writer.writeSonarFrame(frame));
        // The first file exists, so the next one takes the _2 suffix.
        EXPECT_EQ(writer.currentFileName(), (dir.path() / "roll_2.ecd").string());
    }
    EXPECT_EQ(opened, (std::vector<std::string>{first.string(), (dir.path() / "roll_2.ecd").string()}));
    const std::vector<uint8_t> a = fileBytes(first);
    const std::vector<uint8_t> b = fileBytes(dir.path() / "roll_2.ecd");
    EXPECT_LE(a.size(), 1048576u);
    EXPECT_GT(a.size(), 2 * 400000u);
    // The second file holds the third frame alone.
    EXPECT_GT(b.size(), 400000u);
    EXPECT_LT(b.size(), 420000u);
    // Last record's end tag, then the closing tag.
    EXPECT_EQ(std::vector<uint8_t>(a.end() - 4, a.end()), (std::vector<uint8_t>{0xDE, 0xDE, 0xDE, 0xDE}));
}

// A frame larger than the limit goes into the file open for it when that file
// holds no frame yet: rolling over would leave an empty file behind, which a
// replay refuses as holding no data.
TEST(EcdOutputFile, AFrameLargerThanTheLimitLeavesNoEmptyFile)
{
    TempFolder dir;
    const fs::path first = dir.path() / "big.ecd";
    const CTgtImg frame = brightFrame(2000, 600); // about 1.2 MB, more than the 1 MiB limit
    {
        ecd::EcdOutputFile writer(first.string(), {}, false, 1, clockAt(&fixedTime));
        EXPECT_TRUE(writer.writeSonarFrame(frame));
        EXPECT_EQ(writer.currentFileName(), first.string());
        // The file now holds a frame, so the limit applies and this frame moves on. It is too
        // large for big_2.ecd as well, but stays there because that file is still empty.
        EXPECT_TRUE(writer.writeSonarFrame(frame));
        EXPECT_EQ(writer.currentFileName(), (dir.path() / "big_2.ecd").string());
    }
    EXPECT_FALSE(fs::exists(dir.path() / "big_3.ecd"));
    for (const fs::path& p : {first, dir.path() / "big_2.ecd"}) {
        // The reader throws on a file without data, so an empty leftover would fail here too.
        ecd::EcdInputFile reader(p.string());
        reader.waitForIndex();
        EXPECT_EQ(reader.info().frameCount, 1u) << p;
    }
}

// Read back with the file list: every frame gets the sensor records handed
// over since the frame before it, across a rollover and before the first frame.
TEST(EcdOutputFile, SensorRecordsReachTheirFrameInTheFileItGoesTo)
{
    TempFolder dir;
    const fs::path first = dir.path() / "sensors.ecd";
    const fs::path second = dir.path() / "sensors_2.ecd";
    const CTgtImg frame = brightFrame(1000, 400); // two fit into 1 MiB, the third rolls over
    const auto sos = [](float speed) {
        CSensorSOS record;
        record.m_speedOfSound = speed;
        return record;
    };
    {
        ecd::EcdOutputFile writer(first.string(), [](const ecd::SOutputFileInfo&) {}, false, 1, clockAt(&fixedTime));
        EXPECT_TRUE(writer.writeSensorRecord(sos(1401.0f)));
        EXPECT_TRUE(writer.writeSensorRecord(sos(1402.0f)));
        EXPECT_TRUE(writer.writeSonarFrame(frame));
        EXPECT_TRUE(writer.writeSensorRecord(sos(1403.0f)));
        EXPECT_TRUE(writer.writeSonarFrame(frame));
        // Both are handed over while the first file is still open, yet must go to the second,
        // where their frame is written.
        EXPECT_TRUE(writer.writeSensorRecord(sos(1404.0f)));
        EXPECT_TRUE(writer.writeSensorRecord(sos(1405.0f)));
        EXPECT_TRUE(writer.writeSonarFrame(frame));
        EXPECT_EQ(writer.currentFileName(), second.string());
    }
    ecd::EcdInputFileList list({first.string(), second.string()}, {});
    list.waitUntilLoaded();
    // Positions count frames across the files: the first holds 0 and 1, so the second starts at 2.
    EXPECT_EQ(list.fileStartPosition(1), 2u);
    const std::vector<std::vector<float>> expected{{1401.0f, 1402.0f}, {1403.0f}, {1404.0f, 1405.0f}};
    for (uint32_t n = 0; n < expected.size(); ++n) {
        SCOPED_TRACE(n);
        std::vector<float> speeds;
        // Starting at a frame and stepping until null gives the records of that frame alone, in
        // the order they were written.
        for (auto record = list.firstSensorRecord(n); record; record = list.nextSensorRecord()) {
            const auto* speed = dynamic_cast<const CSensorSOS*>(record.get());
            ASSERT_NE(speed, nullptr);
            speeds.push_back(speed->m_speedOfSound);
        }
        EXPECT_EQ(speeds, expected[n]);
    }
}

TEST(EcdOutputFile, HeldSensorRecordsAreBoundedOldestFirst)
{
    TempFolder dir;
    const fs::path name = dir.path() / "held.ecd";
    ecd::EcdOutputFile writer(name.string(), {}, false, 100, clockAt(&fixedTime));
    CSensorSOS record;
    // Without any frame nothing is taken from the held records, so five more than the maximum are
    // offered. Calls beyond the bound still return true.
    for (size_t i = 0; i < ecd::EcdOutputFile::kMaxHeldSensorRecords + 5; ++i) {
        record.m_speedOfSound = static_cast<float>(i);
        EXPECT_TRUE(writer.writeSensorRecord(record));
    }
    EXPECT_EQ(writer.heldSensorRecords(), ecd::EcdOutputFile::kMaxHeldSensorRecords);
}

// 4096 MiB are 4 294 967 296 bytes, exactly one more than 32 bits can hold; kept in 32 bits the
// limit would be 0. Two frames are needed, because the first goes into an empty file whatever the
// limit.
TEST(EcdOutputFile, LargestLimitDoesNotWrapToZero)
{
    TempFolder dir;
    const fs::path name = dir.path() / "big.ecd";
    {
        ecd::EcdOutputFile writer(name.string(), {}, false, 4096, clockAt(&fixedTime));
        EXPECT_TRUE(writer.writeSonarFrame(CTgtImg()));
        EXPECT_TRUE(writer.writeSonarFrame(CTgtImg()));
        EXPECT_EQ(writer.currentFileName(), name.string());
    }
    EXPECT_FALSE(fs::exists(dir.path() / "big_2.ecd"));
}

TEST(EcdOutputFile, NamesFiles)
{
    // The dated names are built from local time, so the expected text holds only in a fixed zone.
    ScopedTimeZone utc("UTC");
    TempFolder dir;
    {
        std::ofstream(dir.path() / "x.ecd") << "x";
        std::ofstream(dir.path() / "x_2.ecd") << "x";
        // Both x.ecd and x_2.ecd are taken, so the search for a free name ends at _3.
        ecd::EcdOutputFile writer((dir.path() / "x.ecd").string(), {}, false, 100, clockAt(&fixedTime));
        EXPECT_EQ(writer.currentFileName(), (dir.path() / "x_3.ecd").string());
    }
    const fs::path folder = dir.path() / "rec";
    fs::create_directory(folder);
    // The date is joined to the folder name without a separator: recordings for rec go to
    // rec20240131 beside it, not inside it.
    const std::string dated = folder.string() + "20240131";
    {
        ecd::EcdOutputFile one(folder.string(), {}, true, 100, clockAt(&fixedTime));
        EXPECT_EQ(one.currentFileName(), dated + "/data_2024-01-31-235959.ecd");
        // A second recording in the same second does not truncate the first.
        ecd::EcdOutputFile two(folder.string(), {}, true, 100, clockAt(&fixedTime));
        EXPECT_EQ(two.currentFileName(), dated + "/data_2024-01-31-235959_2.ecd");
    }
    EXPECT_TRUE(fs::is_directory(dated));
}

// The folder is checked in the constructor, so the caller learns of it before any frame is
// offered.
TEST(EcdOutputFile, MissingFolderIsRefused)
{
    TempFolder dir;
    try {
        ecd::EcdOutputFile writer((dir.path() / "missing" / "a.ecd").string(), {}, false, 100, clockAt(&fixedTime));
        ADD_FAILURE() << "opened a file in a missing folder";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Path does not exist");
    }
}

// The folder goes away while a file is written in it: the rollover cannot open
// the next file, the frame is refused, and so is every later write; the file
// written so far is closed whole.
TEST(EcdOutputFile, AFailedRolloverRefusesEveryLaterWrite)
{
    TempFolder dir;
    const fs::path folder = dir.path() / "run";
    const fs::path moved = dir.path() / "moved";
    fs::create_directory(folder);
    const CTgtImg frame = brightFrame(1000, 400); // two fit into 1 MiB, the third rolls over
    {
        ecd::EcdOutputFile writer((folder / "r.ecd").string(), {}, false, 1, clockAt(&fixedTime));
        EXPECT_TRUE(writer.writeSonarFrame(frame));
        EXPECT_TRUE(writer.writeSonarFrame(frame));
        // An open file follows its folder when that is renamed, so the closing tag still reaches
        // r.ecd, while the path for the next file no longer exists.
        fs::rename(folder, moved);
        EXPECT_FALSE(writer.writeSonarFrame(frame));
        EXPECT_FALSE(writer.isOpen());
        EXPECT_EQ(writer.currentFileName(), "");
        // A small frame that would have fitted is refused as well: the writer does not try to open
        // a file again.
        EXPECT_FALSE(writer.writeSonarFrame(CTgtImg()));
        CSensorSOS record;
        EXPECT_FALSE(writer.writeSensorRecord(record));
    }
    EXPECT_FALSE(fs::exists(folder));
    ecd::EcdInputFile reader((moved / "r.ecd").string());
    reader.waitForIndex();
    EXPECT_EQ(reader.info().frameCount, 2u);
    // Not corrupt means that the closing tag was written although the rollover failed.
    EXPECT_FALSE(reader.corrupt());
}

TEST(EcdOutputFile, StatisticsAtMostOncePerSecond)
{
    TempFolder dir;
    double now = fixedTime + 0.25;
    std::vector<ecd::SOutputFileInfo> reports;
    const CTgtImg frame = brightFrame(100, 10);
    {
        ecd::EcdOutputFile writer((dir.path() / "s.ecd").string(),
                                  [&](const ecd::SOutputFileInfo& info) { reports.push_back(info); }, false, 100,
                                  clockAt(&now));
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].framesWritten, 0u);
        // No frame has been written, so there is no rate to divide by and a fixed figure is
        // reported.
        EXPECT_EQ(reports[0].remainingSeconds, 93600);
        EXPECT_GT(reports[0].freeBytes, 0u);
        EXPECT_TRUE(writer.writeSonarFrame(frame));
        now += 0.5;
        EXPECT_TRUE(writer.writeSonarFrame(frame));
        // Half a second after the opening report this frame is counted but not reported.
        EXPECT_EQ(reports.size(), 1u);
        now += 1.5; // two seconds after opening
        EXPECT_TRUE(writer.writeSonarFrame(frame));
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(reports[1].framesWritten, 3u);
        // Per frame: ping record 6 + 138 + 80 bearings + 4 + 4 + 1002 coded + 4,
        // extension 6 + 50, zoom 6 + 11.
        EXPECT_EQ(reports[1].bytesWritten, 26 + 3 * (1238 + 56 + 17));
        const double rate = double(reports[1].bytesWritten) / 2.0; // bytes since opening over two seconds
        // The rate is 3959 / 2 = 1979.5 bytes per second; with 1 979 500 000 bytes free that would
        // give 1 000 000 seconds.
        EXPECT_EQ(reports[1].remainingSeconds, int64_t(double(reports[1].freeBytes) / rate));
    }
}

// A file named without a folder is written in the working folder, and its
// statistics give that folder's free space.
TEST(EcdOutputFile, AFileNamedWithoutAFolderReportsItsFreeSpace)
{
    TempFolder dir;
    struct WorkingFolder {
        // The old folder is saved before the change, so the destructor can go back to it.
        explicit WorkingFolder(const fs::path& to) : before(fs::current_path()) { fs::current_path(to); }
        ~WorkingFolder() { fs::current_path(before); }
        fs::path before;
    };
    std::vector<ecd::SOutputFileInfo> reports;
    {
        // Declared before the writer and so destroyed after it: the relative name stays valid
        // until the file is closed, and the process has left the folder before it is deleted.
        WorkingFolder inDir(dir.path());
        ecd::EcdOutputFile writer("bare.ecd", [&](const ecd::SOutputFileInfo& info) { reports.push_back(info); },
                                  false, 100, clockAt(&fixedTime));
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].fileName, "bare.ecd");
    EXPECT_GT(reports[0].freeBytes, 0u);
    EXPECT_GT(reports[0].freePercent, 0.0);
    // Header and closing tag, 26 + 2 bytes, found under the full path, which shows where the bare
    // name was written.
    EXPECT_EQ(fileBytes(dir.path() / "bare.ecd").size(), 28u);
}

} // namespace
