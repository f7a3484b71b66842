// The Display, data-output, Position and Tracking tabs of the sonar settings
// panel: an operator's click, choice or typed text reaches the sonar model
// with the expected value, and what the model changes comes back.

#include "devices/lumora/panel/tests/PanelDriver.h"

#include "devices/lumora/panel/LumoraPanelRules.h"

#include "application/cmdline/RunModes.h"
#include "application/geodesy/AngleText.h"
#include "application/project/ProjectSettings.h"
#include "application/units/AppUnits.h"
#include "application/widgets/DynamicRange.h"
#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "devices/lumora/outputs/LumoraOutputRouting.h"
#include "framework/base/DevicePosition.h"
#include "application/units/DoubleSpinBoxUnits.h"
#include "widgets/IpAddressWidget.h"
#include "widgets/RemV4Widget.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <functional>

namespace gui {
namespace {

using namespace paneltest;

// Returns a reference into the model, so a read after a click sees what the click changed; it is
// valid as long as the model lives.
lumora::LumoraDataOutputs& outputsOf(DeviceLumora& model)
{
    return model.imageFlow().outputs();
}

// --- Display ---

TEST(DeviceLumoraPropsTabs, OnlyOneImageFilterRunsAtATime)
{
    Panel p(modelOfType(16));
    auto* filters = p.find<QGroupBox>("groupBox_DisplayFilters");
    // The default is not assumed: the first click must flip whatever state the model starts with.
    const bool before = p.model->displayFiltersEnabled();
    ASSERT_EQ(filters->isChecked(), before);
    p.clickTitle(filters);
    EXPECT_EQ(p.model->displayFiltersEnabled(), !before);
    // Runs when the group started switched on, as the first click has then turned it off.
    if (!filters->isChecked())
        p.clickTitle(filters);   // the level combos are usable only with the group on
    ASSERT_TRUE(p.model->displayFiltersEnabled());
    auto* average = p.find<QComboBox>("comboBox_FilterAvg");
    auto* movement = p.find<QComboBox>("comboBox_FilterMovement");
    auto* persistence = p.find<QComboBox>("comboBox_FilterPersist");
    p.choose(average, "Medium");
    // Medium is stored as 2, Long as 3 and Extreme as 4; 0 is Off, which is what averaging falls
    // back to once persistence is chosen.
    EXPECT_EQ(p.model->filterAveraging(), 2);
    p.choose(persistence, "Long");
    EXPECT_EQ(p.model->filterPersistence(), 3);
    EXPECT_EQ(p.model->filterAveraging(), 0) << "choosing persistence switches averaging off";
    EXPECT_EQ(average->currentText(), "Off");
    p.choose(movement, "Extreme");
    EXPECT_EQ(p.model->filterMovement(), 4);
    EXPECT_EQ(p.model->filterPersistence(), 0);
    // "Off" for one filter leaves the others alone.
    p.choose(average, "Off");
    // Movement keeps its 4, so choosing Off does not clear the other filters the way choosing a
    // real level does.
    EXPECT_EQ(p.model->filterMovement(), 4);
    EXPECT_EQ(movement->currentText(), "Extreme");
    p.screenshot("panel-display-filters");
}

TEST(DeviceLumoraPropsTabs, DynamicRangeSwitchAndLevelsGoToTheModelsDynamicRange)
{
    Panel p(modelOfType(16));
    // A reference to the model's own object, so the checks below read the changed state without
    // fetching it again.
    const app::DynamicRange& range = p.model->dynamicRange();
    auto* group = p.find<QGroupBox>("groupBox_DynamicRange");
    ASSERT_EQ(group->isChecked(), range.enabled());
    const bool before = range.enabled();
    p.clickTitle(group);
    EXPECT_EQ(range.enabled(), !before);
    EXPECT_EQ(range.automatic(), !before);
    if (!group->isChecked())
        p.clickTitle(group);   // the level combos are usable only with the group on
    p.choose(p.find<QComboBox>("comboBox_DynamicRangeContrast"), "High");
    EXPECT_EQ(range.contrast(), 2);
    p.choose(p.find<QComboBox>("comboBox_DynamicRangeSensitivity"), "Low");
    EXPECT_EQ(range.sensitivity(), 0);
}

// One click on a Display-tab switch: what the model holds before and after.
struct DisplaySwitchCase {
    // The check box's object name, which also becomes the test's name; gtest accepts only letters,
    // digits and underscores there, and the names must differ.
    const char* name;
    // The device type has to be one whose panel offers the switch: the dual display is hidden for
    // type 16 and is therefore tested on 64.
    int type;
    // Sets developer mode for the case; the dual display switch needs it.
    bool developer;
    // Reads the one model value that belongs to the switch, so a single test body serves the four
    // cases.
    std::function<bool(const DeviceLumora&)> read;
};

class DisplaySwitch : public ::testing::TestWithParam<DisplaySwitchCase> {};

TEST_P(DisplaySwitch, AClickFlipsTheModelsSwitch)
{
    const DisplaySwitchCase& c = GetParam();
    // Set before the panel is built, so that the panel opens in this mode.
    ModeFlag developer(app::RunMode::developer, c.developer);
    Panel p(modelOfType(c.type));
    auto* box = p.find<QCheckBox>(c.name);
    ASSERT_NE(box, nullptr);
    const bool before = c.read(*p.model);
    ASSERT_EQ(box->isChecked(), before);
    p.click(box);
    EXPECT_EQ(c.read(*p.model), !before);
    // The second click covers the other direction, so both are tested whatever the default is.
    p.click(box);
    EXPECT_EQ(c.read(*p.model), before);
}

INSTANTIATE_TEST_SUITE_P(
    Display, DisplaySwitch,
    ::testing::Values(
        DisplaySwitchCase {"checkBox_DrawInvertX", 16, false, [](const DeviceLumora& m) { return m.drawInvertX(); }},
        DisplaySwitchCase {"checkBox_showDepthAsTextOnly", 56, false,
                           [](const DeviceLumora& m) { return m.depthAsTextOnly(); }},
        DisplaySwitchCase {"checkBox_showFreezeButton", 16, false,
                           [](const DeviceLumora& m) { return m.showFreezeButton(); }},
        DisplaySwitchCase {"checkBox_multiFreqDualDisplay", 64, true,
                           [](const DeviceLumora& m) { return m.dualDisplay(); }}),
    [](const ::testing::TestParamInfo<DisplaySwitchCase>& info) { return std::string(info.param.name); });

TEST(DeviceLumoraPropsTabs, DualDisplaySetByTheModelShowsAndLocksTheBlendDistance)
{
    ModeFlag developer(app::RunMode::developer, true);
    Panel p(modelOfType(64));
    auto* dual = p.find<QCheckBox>("checkBox_multiFreqDualDisplay");
    auto* distance = p.find<QDoubleSpinBox>("doubleSpinBox_combinedFreqDistance");
    ASSERT_FALSE(dual->isChecked());
    // Enabled and shown are separate states: the distance field may be hidden and still has to
    // report whether it is locked.
    ASSERT_TRUE(distance->isEnabled());
    // Changed in the model and not by a click: this checks the way back from the model to the
    // panel.
    p.model->changeDualDisplay(true);
    EXPECT_TRUE(dual->isChecked());
    EXPECT_FALSE(distance->isEnabled());
    p.model->changeDualDisplay(false);
    EXPECT_FALSE(dual->isChecked());
    EXPECT_TRUE(distance->isEnabled());
}

TEST(DeviceLumoraPropsTabs, DualDisplayIsOfferedOnlyInDeveloperModeForAModelThatHasIt)
{
    {
        // The block ends the first flag and panel before developer mode is switched on for the
        // second, so that one condition is missing at a time: the mode here, the type below.
        ModeFlag developer(app::RunMode::developer, false);
        Panel p(modelOfType(64));
        // isHidden() reports the widget's own state, so it also works on a tab that is not in
        // front.
        EXPECT_TRUE(p.find<QCheckBox>("checkBox_multiFreqDualDisplay")->isHidden());
    }
    ModeFlag developer(app::RunMode::developer, true);
    Panel p(modelOfType(16));
    EXPECT_TRUE(p.find<QCheckBox>("checkBox_multiFreqDualDisplay")->isHidden());
    // No model has a combined-frequency image yet: its blend distance stays hidden.
    EXPECT_TRUE(p.find<QDoubleSpinBox>("doubleSpinBox_combinedFreqDistance")->isHidden());
}

// --- data outputs ---

TEST(DeviceLumoraPropsTabs, SentenceRateAndFrameReachTheModel)
{
    auto model = modelOfType(16);
    // Stored before the panel is built, so the group must already be open and frame 1 must show as
    // Gate.
    model->onSetViewPKRVTR(true);
    model->onSetPKRVTRFrame(1);
    Panel p(model);
    auto* rate = p.find<QComboBox>("comboBox_PKRVTR_Frequency");
    auto* frame = p.find<QComboBox>("comboBox_PKRVTR_Frame");
    EXPECT_FALSE(p.find<QGroupBox>("groupBox_PKRVTR_settings")->isHidden());
    EXPECT_EQ(frame->currentText(), "Gate") << "the stored frame is shown";
    ASSERT_EQ(rate->count(), 5);
    p.choose(rate, "5 Hz");
    EXPECT_EQ(outputsOf(*p.model).pkrvtrRate(), 5u);
    // 1000 ms divided by 5 Hz is 200 ms.
    EXPECT_EQ(outputsOf(*p.model).pkrvtrIntervalMs(), 200);
    p.choose(frame, "Local");
    EXPECT_EQ(outputsOf(*p.model).pkrvtrFrame(), 0u);
    p.choose(frame, "Gate");
    EXPECT_EQ(outputsOf(*p.model).pkrvtrFrame(), 1u);
    p.screenshot("panel-io-outputs");

    // A rate that is no number of hertz keeps the stored rate.
    rate->insertItem(0, QStringLiteral("Off"));
    p.choose(rate, "Off");
    EXPECT_EQ(outputsOf(*p.model).pkrvtrRate(), 5u);
}

TEST(DeviceLumoraPropsTabs, SentenceAndUdpGroupsFollowTheRoutingTable)
{
    Panel p(modelOfType(16));
    auto* sentence = p.find<QGroupBox>("groupBox_PKRVTR_settings");
    auto* udp = p.find<QGroupBox>("groupBox_UDPSettings");
    widgets::RemV4Widget* table = p.panel.form().remv4table_widget;
    // The table's signals are emitted directly. displayPKRVTR and displayUDPPort show or hide a
    // group and store that in the model, while setUDPEnabled works the other way round: true locks
    // the group.
    emit table->displayPKRVTR(true);
    EXPECT_FALSE(sentence->isHidden());
    EXPECT_TRUE(outputsOf(*p.model).viewPkrvtr());
    emit table->displayUDPPort(true);
    EXPECT_FALSE(udp->isHidden());
    EXPECT_TRUE(outputsOf(*p.model).viewUdp());
    emit table->setUDPEnabled(true);
    EXPECT_FALSE(udp->isEnabled()) << "the destination is fixed while a UDP output runs";
    emit table->setUDPEnabled(false);
    EXPECT_TRUE(udp->isEnabled());
    emit table->displayPKRVTR(false);
    EXPECT_TRUE(sentence->isHidden());
    EXPECT_FALSE(outputsOf(*p.model).viewPkrvtr());
}

TEST(DeviceLumoraPropsTabs, UdpDestinationAndImageFormatGoToEveryOutput)
{
    auto model = modelOfType(16);
    // The UDP view is switched on beforehand so that the host editor is shown; the test has to
    // click in it.
    model->onSetViewUDP(true);
    Panel p(model);
    widgets::IpAddressWidget* host = p.panel.form().widget_HostIP;
    p.showTabOf(host);
    ASSERT_TRUE(host->isVisible());
    // The octets are typed between Edit and Ok, and the address is expected in the model after Ok.
    QTest::mouseClick(host->findChild<QToolButton*>("toolButtonEdit"), Qt::LeftButton);
    const char* octets[] = {"10", "1", "2", "3"};
    // The spin boxes are numbered from 1, so octets[i] goes into spinBoxIP(i + 1).
    for (int i = 0; i < 4; ++i)
        p.type(host->findChild<QSpinBox*>(QStringLiteral("spinBoxIP%1").arg(i + 1)), octets[i]);
    QTest::mouseClick(host->findChild<QToolButton*>("toolButtonOk"), Qt::LeftButton);
    // First octet in the low byte: 0x0302010A.
    const std::uint32_t address = 10u | 1u << 8 | 2u << 16 | 3u << 24;
    console::RemV4OutputRequest routing = p.model->remV4Config();
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(console::routingEntry(routing, i).udpAddress, address) << "output " << i;

    p.choose(p.panel.form().comboBox_ImgCompressType, "H.264 Compressed");
    // routing is a copy, so it has to be fetched again after the change; the address must still be
    // there along with the new format.
    routing = p.model->remV4Config();
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(console::routingEntry(routing, i).imageCompression, 2u) << "output " << i;
        EXPECT_EQ(console::routingEntry(routing, i).udpAddress, address) << "output " << i;
    }
}

// The stored range-line filter level shows when the panel opens; the
// engineering level is offered and shown in engineering mode only.
TEST(DeviceLumoraPropsTabs, TheStoredRangeLineFilterLevelShowsAndEngineeringOnlyInItsMode)
{
    const struct {
        // The stored level may have no entry in the list: level 2 is Engineering, so without that
        // mode it shows as Normal, index 0, in a list of two.
        uint stored;
        bool engineering;
        int shownIndex;
        const char* shownText;
        int entries;
    } cases[] = {{1, false, 1, "High", 2}, {2, false, 0, "Normal", 2}, {2, true, 2, "Engineering", 3},
                 {0, true, 0, "Normal", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.stored << (c.engineering ? " engineering" : ""));
        ModeFlag engineering(app::RunMode::engineering, c.engineering);
        auto model = modelOfType(16);
        model->changeRangeLineFilterMode(c.stored);
        Panel p(model);
        QComboBox* level = p.panel.form().comboBox_RangeLineFilterMode;
        EXPECT_EQ(level->count(), c.entries);
        EXPECT_EQ(level->currentIndex(), c.shownIndex);
        EXPECT_EQ(level->currentText(), QString::fromLatin1(c.shownText));
    }
}

// A serial sonar's link rate shows as stored: "Auto" while it negotiates.
TEST(DeviceLumoraPropsTabs, TheStoredSerialLinkRateShowsWhenThePanelOpens)
{
    const struct {
        // Takes precedence over the rate: {true, 460800} shows Auto and not 460800 bps.
        bool automatic;
        int baud;
        const char* shown;
    } cases[] = {{false, 460800, "460800 bps"}, {false, 921600, "921600 bps"}, {true, 460800, "Auto"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        auto model = modelOfType(15);
        model->changeSerialConfig(c.automatic, c.baud);
        Panel p(model);
        EXPECT_EQ(p.panel.form().comboBox_SerialBaudRate->currentText(), QString::fromLatin1(c.shown));
    }
}

// Switches stored in the model show when the panel opens: the finest range
// resolution only at the top performance level, and the simulated ADC.
TEST(DeviceLumoraPropsTabs, StoredSonarSwitchesShowWhenThePanelOpens)
{
    const struct {
        const char* label;
        // Runs on the model before the panel is built. The comma in these functions sets the
        // performance level first and the resolution second.
        std::function<void(DeviceLumora&)> store;
        const char* box;
        // The state of the box, which can differ from what was stored: the resolution is switched
        // on at level 2 as well, yet the box has to stay unchecked there.
        bool checked;
    } cases[] = {
        {"resolution at level 3",
         [](DeviceLumora& m) { m.changePerformanceLevel(3), m.changeImprovedRangeResolution(true); },
         "checkBox_ImprovedRangeResolution", true},
        {"resolution at level 2",
         [](DeviceLumora& m) { m.changePerformanceLevel(2), m.changeImprovedRangeResolution(true); },
         "checkBox_ImprovedRangeResolution", false},
        {"resolution off", [](DeviceLumora& m) { m.changePerformanceLevel(3), m.changeImprovedRangeResolution(false); },
         "checkBox_ImprovedRangeResolution", false},
        {"simulated ADC", [](DeviceLumora& m) { m.changeSimulateAdc(true); }, "checkBox_SimulateADC", true},
        {"real ADC", [](DeviceLumora& m) { m.changeSimulateAdc(false); }, "checkBox_SimulateADC", false},
    };
    ModeFlag engineering(app::RunMode::engineering, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto model = modelOfType(16);
        c.store(*model);
        Panel p(model);
        auto* box = p.find<QCheckBox>(c.box);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isChecked(), c.checked);
    }
}

// --- Position ---

struct OffsetCase {
    const char* label;
    // The unit the text is typed and shown in; storage stays in metres.
    units::UnitSystem system;
    const char* typed;
    double storedMetres;     // NaN: nothing is stored
    const char* shown;       // nullptr: the typed text stays
};

class GpsOffsetEntry : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(GpsOffsetEntry, TypedOffsetsAreCheckedClampedAndStoredInMetres)
{
    const OffsetCase& c = GetParam();
    ScopedUnitSystem units(c.system);
    auto model = modelOfType(16);
    // A known start value: after a rejected entry the field must show 3 again and the model must
    // still hold it.
    model->onSetGpsOffsetY(3.0);
    Panel p(model);
    QLineEdit* y = p.panel.form().lineEdit_GpsY;
    EXPECT_EQ(y->text(), lumora_panel::gpsOffsetText(3.0, c.system));
    p.typeLine(y, QString::fromLatin1(c.typed));
    // isnan() is needed because NaN compares unequal to everything, itself included.
    if (std::isnan(c.storedMetres))
        EXPECT_FLOAT_EQ(p.model->gpsOffsets().y, 3.0f) << "nothing is stored";
    else
        EXPECT_NEAR(p.model->gpsOffsets().y, c.storedMetres, 1e-4);
    EXPECT_EQ(y->text(), QString::fromLatin1(c.shown ? c.shown : c.typed));
}

// 100 ft is 30.48 m. 2000 ft is about 610 m, beyond the 500 m limit, so 500 m is stored and the
// field shows that limit in feet. -900 m stops at -500 in the same way.
INSTANTIATE_TEST_SUITE_P(
    Position, GpsOffsetEntry,
    ::testing::Values(OffsetCase {"metres", units::metric, "12.5", 12.5, nullptr},
                      OffsetCase {"metresClamped", units::metric, "-900", -500.0, "-500"},
                      OffsetCase {"feet", units::imperial, "100", 30.48, nullptr},
                      OffsetCase {"feetClamped", units::imperial, "2000", 500.0, "1640.41"},
                      OffsetCase {"letters", units::metric, "abc", std::nan(""), "3"},
                      OffsetCase {"twoPointsAndAMinusInside", units::metric, "1-2.3.4", std::nan(""), "3"}),
    [](const ::testing::TestParamInfo<OffsetCase>& info) { return std::string(info.param.label); });

TEST(DeviceLumoraPropsTabs, TheOffsetLabelAndFieldsFollowTheUnitSystem)
{
    ScopedUnitSystem units(units::metric);
    auto model = modelOfType(16);
    model->onSetGpsOffsetX(10.0);
    Panel p(model);
    QLabel* label = p.panel.form().label_GPSOffsets;
    EXPECT_EQ(label->text(), "GPS Offsets(m)");
    EXPECT_EQ(p.panel.form().lineEdit_GpsX->text(), "10");
    // The open panel has to follow the change by itself. 10 m shows as 32.8083 ft, and going back
    // shows 10 again, so the display does not drift through the conversions.
    AppUnits::instance()->onSetUnitSystem(units::imperial);
    EXPECT_EQ(label->text(), "GPS Offsets(ft)");
    EXPECT_EQ(p.panel.form().lineEdit_GpsX->text(), "32.8083");
    AppUnits::instance()->onSetUnitSystem(units::metric);
    EXPECT_EQ(label->text(), "GPS Offsets(m)");
    EXPECT_EQ(p.panel.form().lineEdit_GpsX->text(), "10");
}

TEST(DeviceLumoraPropsTabs, AFixedPlatformsPositionIsEnteredAsMagnitudeAndHemisphere)
{
    auto model = modelOfType(16);
    // Stored while the platform is still mobile; the position has to appear once Fixed is chosen.
    model->onSetFixedLatitude(-45.0);
    model->onSetFixedLongitude(10.0);
    Panel p(model);
    const LumoraPanelForm& ui = p.panel.form();
    EXPECT_FALSE(ui.lineEdit_Lat->isEnabled()) << "a mobile platform's position is not edited";
    p.choose(ui.comboBox_PlatformType, "Fixed");
    EXPECT_TRUE(p.model->useFixedReference());
    EXPECT_TRUE(ui.lineEdit_Lat->isEnabled());
    // -45 is shown as its magnitude, with the sign carried by the S.
    EXPECT_EQ(ui.lineEdit_Lat->text(), "45.000000");
    EXPECT_EQ(ui.comboBox_NS->currentText(), "S");

    // The combo alone flips the sign and leaves the magnitude: -45 becomes 45.
    p.choose(ui.comboBox_NS, "N");
    EXPECT_DOUBLE_EQ(p.model->fixedPosition().latitude(), 45.0);
    // A magnitude typed while "S" is shown lies south.
    p.choose(ui.comboBox_NS, "S");
    p.typeLine(ui.lineEdit_Lat, "12.5");
    EXPECT_DOUBLE_EQ(p.model->fixedPosition().latitude(), -12.5);
    EXPECT_EQ(ui.lineEdit_Lat->text(), "12.500000");
    // A typed minus sign means west, and the hemisphere combo then says so.
    p.typeLine(ui.lineEdit_Lon, "-20");
    EXPECT_DOUBLE_EQ(p.model->fixedPosition().longitude(), -20.0);
    EXPECT_EQ(ui.comboBox_EW->currentText(), "W");
    EXPECT_EQ(ui.lineEdit_Lon->text(), "20.000000");
    // Longitude -20 gives floor((180 - 20) / 6) + 1 = 27, and latitude -12.5 lies in band L, from
    // 16 to 8 degrees south.
    EXPECT_EQ(ui.lineEdit_MGRSZone->text(), "27L") << "the grid position follows";
    p.choose(ui.comboBox_PlatformType, "Mobile (GPS)");
    EXPECT_FALSE(p.model->useFixedReference());
    EXPECT_FALSE(ui.lineEdit_Lat->isEnabled());
}

TEST(DeviceLumoraPropsTabs, AFixedPositionLeftAsShownKeepsItsPlaceAndHemisphereInEveryQuadrantAndForm)
{
    app::ProjectSettings project;
    // More decimals than any form shows.
    const std::pair<double, double> places[] = {
        {57.1234567, -2.0968864}, {57.1234567, 2.0968864}, {-33.8765432, -70.6543219}, {-33.8765432, 151.2098765}};
    for (const app::ELatLongDisplay form :
         {app::decimalDegrees, app::degreesDecimalMinutes, app::degreesMinutesSeconds}) {
        // One place in each quadrant, as the panel shows magnitude and hemisphere apart and could
        // lose either sign.
        for (const auto& [lat, lon] : places) {
            SCOPED_TRACE(std::to_string(lat) + " " + std::to_string(lon) + " form " + std::to_string(form));
            // Set before the panel is built, so its fields open in this form.
            project.coordinates.latLongDisplay = form;
            auto model = modelOfType(16);
            model->onSetFixedLatitude(lat);
            model->onSetFixedLongitude(lon);
            Panel p(model);
            const LumoraPanelForm& ui = p.panel.form();
            p.choose(ui.comboBox_PlatformType, "Fixed");
            p.panel.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&p.panel)) << "focus changes need the active window";
            // The fields are entered and left with Tab, with nothing typed. Leaving a field is a
            // moment when its text could be stored, and that text is rounded: with six decimals
            // 57.1234567 reads 57.123457.
            for (QLineEdit* field : {ui.lineEdit_Lat, ui.lineEdit_Lon}) {
                field->setFocus();
                QTest::keyClick(field, Qt::Key_Tab);
            }
            // Compared exactly, since a value stored back from the rounded text would be off by a
            // small amount that a tolerance could hide.
            EXPECT_EQ(model->fixedPosition().latitude(), lat);
            EXPECT_EQ(model->fixedPosition().longitude(), lon);
            // Index 1 is S or W, index 0 is N or E.
            EXPECT_EQ(ui.comboBox_NS->currentIndex(), lat < 0 ? 1 : 0);
            EXPECT_EQ(ui.comboBox_EW->currentIndex(), lon < 0 ? 1 : 0);
            // A value typed in the shown form is still taken, in the hemisphere shown.
            QString typed;
            // Writes 12.5 in the form on display; the text carries no sign, so the hemisphere
            // shown decides between 12.5 and -12.5.
            app::formatAngle(typed, 12.5, form);
            p.typeLine(ui.lineEdit_Lon, typed);
            EXPECT_NEAR(model->fixedPosition().longitude(), lon < 0 ? -12.5 : 12.5, 1e-6) << typed.toStdString();
            // The edit of the longitude must not rewrite the latitude from its rounded text.
            EXPECT_EQ(model->fixedPosition().latitude(), lat);
        }
    }
}

