// The scanning-sonar panel's Position page over a real model, with real key
// presses: the position from two markers and its messages, the fixed
// position's sign and its easting/northing, the zone texts, the sources from
// the listed devices and the GPS offsets in both unit systems.
#include "devices/mechanical/panel/DeviceMechanicalSonarProps.h"
#include "devices/mechanical/panel/MechanicalSonarPositionTab.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/chart/views/markers/MarkersPanels.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/mechanical/model/MechanicalSonarSurroundings.h"

#include "application/geodesy/Geodesy.h"
#include "application/geodesy/AngleText.h"
#include "application/project/ProjectSettings.h"
#include "application/units/AppUnits.h"
#include "charts/records/ChartMarker.h"
#include "application/testsupport/TypeInto.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QDialogButtonBox>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace devset {
namespace {

using Sonar = gui::DeviceMechanicalSonar;

// Radians in one degree: multiplying turns degrees into radians, dividing turns radians into
// degrees.
constexpr double kDegree = app::pi / 180.0;

// Steps a point by metres on a sphere, which is accurate enough for the short distances used here.
// North divided by the radius is an angle in radians. East is first divided by the cosine of the
// latitude, as the parallels shrink towards the poles: at 57.15 degrees, 25 m east takes as many
// degrees as about 46 m north. It does not work at a pole, where the cosine is 0.
app::CLatLong moved(const app::CLatLong& from, double east, double north)
{
    const double lat = from.latitude() + north / app::earthRadius / kDegree;
    const double lon = from.longitude() + east / (app::earthRadius * std::cos(from.latitude() * kDegree)) / kDegree;
    return app::CLatLong(lat, lon, 0.0);
}

// The straight line between two points placed at height 0, so a difference in height does not
// count. Over a few centimetres it equals the distance on the ground.
double metresBetween(const app::CLatLong& a, const app::CLatLong& b)
{
    return (app::latLongToXYZ(app::CLatLong(a.latitude(), a.longitude(), 0.0)) -
            app::latLongToXYZ(app::CLatLong(b.latitude(), b.longitude(), 0.0)))
        .length();
}

// Unlike a fixture that shows its panel in SetUp, this one leaves that to open(), so a test can
// first set the project, the model and the listed devices that the page reads when it is built.
// The unit system and the surroundings are shared by the whole process and are put back
// afterwards.
class PositionPage : public testing::Test {
protected:
    void SetUp() override
    {
        // Field texts such as "57.100000" and the choice of visible groups depend on these
        // settings, so they are fixed before each test.
        project.coordinates.coordType = app::coordLatLong;
        project.coordinates.latLongDisplay = app::decimalDegrees;
        gui::AppUnits::instance()->onSetUnitSystem(units::metric);
        gui::MechanicalSonarSurroundings surroundings;
        // The list is put together when the page asks for it, from whatever others holds by then.
        // The sonar is in it as well, so the source lists compared below also show that it is not
        // offered to itself.
        surroundings.listedDevices = [this] {
            std::vector<gui::ListedDevice> listed;
            for (const auto& d : others)
                listed.push_back({d, 255});
            listed.push_back({sonar, 255});
            return listed;
        };
        gui::setMechanicalSonarSurroundings(surroundings);
    }
    void TearDown() override
    {
        // The panel goes first, while the device list it may ask for still exists. That list
        // captures this fixture and has to be dropped before the fixture ends. Metric is restored
        // because the offsets test leaves imperial set.
        panel.reset();
        gui::setMechanicalSonarSurroundings({});
        gui::AppUnits::instance()->onSetUnitSystem(units::metric);
    }
    // May be called again within a test after the panel is reset, which is how the tests check
    // what a fresh page takes from the model.
    void open()
    {
        panel = std::make_unique<DeviceMechanicalSonarProps>(sonar);
        panel->control<QTabWidget>("tabWidget")->setCurrentWidget(panel->control<QWidget>("tabPosition"));
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        // Qt gives keyboard focus to widgets of the active window. Fields that take their text
        // when focus leaves would otherwise not react.
        panel->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get())) << "focus changes need the active window";
    }
    template <typename T>
    T* w(const char* name) const
    {
        // A misspelt or missing name is recorded here with its text.
        T* found = panel->control<T>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Clears a field and types into it as a user does, ending with Return.
    void type(const char* name, const QString& text, bool pressReturn = true)
    {
        auto* field = w<QLineEdit>(name);
        EXPECT_TRUE(apptest::focusForKeys(field));
        field->selectAll();
        // Backspace removes the selection through the field's own key handling. The text then goes
        // in as key presses, so the field's validator can refuse single characters, which setText
        // would not let it do.
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_TRUE(apptest::typeInto(field, text));
        // Without Return the focus moves to another control instead, which tests that a field also
        // takes its text when the user simply goes elsewhere.
        if (pressReturn)
            QTest::keyClick(field, Qt::Key_Return);
        else
            w<QWidget>("comboBox_PlatformType")->setFocus();
        QApplication::processEvents();
    }
    void choose(const char* combo, const QString& text)
    {
        auto* c = w<QComboBox>(combo);
        // Entries are found by their text, so their order may change. Choosing the entry already
        // shown raises no change signal and therefore does nothing.
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        c->setCurrentIndex(i);
    }
    std::shared_ptr<gui::DeviceBase> listed(int type)
    {
        // Tests refer to these devices as others[0], others[1] and so on, in the order of the
        // calls. A call after open() would come too late for a list the page has already filled.
        auto d = std::make_shared<gui::DeviceBase>(gui::DeviceCatalogue().findType(type));
        others.push_back(d);
        return d;
    }

    app::ProjectSettings project;
    std::shared_ptr<Sonar> sonar = std::make_shared<Sonar>(gui::DeviceCatalogue().findType(26));
    std::vector<std::shared_ptr<gui::DeviceBase>> others;
    std::unique_ptr<DeviceMechanicalSonarProps> panel;
};

} // namespace

