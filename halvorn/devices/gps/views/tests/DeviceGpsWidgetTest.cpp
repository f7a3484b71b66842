// The GPS view on its own, fed records as its GPS hands them on: the texts of
// each field, the sky plot's geometry, the size as parts are hidden, one GPS
// per view, and a repeated reading leaving the fields as they are.
#include "framework/base/DeviceCatalogue.h"
#include "application/testsupport/WidgetChanges.h"
#include "framework/base/tests/ManualTimers.h"
#include "devices/gps/model/DeviceGps.h"
#include "devices/gps/views/DeviceGpsWidget.h"

#include "application/project/ProjectSettings.h"
#include "application/units/DoubleSpinBoxUnits.h"

#include <boost/property_tree/ptree.hpp>

#include <QDoubleSpinBox>
#include <QEvent>
#include <QFrame>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

namespace {

using Rec = VQF::GpsDataRecord;
// The catalogue type the test GPS is made from, and the number expected back in the saved layout.
constexpr int kGpsType = 34;

// Each call makes a separate GPS of the same type, so a test can set two against each other.
std::shared_ptr<gui::DeviceGps> newGps()
{
    return std::make_shared<gui::DeviceGps>(gui::DeviceCatalogue().findType(kGpsType));
}

// Binds one GPS to one view before each test. Members are destroyed in reverse order, so the view
// goes first, while the GPS, the project settings and the timers still exist; keep that order when
// adding members.
class GpsWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        // All parts are switched on before the GPS is bound, so each test starts from the full
        // view; the size test relies on it.
        gps->onSetShowSatelliteInfo(true);
        gps->onSetShowStatusInfo(true);
        gps->onSetShowHeadingInfo(true);
        ASSERT_TRUE(view.acceptsDevice(gps));
        view.addDevice(gps);
    }
    // Goes through the GPS rather than calling the view's slot, so the tests also cover the link
    // made by addDevice.
    void feed(const Rec& r) { gps->processGenericData(&r); }
    const views::GpsWidgetForm& ui() const { return view.form(); }

    devicestest::ManualTimers timers;
    app::ProjectSettings project;
    std::shared_ptr<gui::DeviceGps> gps = newGps();
    views::DeviceGpsWidget view;
};

TEST_F(GpsWidget, ThePositionShowsWithItsHemisphereLettersOrAsGridValues)
{
    Rec r;
    r.flags = Rec::PositionValid;
    r.latitudeDeg = 51.5;
    r.longitudeDeg = -3.2;
    r.easting = 500000.123;
    r.northing = 5700000.987;
    feed(r);
    EXPECT_EQ(ui().lineEdit_LatNS->text(), "N");
    EXPECT_EQ(ui().lineEdit_LatEW->text(), "W");
    EXPECT_FALSE(ui().lineEdit_LatPos->text().isEmpty());

    // From here the first row shows the easting and the second the northing, rounded to two
    // decimals: 500000.123 gives 500000.12 and 5700000.987 gives 5700000.99.
    project.coordinates.onSetCoordType(app::coordUtm);
    feed(r);
    EXPECT_EQ(ui().lineEdit_LatPos->text(), "500000.12");
    EXPECT_EQ(ui().lineEdit_LatNS->text(), "E");
    EXPECT_EQ(ui().lineEdit_LonPos->text(), "5700000.99");
    EXPECT_EQ(ui().lineEdit_LatEW->text(), "N");

    // Grid values win over the position, with X and Y for the designators N and H.
    r.flags = Rec::PositionValid | Rec::GridPositionValid;
    // The project is still set to UTM, yet the grid flag decides: three decimals, and X and Y as
    // the letters.
    r.gridLetter = 'N';
    feed(r);
    EXPECT_EQ(ui().lineEdit_LatPos->text(), "500000.123");
    EXPECT_EQ(ui().lineEdit_LonPos->text(), "5700000.987");
    EXPECT_EQ(ui().lineEdit_LatNS->text(), "X");
    EXPECT_EQ(ui().lineEdit_LatEW->text(), "Y");
}

TEST_F(GpsWidget, FixTypeHdopHeadingAndUtcTime)
{
    struct Case {
        int fixType;
        double hdop;
        const char* fix;
        const char* hdopText;
    };
    // Only fix types 2 and 3 have a name; the values on either side of them give N/A. HDOP drops
    // trailing zeros, so 2.0 reads 2, and 0.87654321 is shortened to 0.876543. The loop sets no
    // validity flags, so these two fields must show without one.
    const Case cases[] = {
        {0, 1.2, "N/A", "1.2"}, {1, 0.87654321, "N/A", "0.876543"}, {2, 2.0, "2D", "2"}, {3, 10.25, "3D", "10.25"},
        {4, 0.5, "N/A", "0.5"},
    };
    for (const Case& c : cases) {
        Rec r;
        r.fixType = c.fixType;
        r.hdop = c.hdop;
        feed(r);
        EXPECT_EQ(ui().lineEdit_Fix->text(), c.fix) << c.fixType;
        EXPECT_EQ(ui().lineEdit_Hdop->text(), c.hdopText) << c.fixType;
    }
    Rec r;
    r.flags = Rec::HeadingValid | Rec::TimeValid;
    r.headingDeg = 12.5;
    // The base is noon UTC, to which 3 h 4 min 5 s are added. The expected text must not depend on
    // the time zone of the machine.
    r.fixTime = 1780315200 + 3 * 3600 + 4 * 60 + 5;   // 15:04:05 UTC
    feed(r);
    EXPECT_EQ(ui().lineEdit_Hdg->text(), QString("12.50") + QChar(0x00B0));
    EXPECT_EQ(ui().lineEdit_Time->text(), "15:04:05");
    EXPECT_EQ(ui().label_Time->text(), "UTC Time");
    // Exactly kStaleMs: the field must be grey once the limit is reached, not only after it.
    timers.advance(3000);
    EXPECT_EQ(ui().lineEdit_Hdg->styleSheet(), "color: grey;");
}