struct ZoneCase {
    // Typed into the zone field and also used in the test's name, so it must be letters and
    // digits.
    const char* text;
    // True when the text is kept as typed, false when the stored zone comes back.
    bool valid;
};

class UtmZoneEntry : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(UtmZoneEntry, AnInvalidZoneShowsTheStoredZoneAgain)
{
    const ZoneCase& c = GetParam();
    auto model = modelOfType(16);
    model->onSetUseFixedReference(true);
    model->onSetFixedLatitude(52.0);
    // 31 is floor((4.5 + 180) / 6) + 1, and band U runs from 48 to 56 degrees north.
    model->onSetFixedLongitude(4.5);   // zone 31, band U
    Panel p(model);
    QLineEdit* zone = p.panel.form().lineEdit_MGRSZone;
    ASSERT_EQ(zone->text(), "31U");
    // Makes sure the field itself is not hidden, so that it can take the typed keys.
    p.panel.form().lineEdit_MGRSZone->setVisible(true);
    p.typeLine(zone, QString::fromLatin1(c.text));
    if (c.valid) {
        // A lower-case band letter is accepted and left as typed.
        EXPECT_EQ(zone->text(), QString::fromLatin1(c.text));
    } else {
        EXPECT_EQ(zone->text(), "31U");
        EXPECT_DOUBLE_EQ(p.model->fixedPosition().latitude(), 52.0) << "nothing is stored";
    }
}