TEST_F(PositionPage, TypedMarkerPositionsFindTheHeadAndEachFaultShowsItsMessage)
{
    // The view shows the head at its origin, turned 40 degrees from north.
    const app::CLatLong head(57.15, -2.09, 0.0);
    // ground holds each marker's metres east and north of the head. The model gets them turned by
    // 40 degrees: marker A at 25 east and -8 north becomes about 24.29 and 9.94, still 26.25 m
    // from the head. Two markers are needed because both the place and the turn are unknown to the
    // page.
    const double t = 40.0 * kDegree;
    const double ground[2][2] = {{25.0, -8.0}, {-12.0, 30.0}};
    for (std::size_t m = 0; m < 2; ++m)
        sonar->setGeoRefMarkerOffset(m, std::cos(t) * ground[m][0] - std::sin(t) * ground[m][1],
                                     std::sin(t) * ground[m][0] + std::cos(t) * ground[m][1]);
    open();
    choose("comboBox_PlatformType", "Markers");
    EXPECT_EQ(sonar->settings().positionReference, DeviceMechanicalSonarSettings::eMarkers);
    EXPECT_TRUE(w<QGroupBox>("groupBox_Markers")->isVisibleTo(panel.get()));
    // The project uses latitude and longitude, so the easting and northing twin of the group stays
    // hidden.
    EXPECT_FALSE(w<QGroupBox>("groupBox_Markers_EN")->isVisibleTo(panel.get()));
    EXPECT_FALSE(w<QGroupBox>("groupBox_FixedCoords")->isVisibleTo(panel.get()));

    const auto messages = [this] {
        return std::make_pair(w<QLabel>("label_MarkersMsg")->text(), w<QLabel>("label_MarkersMsg_EN")->text());
    };
    // Only marker A typed: B is nowhere yet.
    const app::CLatLong a = moved(head, ground[0][0], ground[0][1]);
    const app::CLatLong b = moved(head, ground[1][0], ground[1][1]);
    // Eight decimals of a degree are about a millimetre on the ground, well under the 5 cm allowed
    // at the end.
    type("lineEdit_MarkerA_Latitude", QString::number(a.latitude(), 'f', 8));
    type("lineEdit_MarkerA_Longitude", QString::number(a.longitude(), 'f', 8));
    EXPECT_EQ(messages().first, "ERROR: Marker positions must be at valid locations...");
    // The message goes to both labels, as one belongs to the group that is hidden now and may be
    // shown after a change of coordinate type.
    EXPECT_EQ(messages().second, messages().first);
    EXPECT_EQ(w<QLabel>("label_MarkersMsg")->styleSheet(), "QLabel { color : yellow; }");
    EXPECT_TRUE(panel->positionTab().messageTimer().isActive());
    EXPECT_EQ(panel->positionTab().messageTimer().interval(), 3500);
    EXPECT_TRUE(w<QPushButton>("pushButton_UpdateFixedPosition")->isEnabled()) << "a marker changed";

    // B on A: not separated.
    type("lineEdit_MarkerB_Latitude", QString::number(a.latitude(), 'f', 8));
    // After the latitude alone B is still half entered, so the message is read once both fields
    // are in.
    type("lineEdit_MarkerB_Longitude", QString::number(a.longitude(), 'f', 8));
    EXPECT_EQ(messages().first, "ERROR: Markers are not physically separated...");
    // B a kilometre away from a 300 m head: too far.
    const app::CLatLong far = moved(a, 0.0, 1000.0);
    // The point lies due north of A and shares its longitude, which the field still holds from the
    // step before. The latitude is all that needs typing.
    type("lineEdit_MarkerB_Latitude", QString::number(far.latitude(), 'f', 8));
    EXPECT_EQ(messages().first, "ERROR: Marker locations are too far apart!");
    EXPECT_FALSE(sonar->settings().markersFixedPosition.isSet()) << "errors change nothing";
    // The timeout is called directly, so the test need not wait the 3.5 seconds. It clears both
    // labels and stops the timer.
    panel->positionTab().onMarkersMsgTimeout();
    EXPECT_EQ(messages().first, "");
    EXPECT_EQ(messages().second, "");
    EXPECT_FALSE(panel->positionTab().messageTimer().isActive());

    type("lineEdit_MarkerB_Latitude", QString::number(b.latitude(), 'f', 8));
    // Until this field is entered B has its own latitude and A's longitude, so the result is
    // judged after it.
    type("lineEdit_MarkerB_Longitude", QString::number(b.longitude(), 'f', 8));
    EXPECT_EQ(messages().first, "SUCCESS!");
    EXPECT_EQ(w<QLabel>("label_MarkersMsg_EN")->styleSheet(), "QLabel { color : green; }");
    EXPECT_LT(metresBetween(sonar->settings().markersFixedPosition, head), 0.05);
    // The calculated place is also the one the sonar reports, since the Markers source is chosen.
    EXPECT_LT(metresBetween(sonar->getReferencePosition(), head), 0.05) << "the sonar is placed there";
    // The buttons were enabled by a changed marker; after a success there is nothing left to
    // update, in either group.
    EXPECT_FALSE(w<QPushButton>("pushButton_UpdateFixedPosition")->isEnabled());
    EXPECT_FALSE(w<QPushButton>("pushButton_UpdateFixedPosition_EN")->isEnabled());
    const QString result = w<QLineEdit>("lineEdit_MarkersFixedPosition_LL")->text();
    EXPECT_TRUE(result.startsWith("57.15") && result.contains('N') && result.contains("2.09") && result.contains('W'))
        << result.toStdString();
    // Metres with two decimals each, in the form 549000.00E 6335000.00N.
    EXPECT_TRUE(w<QLineEdit>("lineEdit_MarkersFixedPosition_EN")->text().contains(QRegularExpression("^\\d+\\.\\d\\dE \\d+\\.\\d\\dN$")))
        << w<QLineEdit>("lineEdit_MarkersFixedPosition_EN")->text().toStdString();
    EXPECT_TRUE(w<QLineEdit>("lineEdit_MarkersFixedPosition_LL")->isReadOnly());
    panel->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/mechanical/panel-position-markers.png"));
}

