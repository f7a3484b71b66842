// The vessel edits' numbers: strict reading, unit conversion, rounding and
// ranges; and the custom icon's place in the program's Charts folder.
#include "devices/gps/panel/GpsIconStore.h"
#include "devices/gps/panel/GpsPanelNumbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using gpspanel::VesselField;

TEST(GpsPanelNumbers, OnlyPlainDecimalNumbersAreRead)
{
    struct Case {
        const char* text;
        bool accepted;
        double value;
    };
    const Case cases[] = {
        {"12", true, 12},     {"-3", true, -3},   {"0.5", true, 0.5}, {".5", true, 0.5}, {"5.", true, 5},
        {"1.2.3", false, 0},  {"-", false, 0},    {"", false, 0},     {"1e3", false, 0}, {"--1", false, 0},
        {"1-2", false, 0},    {" 1", false, 0},   {".", false, 0},    {"0x10", false, 0}, {"1,5", false, 0},
        {"12345678901234567890123456789012345", false, 0},
    };
    for (const Case& c : cases) {
        // No row expects -99, so a parser that reports success without writing the value fails the
        // check below. What a refused text leaves in the value is not checked.
        double value = -99;
        EXPECT_EQ(gpspanel::parseStrictNumber(c.text, value), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

TEST(GpsPanelNumbers, EachFieldConvertsRoundsAndHoldsItsRange)
{
    // Units 0 are metres and 1 feet, while length and beam are stored in tenths of a metre. "2.57"
    // becomes 25.7 and is cut to 25, and 10 ft becomes 30.48 and is cut to 30, but the bow angle
    // 44.5 rounds up to 45. Antenna offsets stay in metres with their fraction: 2000 ft is 609.6
    // m, held at 500, which reads 1640.41 in feet.
    struct Case {
        VesselField field;
        int units;
        const char* typed;
        bool accepted;
        double stored;
        bool atBound;
        const char* shownWhenBound;
    };
    const Case cases[] = {
        {VesselField::Length, 0, "0.5", true, 10, true, "1"},
        {VesselField::Length, 0, "200", true, 1500, true, "150"},
        {VesselField::Length, 0, "2.57", true, 25, false, ""},
        {VesselField::Length, 0, "-3", true, 10, true, "1"},
        {VesselField::Beam, 0, "60", true, 500, true, "50"},
        {VesselField::Beam, 0, "-3", true, 10, true, "1"},
        {VesselField::Length, 1, "10", true, 30, false, ""},   // 10 ft is 3.048 m
        {VesselField::BowAngle, 0, "44.5", true, 45, false, ""},
        {VesselField::BowAngle, 0, "5", true, 10, true, "10"},
        {VesselField::BowAngle, 0, "175", true, 170, true, "170"},
        {VesselField::BowAngle, 0, "1e3", false, 0, false, ""},
        {VesselField::AntennaX, 0, "600", true, 500, true, "500"},
        {VesselField::AntennaX, 1, "2000", true, 500, true, "1640.41"},
        {VesselField::AntennaY, 0, "-2.25", true, -2.25, false, ""},
        {VesselField::AntennaY, 0, "1.2.3", false, 0, false, ""},
        {VesselField::AntennaY, 0, "-", false, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const gpspanel::VesselEntry entry = gpspanel::readVesselEntry(c.field, c.typed, c.units);
        // A mismatch here ends the whole test, so the rows after it do not run; the trace above
        // names the text that failed.
        ASSERT_EQ(entry.accepted, c.accepted);
        if (!c.accepted)
            continue;
        EXPECT_DOUBLE_EQ(entry.stored, c.stored);
        EXPECT_EQ(entry.atBound, c.atBound);
        if (c.atBound) {
            EXPECT_EQ(gpspanel::vesselText(c.field, entry.stored, c.units), c.shownWhenBound);
        }
    }
    // 20 tenths are 2 m, or 6.56166 ft to six significant digits. A whole number of metres is
    // shown without a decimal point.
    EXPECT_EQ(gpspanel::vesselText(VesselField::Length, 20, 1), "6.56166");
    EXPECT_EQ(gpspanel::vesselText(VesselField::Length, 30, 0), "3");
}

// GoogleTest builds a new fixture for each test, so both folders start empty and no Charts folder
// exists until a test causes one.
class GpsIconStore : public ::testing::Test {
protected:
    QString write(const QString& path)
    {
        // Opening a file for writing does not create its parent folders.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A fatal ASSERT cannot be used here because the function returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png bytes");
        return path;
    }
    QTemporaryDir data;
    QTemporaryDir elsewhere;
    QString location() const { return data.path() + QLatin1Char('/'); }
};

TEST_F(GpsIconStore, ACopyTakesTheFirstFreeNameInTheChartsFolder)
{
    const QString chosen = write(elsewhere.path() + "/flag.png");
    const QString charts = data.path() + "/Charts/";
    // The free name is taken as it is; after that the number starts at 0, so three copies of one
    // file give flag, flag_0 and flag_1.
    gpspanel::IconCopy copy = gpspanel::storeCustomIcon(chosen, location());
    EXPECT_EQ(copy.path, charts + "flag.png");
    copy = gpspanel::storeCustomIcon(chosen, location());
    EXPECT_EQ(copy.path, charts + "flag_0.png");
    copy = gpspanel::storeCustomIcon(chosen, location());
    EXPECT_EQ(copy.path, charts + "flag_1.png");
    EXPECT_TRUE(QFileInfo::exists(charts + "flag_1.png"));

    // Picked from the folder itself: used where it lies, nothing copied.
    const int files = QDir(charts).entryList(QDir::Files).size();
    copy = gpspanel::storeCustomIcon(charts + "flag_0.png", location());
    EXPECT_EQ(copy.path, charts + "flag_0.png");
    EXPECT_EQ(QDir(charts).entryList(QDir::Files).size(), files);

    // A multi-part suffix stays whole.
    copy = gpspanel::storeCustomIcon(write(elsewhere.path() + "/buoy.big.png"), location());
    // The first copy took buoy.big.png, so this one needs a number, which goes before the first
    // dot and not before the last.
    copy = gpspanel::storeCustomIcon(elsewhere.path() + "/buoy.big.png", location());
    EXPECT_EQ(copy.path, charts + "buoy_0.big.png");
}

TEST_F(GpsIconStore, NamesThatWouldLeaveTheFolderAreRefusedAndNothingIsWritten)
{
    // The refused names all hold two dots in a row, including one between backslashes, which is a
    // path on Windows.
    for (const char* name : {"..", "a..png", "x\\..\\y.png", "..png"})
        EXPECT_FALSE(gpspanel::acceptableIconName(name)) << name;
    EXPECT_TRUE(gpspanel::acceptableIconName("flag.png"));
    // The source file really exists, so the refusal below comes from its name and not from a
    // failed read.
    const QString odd = write(elsewhere.path() + "/up..png");
    const gpspanel::IconCopy copy = gpspanel::storeCustomIcon(odd, location());
    EXPECT_TRUE(copy.refused);
    // The name must be judged before the folder is made, or an empty Charts folder would be left
    // behind.
    EXPECT_FALSE(QDir(data.path() + "/Charts").exists());
    EXPECT_TRUE(gpspanel::storeCustomIcon(elsewhere.path() + "/missing.png", location()).refused);
}

} // namespace