INSTANTIATE_TEST_SUITE_P(Position, UtmZoneEntry,
                         ::testing::Values(ZoneCase {"31u", true}, ZoneCase {"61U", false}, ZoneCase {"0U", false},
                                           ZoneCase {"31I", false}, ZoneCase {"31O", false},
                                           ZoneCase {"U31", false}, ZoneCase {"U", false}),
                         [](const ::testing::TestParamInfo<ZoneCase>& info) {
                             return std::string(info.param.text) + (info.param.valid ? "_valid" : "_invalid");
                         });

// In south-western Norway and on Svalbard a position's zone is not the one its
// longitude alone gives; the grid position is in the zone shown.
TEST(DeviceLumoraPropsTabs, AFixedPositionShowsTheGridZoneItLiesIn)
{
    // By longitude alone, 60 N 5 E would be in zone 31 and 78 N 10 E in zone 32; the expected
    // zones are one higher.
    const struct {
        double latitude;
        double longitude;
        const char* zone;
        // The easting is 500000 m on a zone's central meridian. Zone 31 has it at 3 E, so 4.5 E
        // lies above that; zones 32 and 33 have it at 9 E and 15 E, so 5 E and 10 E lie below.
        bool westOfCentralMeridian;
    } cases[] = {{52.0, 4.5, "31U", false}, {60.0, 5.0, "32V", true}, {78.0, 10.0, "33X", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        auto model = modelOfType(16);
        model->onSetUseFixedReference(true);
        model->onSetFixedLatitude(c.latitude);
        model->onSetFixedLongitude(c.longitude);
        Panel p(model);
        const LumoraPanelForm& ui = p.panel.form();
        EXPECT_EQ(ui.lineEdit_MGRSZone->text().toStdString(), c.zone);
        // Checks that the easting was computed in the zone shown: 5 E taken in zone 31 would lie
        // east of the 3 E meridian and give more than 500000.
        EXPECT_EQ(ui.doubleSpinBox_Easting->value() < 500000.0, c.westOfCentralMeridian)
            << ui.doubleSpinBox_Easting->value();
        // A zone text that cannot be taken shows the position's zone again.
        ui.lineEdit_MGRSZone->setVisible(true);
        p.typeLine(ui.lineEdit_MGRSZone, "U");
        EXPECT_EQ(ui.lineEdit_MGRSZone->text().toStdString(), c.zone);
        EXPECT_DOUBLE_EQ(p.model->fixedPosition().latitude(), c.latitude) << "nothing is stored";
    }
}

TEST(DeviceLumoraPropsTabs, AGridPositionInAnotherZoneMovesTheFixedPosition)
{
    auto model = modelOfType(16);
    model->onSetUseFixedReference(true);
    model->onSetFixedLatitude(52.0);
    model->onSetFixedLongitude(4.5);
    Panel p(model);
    QLineEdit* zone = p.panel.form().lineEdit_MGRSZone;
    zone->setVisible(true);
    // The central meridian moves from 3 E to 9 E while the grid numbers stay, so 4.5 becomes 10.5
    // and the latitude is unchanged.
    p.typeLine(zone, "32U");
    // The same easting and northing six degrees further east.
    EXPECT_NEAR(p.model->fixedPosition().longitude(), 10.5, 1e-6);
    // A tolerance is used, as the position goes through the grid projection and back.
    EXPECT_NEAR(p.model->fixedPosition().latitude(), 52.0, 1e-6);
    EXPECT_EQ(p.panel.form().lineEdit_Lon->text(), "10.500000");
}

TEST(DeviceLumoraPropsTabs, ChosenGpsAndHeadingSourcesReachTheModel)
{
    Panel p(modelOfType(16));
    const LumoraPanelForm& ui = p.panel.form();
    // Asserted first, so that a missing entry is not mistaken for a choice that failed to reach
    // the model.
    ASSERT_GE(ui.comboBox_UseGPS->findText("None"), 0);
    p.choose(ui.comboBox_UseGPS, "None");
    EXPECT_EQ(p.model->gpsSource(), "None");
    EXPECT_TRUE(ui.comboBox_UseModem->isHidden());
    p.choose(ui.comboBox_UseGPS, "Default");
    EXPECT_EQ(p.model->gpsSource(), "Default");
    p.screenshot("panel-position");
}

TEST(DeviceLumoraPropsTabs, AThreeHeadGroupsOrientationIsChosenOnThePositionTab)
{
    Panel p(modelOfType(47));
    QSignalSpy announced(p.model.get(), &DeviceLumora::setMountingMode);
    auto* mounting = p.find<QComboBox>("comboBox_Mounting");
    p.showTabOf(mounting);
    ASSERT_TRUE(mounting->isVisible());
    p.choose(mounting, "Inverted");
    EXPECT_EQ(p.model->devicePosition().mountingMode(), 1);
    // last() needs a non-empty list, hence the assertion; the number of announcements is left
    // open.
    ASSERT_FALSE(announced.isEmpty());
    EXPECT_EQ(announced.last().at(0).toInt(), 1);
    p.type(p.find<QDoubleSpinBox>("doubleSpinBox_Heading"), "15");
    EXPECT_DOUBLE_EQ(p.model->devicePosition().heading(), 15.0);
    p.screenshot("panel-position-group");
}

TEST(DeviceLumoraPropsTabs, ASingleSonarsPositionTabHasNoOrientation)
{
    Panel p(modelOfType(16));
    p.showTabOf(p.panel.form().comboBox_UseGPS);
    // The counterpart of the group test: type 16 has no orientation box but keeps the position
    // offsets.
    EXPECT_TRUE(p.find<QGroupBox>("groupBox_Mounting")->isHidden());
    EXPECT_FALSE(p.find<QDoubleSpinBox>("doubleSpinBox_PositionOffsetX")->isHidden());
}

// --- Tracking ---

TEST(DeviceLumoraPropsTabs, TheTrackingApplicationChoosesThePage)
{
    Panel p(modelOfType(16));
    const LumoraPanelForm& ui = p.panel.form();
    ASSERT_EQ(ui.comboBox_TrackingType->count(), 4);
    const struct {
        const char* entry;
        int type;
        // The two pipe-lay applications share page 1, so the page alone does not tell which one is
        // chosen.
        int page;
    } cases[] = {{"Korrant Tracking", 3, 2},
                 {"Pipe Lay Monitoring - Stinger", 2, 1},
                 {"Pipe Lay Monitoring - Moonpool", 1, 1},
                 {"Click and Track", 0, 0}};
    // Click and Track, type 0, comes last: the model holds 1 by then, so storing 0 is a real
    // change.
    for (const auto& c : cases) {
        p.choose(ui.comboBox_TrackingType, c.entry);
        EXPECT_EQ(p.model->targetTrackingType(), c.type) << c.entry;
        EXPECT_EQ(ui.stackedWidget_TargetTracking->currentIndex(), c.page) << c.entry;
    }
    auto* enable = p.find<QCheckBox>("checkBox_enableTargetTracking");
    p.click(enable);
    EXPECT_TRUE(p.model->targetTrackingEnabled());
    p.screenshot("panel-tracking");
    p.click(enable);
    EXPECT_FALSE(p.model->targetTrackingEnabled());
}

TEST(DeviceLumoraPropsTabs, PipeDiameterAndSensitivityChangeOnlyTheirFields)
{
    auto model = modelOfType(16);
    // A copy: the method is changed in it and the whole set is written back, so the other fields
    // keep their values.
    lumora::TrackerParameters parameters = model->imageFlow().tracking().pipeDetectionParameters();
    parameters.detectionMethod = lumora::TemplateMatchMethod;
    model->imageFlow().tracking().onSetPipeDetectionParameters(parameters);
    model->onSetTargetTrackingType(lumora::PipeLayStinger);   // the moonpool has no template matching
    Panel p(model);
    auto* diameter = p.find<QSpinBox>("spinBox_pipeDetectionDiameter");
    EXPECT_EQ(diameter->value(), 36) << "0.36 m shows as 36 cm";
    EXPECT_TRUE(p.find<QRadioButton>("radioButton_match")->isChecked());
    p.type(diameter, "90");
    const lumora::TrackerParameters& stored = p.model->imageFlow().tracking().pipeDetectionParameters();
    // One diameter sets both sides of the guide: 90 cm is stored as 0.9 m.
    EXPECT_DOUBLE_EQ(stored.guideWidth, 0.9);
    EXPECT_DOUBLE_EQ(stored.guideHeight, 0.9);
    EXPECT_EQ(stored.detectionMethod, int(lumora::TemplateMatchMethod)) << "the other fields stay";
    p.type(p.find<QSpinBox>("spinBox_pipeDetectionSensitivity"), "70");
    EXPECT_EQ(p.model->imageFlow().tracking().pipeDetectionParameters().sensitivity, 70u);
    // The diameter typed before must survive the change of sensitivity.
    EXPECT_DOUBLE_EQ(p.model->imageFlow().tracking().pipeDetectionParameters().guideWidth, 0.9);
}

TEST(DeviceLumoraPropsTabs, ThePipeGraphicShownByTheModelLocksTheGate)
{
    auto model = modelOfType(16);
    model->onSetTargetTrackingType(lumora::PipeLayStinger);
    model->onSetAreaDefinitionPoints({{0.0, 1.0, 0.0}, {1.0, 2.0, 0.0}, {-1.0, 2.0, 0.0}});
    Panel p(model);
    auto* gate = p.find<QGroupBox>("groupBox_gateSetup");
    // The tab is put in front because the clock is checked with isVisible(), which also needs its
    // parents shown.
    p.showTabOf(gate);
    // Asserted first, so that the lock seen later is the effect of the graphic.
    ASSERT_TRUE(gate->isEnabled());
    p.model->onSetPipeDetectionDisplay(true);   // announces the graphic
    EXPECT_TRUE(p.find<QRadioButton>("radioButton_pipeDetection")->isChecked());
    EXPECT_FALSE(gate->isEnabled());
    EXPECT_TRUE(p.find<QWidget>("frame_Time")->isVisible()) << "the graphic's clock";
    // Switching the graphic off has to undo the radio button, the gate's lock and the clock
    // together.
    p.model->onSetPipeDetectionDisplay(false);
    EXPECT_TRUE(p.find<QRadioButton>("radioButton_sonarImage")->isChecked());
    EXPECT_TRUE(gate->isEnabled());
    EXPECT_FALSE(p.find<QWidget>("frame_Time")->isVisible());
}

TEST(DeviceLumoraPropsTabs, APassiveSonarsPanelLocksWhatWouldChangeTheSonar)
{
    Panel p(modelOfType(16));
    const LumoraPanelForm& ui = p.panel.form();
    ASSERT_TRUE(ui.tabSerialPorts->isEnabled());
    // Goes straight to the panel, so the lock is tested without the model's part.
    p.panel.onPropertyChanged(101, true);
    EXPECT_FALSE(ui.tabSerialPorts->isEnabled());
    EXPECT_FALSE(ui.comboBox_SosMode->isEnabled());
    EXPECT_FALSE(ui.spinBox_DeviceID->isEnabled());
    // Checked by its missing step arrows rather than by isEnabled().
    EXPECT_EQ(ui.doubleSpinBox_Sos->buttonSymbols(), QAbstractSpinBox::NoButtons);
    EXPECT_TRUE(ui.tabDisplay->isEnabled()) << "the display stays the operator's";
    // The lock must come off again, or a sonar that is no longer passive could not be set up.
    p.panel.onPropertyChanged(101, false);
    EXPECT_TRUE(ui.tabSerialPorts->isEnabled());
    EXPECT_TRUE(ui.comboBox_SosMode->isEnabled());
}

// The routing table's Port boxes list the computer's serial ports as the
// sonar last heard of them, so that a serial output can be chosen.
TEST(DeviceLumoraPropsTabs, TheRoutingTableOffersTheSerialPorts)
{
    const auto model = modelOfType(16);
    // Given before the panel is built; the second call below covers a list that arrives while it
    // is open.
    model->onPortsUpdated({QStringLiteral("<None>"), QStringLiteral("/dev/ttyUSB2")});
    Panel p(model);
    auto* port = p.find<QComboBox>("Port1");
    ASSERT_NE(port, nullptr);
    EXPECT_GE(port->findText(QStringLiteral("/dev/ttyUSB2")), 0);
    model->onPortsUpdated({QStringLiteral("<None>"), QStringLiteral("/dev/ttyUSB2"), QStringLiteral("/dev/ttyUSB3")});
    ASSERT_GE(port->findText(QStringLiteral("/dev/ttyUSB3")), 0) << "a port that appears later is offered too";
    p.choose(port, QStringLiteral("/dev/ttyUSB3"));
    // Port1 belongs to the first output, which is entry 0 of the routing.
    EXPECT_EQ(lumora::toTableRouting(model->remV4Config()).entries[0].port, "/dev/ttyUSB3");
}

// Only the pipe-lay applications send the tracking sentence: leaving them
// turns a sentence output back into an image output over UDP in the table.
TEST(DeviceLumoraPropsTabs, LeavingPipeLayTrackingTurnsTheSentenceOutputIntoImagesOverUdp)
{
    const auto model = modelOfType(16);
    model->onPortsUpdated({QStringLiteral("<None>"), QStringLiteral("/dev/ttyUSB2")});
    // Comes first, since the sentence output stored below belongs to a pipe-lay application.
    model->onSetTargetTrackingType(lumora::PipeLayStinger);
    // Read, changed and written back: the routing is converted to the table's form, entry 0 is
    // changed there, and the result is converted back against the model's current configuration.
    devset::OutputRouting routing = lumora::toTableRouting(model->remV4Config());
    routing.entries[0].enabled = true;
    routing.entries[0].outputFormat = 1;
    routing.entries[0].port = "/dev/ttyUSB2";
    routing.entries[0].commsMode = 4;
    model->storeAndSendRemV4Config(lumora::toModelRouting(routing, model->remV4Config()));
    Panel p(model);
    widgets::RemV4Widget* table = p.panel.form().remv4table_widget;
    auto* port = p.find<QComboBox>("Port1");
    ASSERT_NE(port, nullptr);
    ASSERT_EQ(port->currentText(), QStringLiteral("/dev/ttyUSB2")) << "the sentence goes out on the serial port";

    // A refusal the table shows is noted and closed, so that it cannot hold the test.
    bool refused = false;
    // A modal box would keep setCurrentIndex() from returning. The timer repeats every 10 ms and
    // also runs in such a box's event loop, so it catches one whenever it opens.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&refused] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            refused = true;
            box->reject();
        }
    });
    closer.start(10);
    // Picked from the list, as a click does: the keys would step through the
    // applications between.
    QComboBox* applications = p.panel.form().comboBox_TrackingType;
    applications->setCurrentIndex(applications->findText(QStringLiteral("Pipe Lay Monitoring - Moonpool")));
    EXPECT_EQ(table->routing().entries[0].outputFormat, 1) << "the other pipe-lay application keeps the sentence";

    applications->setCurrentIndex(applications->findText(QStringLiteral("Korrant Tracking")));
    // Asserted before the table is read: if the application had not changed, an unchanged table
    // would say nothing.
    ASSERT_EQ(p.model->targetTrackingType(), lumora::KorrantTracking);
    EXPECT_FALSE(refused) << "the table refused the output it was shown";
    // The output has to stay switched on while its format goes from 1 to 0 and its transport to
    // UDP.
    EXPECT_TRUE(table->routing().entries[0].enabled);
    EXPECT_EQ(table->routing().entries[0].outputFormat, 0);
    EXPECT_EQ(table->routing().entries[0].commsMode, int(lumora::kUdpComms));
    // The table builds its boxes anew; the old ones go at the next turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Looked up again, since the earlier pointer may belong to a deleted box; without the deferred
    // deletes above, the name could still find the old one.
    port = p.find<QComboBox>("Port1");
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->currentText(), QStringLiteral("UDP"));
}

} // namespace
} // namespace gui