TEST_F(PositionPage, AMarkerTypedAsEastingAndNorthingIsStoredAsLatitudeAndLongitude)
{
    project.coordinates.coordType = app::coordUtm;
    // Set before the page opens, so the right group has to appear from the stored source and not
    // from a choice in the list.
    sonar->onSetPositionReference(DeviceMechanicalSonarSettings::eMarkers);
    open();
    EXPECT_FALSE(w<QGroupBox>("groupBox_Markers")->isVisibleTo(panel.get()));
    EXPECT_TRUE(w<QGroupBox>("groupBox_Markers_EN")->isVisibleTo(panel.get()));
    auto* zone = w<QLineEdit>("lineEdit_MGRSZone_Markers");
    EXPECT_EQ(zone->maxLength(), 3);
    EXPECT_EQ(zone->text(), "30V");
    for (const char* bad : {"0U", "61U", "30I", "30O", "3"}) {
        type("lineEdit_MGRSZone_Markers", QString::fromLatin1(bad));
        EXPECT_NE(zone->text(), QString::fromLatin1(bad)) << bad << " is put back";
    }
    // A small letter is accepted and left as typed. The coordinates entered below are read in this
    // zone.
    type("lineEdit_MGRSZone_Markers", "30u");
    EXPECT_EQ(zone->text(), "30u");
    auto* easting = w<QDoubleSpinBox>("doubleSpinBox_MarkerA_Easting");
    // Without keyboard tracking the box reports its value when the entry ends. Otherwise each
    // digit typed would move the marker through places nobody meant.
    EXPECT_FALSE(easting->keyboardTracking());
    // The range is symmetrical about the zone's middle meridian at 500000, with 333360 m to either
    // side.
    EXPECT_EQ(easting->minimum(), 166640.0);
    EXPECT_EQ(easting->maximum(), 833360.0);
    w<QDoubleSpinBox>("doubleSpinBox_MarkerA_Northing")->setValue(6335000.0);
    easting->setValue(549000.0);
    const app::CLatLong a = sonar->geoRefMarkers().at(0).position;
    // 30U 549000 6335000 lies near 57.16 N, 2.19 W.
    EXPECT_NEAR(a.latitude(), 57.16, 0.01);
    // 549000 is 49 km east of the meridian at 3 W. A degree of longitude is about 60 km at this
    // latitude, so the point lies some 0.81 degrees east of it, at 2.19 W.
    EXPECT_NEAR(a.longitude(), -2.19, 0.01);
    // The latitude field belongs to the hidden group but is kept up to date, so switching the
    // coordinate type shows the same marker.
    EXPECT_EQ(w<QLineEdit>("lineEdit_MarkerA_Latitude")->text(), QString::number(a.latitude(), 'f', 6));
    EXPECT_TRUE(w<QPushButton>("pushButton_UpdateFixedPosition_EN")->isEnabled());
}