TEST_F(GpsWidget, SatellitesFillTheirBarsAndStandOnTheSkyPlotByElevationAndAzimuth)
{
    Rec r;
    r.satellitesUsed = 0;
    r.satelliteId[0] = 7;
    r.satelliteSnr[0] = 30;
    feed(r);
    EXPECT_EQ(ui().label_Sat[0]->text(), "0") << "no satellites used: the bars stay as they were";

    // Slot 0 is overhead, slot 1 on the horizon to the east with a ratio too high for its bar,
    // slot 3 has elevation and azimuth 0, and slot 4 has an id out of range.
    r.satellitesUsed = 4;
    const int ids[] = {7, 8, 9, 10, 99};
    const int elevations[] = {90, 0, 0, 0, 45};
    const int azimuths[] = {0, 90, 0, 0, 0};
    const int snrs[] = {30, 120, 40, 20, 50};
    for (int k = 0; k < 5; ++k) {
        r.satelliteId[k] = ids[k];
        r.satelliteElevationDeg[k] = elevations[k];
        r.satelliteAzimuthDeg[k] = azimuths[k];
        r.satelliteSnr[k] = snrs[k];
    }
    // Slot 2 gives up the table's elevation of 0 for 1, because elevation and azimuth both 0 put a
    // satellite off the plot, as slot 3 shows.
    r.satelliteAzimuthDeg[2] = 0;
    r.satelliteElevationDeg[2] = 1;   // just above the horizon, due north
    feed(r);
    EXPECT_EQ(ui().label_Sat[0]->text(), "7");
    EXPECT_EQ(ui().progressBar_Sat[0]->value(), 30);
    EXPECT_EQ(ui().label_Sat[1]->text(), "0") << "a ratio of 100 or more leaves the bar";
    EXPECT_EQ(ui().label_Sat[4]->text(), "0") << "ids above 98 are ignored";

    // For the 245 by 235 plot this gives size 235, centre (122, 117) and an outer radius of 94.
    // The 8 taken off below leads from a marker's centre to its top left corner.
    const int size = std::min(ui().gpsView->width(), ui().gpsView->height());
    const int cx = ui().gpsView->width() / 2;
    const int cy = ui().gpsView->height() / 2;
    const int outer = static_cast<int>(0.4 * size);
    QPointF at;
    ASSERT_TRUE(view.markerPosition(0, at));
    EXPECT_EQ(at, QPointF(cx - 8, cy - 8)) << "overhead: the centre";
    // Slot 1 has a marker although its bar was left alone: the ratio limit applies to the bar
    // only. Its corner is at (208, 109).
    ASSERT_TRUE(view.markerPosition(1, at));
    EXPECT_EQ(at, QPointF(cx + outer - 8, cy - 8)) << "horizon, east: the outer ring to the right";
    ASSERT_TRUE(view.markerPosition(2, at));
    // On the ring itself the top would be 15. One degree of elevation moves the marker slightly
    // inwards, so the bound is 17.
    EXPECT_LT(at.y(), cy - 8 - outer + 2) << "north: above the centre";
    EXPECT_FALSE(view.markerPosition(3, at)) << "elevation and azimuth 0: off the plot";
    EXPECT_FALSE(view.markerPosition(4, at));
}

TEST_F(GpsWidget, HiddenPartsShrinkTheView)
{
    EXPECT_EQ(view.size(), QSize(450, 290));
    gps->onSetShowSatelliteInfo(false);
    // The 3 is the gap between the two frames, which goes with the hidden one: 450 - 250 - 3 =
    // 197.
    const int narrow = 450 - ui().frame_Diagnostics->width() - 3;
    EXPECT_EQ(view.size(), QSize(narrow, 290));
    gps->onSetShowStatusInfo(false);
    // The satellite part is still hidden, so the two reductions add up. The 4 is the gap above the
    // status group.
    EXPECT_EQ(view.size(), QSize(narrow, 290 - ui().groupBox_Status->height() - 4));
}

