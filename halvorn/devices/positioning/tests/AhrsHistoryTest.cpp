// The AHRS history: twenty minutes kept by age on a monotonic clock (midnight
// and a clock set back keep it), bounded by count, its CSV text compared byte
// for byte with the fixtures, and a file written only under a ".csv" name,
// leaving any other file as it was.
#include "devices/positioning/model/AhrsHistory.h"

#include "application/files/CsvFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using positioning::AhrsHistory;

namespace {

// The tests put a different magX in each sample and use it as a tag to tell which samples were
// kept.
VQF::AHRSRawDataRecord sample(float mx, float my, float mz, float gx, float gy, float gz)
{
    VQF::AHRSRawDataRecord r;
    r.magX = mx, r.magY = my, r.magZ = mz;
    r.grvX = gx, r.grvY = gy, r.grvZ = gz;
    return r;
}

QString fixture(const char* name)
{
    QFile file(QStringLiteral(POSITIONING_FIXTURES "/") + name);
    // EXPECT is used because ASSERT cannot be used in a function that returns a value. If the file
    // does not open, the text is empty and the caller's comparison fails as well.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

TEST(AhrsHistory, TwentyMinutesAreKeptNewestFirst)
{
    AhrsHistory history;
    std::int64_t clock = 5000;
    // The lambda holds the variable by reference, so adding to clock is enough to move the
    // history's time on. Starting at 5000 shows that ages are differences, not absolute readings.
    history.setMonotonicClock([&] { return clock; });
    VQF::GpsDataRecord gps;
    const QTime start(10, 0, 0);
    history.add(start, sample(1, 0, 0, 0, 0, 9.80665f), gps);
    clock += 600000;
    history.add(start.addSecs(600), sample(2, 0, 0, 0, 0, 9.80665f), gps);
    clock += 600000;
    // The clock reads 1205000 here, so the first sample is exactly 1200000 ms old, on the limit.
    history.add(start.addMSecs(1200000), sample(3, 0, 0, 0, 0, 9.80665f), gps);
    EXPECT_EQ(history.samples().size(), 3u) << "twenty minutes exactly is kept";
    // The first sample is now 1200500 ms old and must go, while the second, at 600500 ms, stays.
    clock += 500;
    history.add(start.addMSecs(1200500), sample(4, 0, 0, 0, 0, 9.80665f), gps);
    ASSERT_EQ(history.samples().size(), 3u) << "20 min 0.5 s: the oldest goes";
    EXPECT_FLOAT_EQ(history.samples().front().raw.magX, 4.0f);
    EXPECT_FLOAT_EQ(history.samples().back().raw.magX, 2.0f);
}

TEST(AhrsHistory, MidnightOrAClockSetBackKeepsTheSamples)
{
    struct Case {
        // In both cases the second time of day is earlier than the first, by almost a day or by an
        // hour, though only two seconds pass on the monotonic clock. Ages taken from the time of
        // day would come out wrong.
        QTime first, second;
    } cases[] = {{QTime(23, 59, 59), QTime(0, 0, 1)}, {QTime(12, 0, 0), QTime(11, 0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first.toString().toStdString());
        AhrsHistory history;
        std::int64_t clock = 0;
        history.setMonotonicClock([&] { return clock; });
        VQF::GpsDataRecord gps;
        history.add(c.first, sample(1, 0, 0, 0, 0, 1), gps);
        clock += 2000;
        history.add(c.second, sample(2, 0, 0, 0, 0, 1), gps);
        ASSERT_EQ(history.samples().size(), 2u);
        EXPECT_EQ(history.samples().back().time, c.first) << "the time of day is kept for the table";
        // Three line feeds: the header and one row for each of the two samples.
        EXPECT_EQ(history.toCsv(true).count('\n'), 3);
    }
}

TEST(AhrsHistory, BeyondTheCountTheOldestGoFirst)
{
    AhrsHistory history;
    std::int64_t clock = 0;
    history.setMonotonicClock([&] { return clock; });
    VQF::GpsDataRecord gps;
    for (std::size_t i = 0; i < AhrsHistory::kMaxEntries + 3; ++i) {
        // One millisecond per sample keeps the whole run far younger than twenty minutes, as long
        // as kMaxEntries stays well below 1200000. Otherwise age, not count, would remove samples.
        clock += 1;
        history.add(QTime(9, 0, 0), sample(static_cast<float>(i), 0, 0, 0, 0, 1), gps);
    }
    ASSERT_EQ(history.samples().size(), AhrsHistory::kMaxEntries);
    EXPECT_FLOAT_EQ(history.samples().back().raw.magX, 3.0f) << "samples 0 to 2 went";
    EXPECT_FLOAT_EQ(history.samples().front().raw.magX, static_cast<float>(AhrsHistory::kMaxEntries + 2));
}

TEST(AhrsHistory, TheCsvTextMatchesTheFixtures)
{
    AhrsHistory history;
    VQF::GpsDataRecord gps;
    gps.headingDeg = 123.4567;
    // The magnetic vector (0.1, 0.2, 0.2) has length 0.3, and the second sample's is zero, so the
    // fixtures cover an ordinary norm and the zero one.
    history.add(QTime(8, 15, 30), sample(0.1f, 0.2f, 0.2f, 0.5f, 0.5f, 9.7f), gps);
    gps.headingDeg = 45.0;
    history.add(QTime(8, 15, 31), sample(0.0f, 0.0f, 0.0f, 1.0f, -2.0f, 9.0f), gps);
    EXPECT_EQ(history.toCsv(false), fixture("ahrs_history.csv"));
    EXPECT_EQ(history.toCsv(true), fixture("ahrs_history_calibration.csv"));
    // A history without samples still gives its header line.
    EXPECT_EQ(AhrsHistory().toCsv(true), "Time,MagX,MagY,MagZ,MagNorm\n");
}

TEST(AhrsHistory, OnlyACsvNameIsWrittenAndAnyOtherFileKeepsItsContents)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The suffix check is case-sensitive, and a name with a second dot is refused even though it
    // ends in .csv.
    struct Case {
        const char* name;
        bool written;
    } cases[] = {{"export.csv", true}, {"export.txt", false}, {"export.CSV", false}, {"export.tar.csv", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(c.name);
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::WriteOnly));
        before.write("earlier contents\n");
        // Closing flushes the text to disk before writeCsvFile opens the same path.
        before.close();
        EXPECT_EQ(app::writeCsvFile(path, "Time,MagX\n"), c.written);
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        // An accepted name has its earlier contents replaced, not appended to.
        EXPECT_EQ(after.readAll(), c.written ? QByteArray("Time,MagX\n") : QByteArray("earlier contents\n"));
    }
}

} // namespace