TEST_F(PositionPage, TheFixedPositionKeepsItsSignAndShowsAsEastingAndNorthing)
{
    sonar->onSetFixedPosition(app::CLatLong(57.1, -2.1, 0.0));
    open();
    choose("comboBox_PlatformType", "Fixed");
    EXPECT_TRUE(w<QGroupBox>("groupBox_FixedCoords")->isVisibleTo(panel.get()));
    EXPECT_TRUE(w<QGroupBox>("groupBox_FixedCoords")->isEnabled());
    EXPECT_FALSE(w<QGroupBox>("groupBox_FixedCoords_EN")->isVisibleTo(panel.get()));
    EXPECT_FALSE(w<QComboBox>("comboBox_UseModem")->isEnabled());
    // The field shows the size alone and the hemisphere box carries the sign: -2.1 appears as 2.1
    // with W.
    EXPECT_EQ(w<QLineEdit>("lineEdit_Lat")->text(), "57.100000");
    EXPECT_EQ(w<QComboBox>("comboBox_EW")->currentText(), "W");

    choose("comboBox_NS", "S");
    // Changing the hemisphere turns the sign round and keeps the number.
    EXPECT_DOUBLE_EQ(sonar->settings().fixedPosition.latitude(), -57.1);
    type("lineEdit_Lat", "57.1");
    EXPECT_DOUBLE_EQ(sonar->settings().fixedPosition.latitude(), -57.1) << "the same size: nothing changes";
    type("lineEdit_Lat", "50");
    EXPECT_DOUBLE_EQ(sonar->settings().fixedPosition.latitude(), -50.0) << "typed while S is shown stays south";
    EXPECT_EQ(w<QComboBox>("comboBox_NS")->currentText(), "S");
    type("lineEdit_Lat", "95");
    EXPECT_DOUBLE_EQ(sonar->settings().fixedPosition.latitude(), -9.0) << "the validator refuses the 5 of 95";
    EXPECT_EQ(w<QLineEdit>("lineEdit_Lat")->text(), "9.000000");
    type("lineEdit_Lat", "50.5", false);
    EXPECT_DOUBLE_EQ(sonar->settings().fixedPosition.latitude(), -50.5) << "also when focus leaves";
    EXPECT_EQ(sonar->getReferencePosition().latitude(), -50.5);
    // Its grid position: zone 30, southern band.
    EXPECT_EQ(w<QLineEdit>("lineEdit_MGRSZone")->text().left(2), "30");
    const double easting = w<QDoubleSpinBox>("doubleSpinBox_Easting")->value();
    EXPECT_GT(easting, 166640.0);
    EXPECT_GT(easting, 500000.0) << "east of the zone's meridian at 3 W";

    // The setter is used this time because the page is open and must swap its groups at once.
    project.coordinates.onSetCoordType(app::coordUtm);
    EXPECT_FALSE(w<QGroupBox>("groupBox_FixedCoords")->isVisibleTo(panel.get()));
    EXPECT_TRUE(w<QGroupBox>("groupBox_FixedCoords_EN")->isVisibleTo(panel.get()));
    auto* northing = w<QDoubleSpinBox>("doubleSpinBox_Northing");
    // 1852 m is about a sixtieth of a degree of latitude. Going north from 50.5 S leads towards
    // the equator, to about -50.4833. The tolerance of 2e-4 degrees, some 22 m, leaves room for
    // the grid's scale and the earth's flattening.
    northing->setValue(northing->value() + 1852.0);
    EXPECT_NEAR(sonar->settings().fixedPosition.latitude(), -50.5 + 1.0 / 60.0, 2e-4) << "a minute of arc north";
    type("lineEdit_MGRSZone", "30O");
    EXPECT_EQ(w<QLineEdit>("lineEdit_MGRSZone")->text().left(2), "30") << "an invalid zone shows the stored one";
    EXPECT_NE(w<QLineEdit>("lineEdit_MGRSZone")->text(), "30O");
    panel->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/mechanical/panel-position-fixed-en.png"));
}