TEST_F(GpsWidget, ItShowsOneGpsAtATimeAndSavesItsLayoutName)
{
    auto other = newGps();
    EXPECT_FALSE(view.acceptsDevice(other)) << "a second GPS while one is bound";
    // Adds the second GPS despite the refusal: addDevice itself must keep the first one bound, and
    // records from the other must not reach the fields.
    view.addDevice(other);
    EXPECT_EQ(view.gps(), gps);
    Rec r;
    r.hdop = 3.5;
    other->processGenericData(&r);
    EXPECT_NE(ui().lineEdit_Hdop->text(), "3.5");

    boost::property_tree::ptree node;
    view.saveSettings(node);
    EXPECT_EQ(node.get<std::string>("type"), "gps_widget");
    EXPECT_EQ(node.get<int>("device.type"), kGpsType);

    // The bound GPS leaves: the view takes the other.
    view.removeDevice(gps);
    EXPECT_EQ(view.gps(), nullptr);
    ASSERT_TRUE(view.acceptsDevice(other));
    view.addDevice(other);
    other->processGenericData(&r);
    EXPECT_EQ(ui().lineEdit_Hdop->text(), "3.5");
    // There is no check after this call; the test passes if a record from the GPS that left is
    // handled without a crash.
    gps->processGenericData(&r);
}

TEST_F(GpsWidget, ARepeatedReadingLeavesTheFieldsAsTheyAreAndAChangedOneStillShows)
{
    // Shown, as in the grid: a widget Qt has not polished yet only keeps a sheet it is given.
    view.show();
    // Waits up to 10 s for the window to appear and ends the test if it doesn't, since the style
    // counts below need a shown view.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 10000));
    Rec r;
    r.flags = Rec::PositionValid | Rec::HeadingValid | Rec::CourseValid | Rec::SpeedValid | Rec::TimeValid;
    r.latitudeDeg = 51.5;
    r.longitudeDeg = -3.2;
    r.headingDeg = 12.5;
    r.courseDeg = 80.25;
    r.speedKnots = 3.5;
    r.fixTime = 1780315200;
    r.hdop = 1.5;
    r.fixType = 3;
    r.satellitesUsed = 6;
    feed(r);
    const views::GpsWidgetForm& f = ui();
    // Watching starts after the first reading, so the change to white that it caused is not
    // counted. Each take() gives the changes since the one before.
    apptest::WidgetChanges styles{f.lineEdit_LatPos, f.lineEdit_LonPos, f.lineEdit_Hdg, f.lineEdit_COG, f.doubleSpinBox_SOG,
                                  f.lineEdit_Time};
    const QString latitude = f.lineEdit_LatPos->text();
    const QString heading = f.lineEdit_Hdg->text();
    // A set text would put the cursor back at the end.
    for (QLineEdit* edit : {f.lineEdit_LatPos, f.lineEdit_Hdg, f.lineEdit_Time, f.lineEdit_Hdop, f.lineEdit_Fix})
        edit->setCursorPosition(0);

    // The same record again: no style may be set, and a cursor still at 0 shows that no text was
    // set either.
    feed(r);
    EXPECT_EQ(styles.take(), 0);
    EXPECT_EQ(f.lineEdit_LatPos->text(), latitude);
    EXPECT_EQ(f.lineEdit_Hdg->text(), heading);
    EXPECT_EQ(f.lineEdit_Hdg->styleSheet(), "color: white;");
    for (QLineEdit* edit : {f.lineEdit_LatPos, f.lineEdit_Hdg, f.lineEdit_Time, f.lineEdit_Hdop, f.lineEdit_Fix})
        EXPECT_EQ(edit->cursorPosition(), 0) << edit->objectName().toStdString();

    // A new heading shows at once, in the same colour.
    r.headingDeg = 13.0;
    // Only the heading differs. The latitude keeps its cursor, so fields are compared one by one,
    // and no style changes because the heading was already white.
    feed(r);
    EXPECT_EQ(f.lineEdit_Hdg->text(), QString("13.00") + QChar(0x00B0));
    EXPECT_EQ(f.lineEdit_LatPos->cursorPosition(), 0);
    EXPECT_EQ(styles.take(), 0);

    // Gone stale, every field greys; the next reading whitens them again.
    timers.advance(3000);
    EXPECT_EQ(f.lineEdit_Hdg->styleSheet(), "color: grey;");
    EXPECT_EQ(f.lineEdit_Time->styleSheet(), "color: grey;");
    // One change for each of the six watched widgets; a higher count would mean a style set twice.
    EXPECT_EQ(styles.take(), 6);
    // The values are the same as before the fields went grey, so skipping an unchanged text must
    // not also skip the return to white.
    feed(r);
    EXPECT_EQ(styles.take(), 6);
    for (QWidget* w : std::initializer_list<QWidget*>{f.lineEdit_LatPos, f.lineEdit_LonPos, f.lineEdit_Hdg,
                                                      f.lineEdit_COG, f.doubleSpinBox_SOG, f.lineEdit_Time})
        EXPECT_EQ(w->styleSheet(), "color: white;") << w->objectName().toStdString();
}

} // namespace
