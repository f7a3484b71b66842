// The AHRS history: twenty minutes kept by age, its CSV text compared byte
// for byte with the fixtures, and a file written only under a ".csv" name,
// leaving any other file as it was.
#include "devices/positioning/model/AhrsHistory.h"

#include "application/files/CsvFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using positioning::AhrsHistory;

namespace {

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
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

TEST(AhrsHistory, TwentyMinutesAreKeptNewestFirst)
{
    AhrsHistory history;
    VQF::GpsDataRecord gps;
    const QTime start(10, 0, 0);
    history.add(start, sample(1, 0, 0, 0, 0, 9.80665f), gps);
    history.add(start.addSecs(600), sample(2, 0, 0, 0, 0, 9.80665f), gps);
    history.add(start.addMSecs(1200000), sample(3, 0, 0, 0, 0, 9.80665f), gps);
    EXPECT_EQ(history.samples().size(), 3u) << "twenty minutes exactly is kept";
    history.add(start.addMSecs(1200500), sample(4, 0, 0, 0, 0, 9.80665f), gps);
    ASSERT_EQ(history.samples().size(), 3u) << "20 min 0.5 s: the oldest goes";
    EXPECT_FLOAT_EQ(history.samples().front().raw.magX, 4.0f);
    EXPECT_FLOAT_EQ(history.samples().back().raw.magX, 2.0f);

    // Past midnight the earlier samples look a day ahead and end the history.
    AhrsHistory night;
    night.add(QTime(23, 59, 59), sample(1, 0, 0, 0, 0, 1), gps);
    night.add(QTime(0, 0, 1), sample(2, 0, 0, 0, 0, 1), gps);
    EXPECT_EQ(night.samples().size(), 1u);
}

TEST(AhrsHistory, TheCsvTextMatchesTheFixtures)
{
    AhrsHistory history;
    VQF::GpsDataRecord gps;
    gps.headingDeg = 123.4567;
    history.add(QTime(8, 15, 30), sample(0.1f, 0.2f, 0.2f, 0.5f, 0.5f, 9.7f), gps);
    gps.headingDeg = 45.0;
    history.add(QTime(8, 15, 31), sample(0.0f, 0.0f, 0.0f, 1.0f, -2.0f, 9.0f), gps);
    EXPECT_EQ(history.toCsv(false), fixture("ahrs_history.csv"));
    EXPECT_EQ(history.toCsv(true), fixture("ahrs_history_calibration.csv"));
    EXPECT_EQ(AhrsHistory().toCsv(true), "Time,MagX,MagY,MagZ,MagNorm\n");
}

TEST(AhrsHistory, OnlyACsvNameIsWrittenAndAnyOtherFileKeepsItsContents)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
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
        before.close();
        EXPECT_EQ(app::writeCsvFile(path, "Time,MagX\n"), c.written);
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), c.written ? QByteArray("Time,MagX\n") : QByteArray("earlier contents\n"));
    }
}

} // namespace