TEST_F(PositionPage, AFixedPositionLeftAsShownKeepsItsPlaceAndHemisphereInEveryQuadrantAndForm)
{
    // More decimals than any form shows.
    const std::pair<double, double> places[] = {
        {57.1234567, -2.0968864}, {57.1234567, 2.0968864}, {-33.8765432, -70.6543219}, {-33.8765432, 151.2098765}};
    // Three forms and four places make twelve rounds, each with a page of its own. The places
    // cover both signs of latitude and of longitude.
    for (const app::ELatLongDisplay form :
         {app::decimalDegrees, app::degreesDecimalMinutes, app::degreesMinutesSeconds}) {
        for (const auto& [lat, lon] : places) {
            // The rounds share the same lines, so the trace tells which place and form failed.
            SCOPED_TRACE(std::to_string(lat) + " " + std::to_string(lon) + " form " + std::to_string(form));
            project.coordinates.latLongDisplay = form;
            sonar->onSetFixedPosition(app::CLatLong(lat, lon, 0.0));
            open();
            choose("comboBox_PlatformType", "Fixed");
            for (const char* name : {"lineEdit_Lat", "lineEdit_Lon"}) {
                auto* field = w<QLineEdit>(name);
                field->setFocus();
                // Focus enters and leaves with nothing typed. The field shows a rounded text,
                // 57.123457 for 57.1234567 in decimal degrees, and must not write it back.
                QTest::keyClick(field, Qt::Key_Tab);
                QApplication::processEvents();
            }
            // Compared exactly on purpose: a position read back from the shown text would be off
            // in the seventh decimal, and a tolerance would hide that.
            EXPECT_EQ(sonar->settings().fixedPosition.latitude(), lat);
            EXPECT_EQ(sonar->settings().fixedPosition.longitude(), lon);
            EXPECT_EQ(w<QComboBox>("comboBox_NS")->currentIndex(), lat < 0 ? 1 : 0);
            EXPECT_EQ(w<QComboBox>("comboBox_EW")->currentIndex(), lon < 0 ? 1 : 0);
            // A value typed in the shown form is still taken, in the hemisphere shown.
            QString typed;
            // 12.5 degrees is 12 degrees 30 minutes, so all three forms can write it without
            // rounding and the check may be strict.
            app::formatAngle(typed, 12.5, form);
            type("lineEdit_Lon", typed, false);
            EXPECT_NEAR(sonar->settings().fixedPosition.longitude(), lon < 0 ? -12.5 : 12.5, 1e-6)
                << typed.toStdString();
            // Editing the longitude must not rewrite the latitude from its rounded text.
            EXPECT_EQ(sonar->settings().fixedPosition.latitude(), lat);
            // The page is closed before the next place is stored, so the next round starts from
            // the model and not from a page already showing another form.
            panel.reset();
        }
    }
}

TEST_F(PositionPage, SetFromChartMarkerTakesTheChosenMarkersPositionAndHidesWithThePanel)
{
    auto harbour = std::make_shared<ChartMarker>();
    harbour->setPosition(CLatLong(56.5, -3.25, 0.0));
    harbour->setId(QStringLiteral("Harbour"));
    project.addChartMarker(harbour);
    // A start position different from the marker's makes the later change visible.
    sonar->onSetFixedPosition(app::CLatLong(57.1, -2.1, 0.0));
    open();
    choose("comboBox_PlatformType", "Fixed");
    auto* set = w<QPushButton>("pushButton_SetFixedCoord");
    ASSERT_TRUE(set->isEnabled());
    QTest::mouseClick(set, Qt::LeftButton);
    // The chooser is fetched after the click that opens it.
    views::MarkerSelectionPanel* selection = panel->positionTab().markerSelection();
    ASSERT_NE(selection, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(selection));
    EXPECT_EQ(selection->windowTitle(), "Set USBL Fixed Position");
    QTableView* table = selection->table();
    ASSERT_EQ(table->model()->rowCount(), 2) << "the heading row and the project's marker";
    // Row 0 is the heading, so the marker is in row 1. The click goes to the viewport because
    // visualRect gives positions in the viewport's coordinates.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(1, 1)).center());
    QTest::mouseClick(selection->buttonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(sonar->settings().fixedPosition.latitude(), 56.5);
    EXPECT_DOUBLE_EQ(sonar->settings().fixedPosition.longitude(), -3.25);
    EXPECT_EQ(w<QLineEdit>("lineEdit_Lat")->text(), "56.500000");
    EXPECT_EQ(w<QComboBox>("comboBox_EW")->currentText(), "W");
    EXPECT_EQ(w<QLineEdit>("lineEdit_MGRSZone")->text().left(2), "30") << "the grid position follows";

    QTest::mouseClick(set, Qt::LeftButton);
    // Fetched again, because the first chooser was closed with OK and its pointer may no longer be
    // good.
    selection = panel->positionTab().markerSelection();
    ASSERT_NE(selection, nullptr) << "a chooser again";
    ASSERT_TRUE(selection->isVisible());
    // The chooser is a window of its own, so without this it would stay on the screen after its
    // panel had gone.
    panel->hide();
    EXPECT_FALSE(selection->isVisible()) << "hiding the panel hides the marker list";
}

TEST_F(PositionPage, ACompassNamedAsAGpsTooIsOfferedOnceAsAHeadingSource)
{
    // The label makes a compass read like a receiver too. A search by name for each kind would
    // find it twice.
    listed(33)->setLabel(QStringLiteral("Compass + GPS"));
    listed(34);
    open();
    auto* heading = w<QComboBox>("comboBox_UseHeading");
    QStringList items;
    for (int i = 0; i < heading->count(); ++i)
        items << heading->itemText(i);
    EXPECT_EQ(items, (QStringList{"None", "Compass + GPS", others[1]->displayName(true)}))
        << "among the compasses, not again among the receivers";
}

TEST_F(PositionPage, SourcesComeFromTheListedDevicesAndReachTheModel)
{
    // The devices are listed in an order unlike the expected one, so the comparisons show that the
    // page groups them by kind: compass and AHRS come before the GPS among the headings.
    listed(34);   // GPS
    listed(33);   // Compass
    listed(24);   // ZephalNav
    listed(43);   // KA200/500 + AHRS
    const QString gps = others[0]->displayName(true);
    const QString compass = others[1]->displayName(true);
    const QString nav = others[2]->displayName(true);
    const QString ahrs = others[3]->displayName(true);
    // The model stores the suffix of the label and not the full display name, so the page has to
    // match the two to select the right entry.
    sonar->onSetHeadingSource(sonar->labelSuffix(compass).toStdString());
    open();
    auto* heading = w<QComboBox>("comboBox_UseHeading");
    QStringList items;
    for (int i = 0; i < heading->count(); ++i)
        items << heading->itemText(i);
    EXPECT_EQ(items, (QStringList{"None", compass, ahrs, gps}));
    EXPECT_EQ(heading->currentText(), compass) << "the stored source is selected";
    auto* gpsList = w<QComboBox>("comboBox_UseGPS");
    items.clear();
    for (int i = 0; i < gpsList->count(); ++i)
        items << gpsList->itemText(i);
    // The navigation device is offered for position but was not among the headings; the compass
    // and the AHRS are the other way round.
    EXPECT_EQ(items, (QStringList{"None", "Default", gps, nav}));
    EXPECT_EQ(gpsList->currentText(), "None");
    EXPECT_FALSE(w<QComboBox>("comboBox_UseModem")->isVisibleTo(panel.get()));

    choose("comboBox_UseHeading", gps);
    EXPECT_EQ(sonar->settings().headingSource, sonar->labelSuffix(gps).toStdString());
    choose("comboBox_UseHeading", "None");
    EXPECT_EQ(sonar->settings().headingSource, "None");
    choose("comboBox_UseGPS", nav);
    // This source is stored under a fixed name, while the GPS below is stored by its label suffix.
    // The transponder list belongs to it and appears with it.
    EXPECT_EQ(sonar->settings().gpsSource, "ZephalNav");
    EXPECT_TRUE(w<QComboBox>("comboBox_UseModem")->isVisibleTo(panel.get()));
    EXPECT_TRUE(w<QLabel>("label_Transponder")->isVisibleTo(panel.get()));
    EXPECT_EQ(w<QComboBox>("comboBox_UseModem")->count(), 17);
    choose("comboBox_UseModem", "T5");
    // The entry's number is what reaches the model: T5 becomes 5.
    EXPECT_EQ(sonar->settings().modemSource, 5u);
    choose("comboBox_UseGPS", gps);
    EXPECT_EQ(sonar->settings().gpsSource, sonar->labelSuffix(gps).toStdString());
    EXPECT_FALSE(w<QComboBox>("comboBox_UseModem")->isVisibleTo(panel.get()));

    // A second panel selects what the first stored.
    panel.reset();
    // The new page has nothing but the stored settings to go by, so the selection shows that the
    // suffix is turned back into the listed name.
    open();
    EXPECT_EQ(w<QComboBox>("comboBox_UseGPS")->currentText(), gps);
    EXPECT_EQ(w<QComboBox>("comboBox_UseHeading")->currentText(), "None");
}

TEST_F(PositionPage, GpsOffsetsAreClampedRestoredAndShownInTheUnitSystem)
{
    open();
    EXPECT_EQ(w<QLabel>("label_GPSOffsets")->text(), "GPS Offsets (m)");
    type("lineEdit_GpsX", "600");
    // 600 is cut to the limit of 500, and the field is rewritten so that it shows what was stored.
    EXPECT_FLOAT_EQ(sonar->settings().xOffset, 500.0f);
    EXPECT_EQ(w<QLineEdit>("lineEdit_GpsX")->text(), "500");
    type("lineEdit_GpsY", "-2.5");
    EXPECT_FLOAT_EQ(sonar->settings().yOffset, -2.5f);
    // None of these is a number, although "1-2" and ".." are made of characters that numbers use.
    // Each must leave the stored offset alone and bring its text back.
    for (const char* bad : {"abc", "1-2", ".."}) {
        type("lineEdit_GpsY", QString::fromLatin1(bad));
        EXPECT_FLOAT_EQ(sonar->settings().yOffset, -2.5f) << bad;
        EXPECT_EQ(w<QLineEdit>("lineEdit_GpsY")->text(), "-2.5") << bad << " shows the stored offset again";
    }

    // Changed while the page is open: the label and the texts have to follow, while the model goes
    // on keeping metres.
    gui::AppUnits::instance()->onSetUnitSystem(units::imperial);
    EXPECT_EQ(w<QLabel>("label_GPSOffsets")->text(), "GPS Offsets (ft)");
    // 500 m x 3.28083 = 1640.415 ft, which six digits round to 1640.41 or 1640.42.
    EXPECT_NEAR(w<QLineEdit>("lineEdit_GpsX")->text().toDouble(), 1640.415, 0.0051);
    type("lineEdit_GpsZ", "1000");
    // 1000 ft / 3.28083 = 304.8009 m, and turned back for display it reads 1000 again.
    EXPECT_NEAR(sonar->settings().zOffset, 304.8009, 1e-4);
    EXPECT_EQ(w<QLineEdit>("lineEdit_GpsZ")->text(), "1000");
    type("lineEdit_GpsZ", "2000");
    // 2000 ft would be about 609.6 m. The limit applies to the metres after conversion, so 500 m
    // is stored and the field shows it as about 1640.4 ft.
    EXPECT_FLOAT_EQ(sonar->settings().zOffset, 500.0f);
    EXPECT_NEAR(w<QLineEdit>("lineEdit_GpsZ")->text().toDouble(), 1640.415, 0.0051);
    // Six digits and the decimal point make seven characters.
    EXPECT_EQ(w<QLineEdit>("lineEdit_GpsZ")->text().size(), 7) << "six digits";
    panel->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/mechanical/panel-position-imperial.png"));
}

} // namespace devset
