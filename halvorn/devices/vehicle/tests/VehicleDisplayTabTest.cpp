// The Display and Diagnostics tabs of the vehicle's panel on the test's own X
// server: the user's clicks and typing reach the vehicle's configuration;
// charts, links to models, the rounding of typed values; the diagnostic lines.
#include "application/testsupport/ComboClicks.h"
#include "framework/base/DeviceCatalogue.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/panel/DeviceVehicleProps.h"
#include "devices/vehicle/panel/VehicleDiagnosticsTab.h"
#include "devices/vehicle/panel/VehicleDisplayTab.h"

#include "support/Eventually.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTime>

#include <gtest/gtest.h>

#include <memory>
#include "application/testsupport/TypeInto.h"

using namespace gui;

namespace {

// Synthetic mouse and key events drive a DeviceVehicleProps panel, and the results are read back
// from the vehicle's guiConfig, its signals and the widgets. The fixture owns one vehicle and the
// device list its surroundings report. A test usually fills charts or models first and then opens
// the panel on a tab; anything added later has to be announced through the vehicle before an open
// panel shows it. Widgets are found by object name, so renaming one breaks these tests. Second
// panels built on the same vehicle show that values live in the vehicle and not in the widgets.
// Screenshots go to this directory and are not compared with anything.
QString artefacts() { return QStringLiteral(HALVORN_TEST_ARTEFACTS "/vehicle"); }

class VehicleDisplay : public ::testing::Test {
protected:
    VehicleDisplay()
    {
        // QPixmap::save does not create directories, and the tests ignore its result, so without
        // this step the pictures would be missing with no failure reported.
        QDir().mkpath(artefacts());
        // A combo list ignores a release within the double-click time of its opening click.
        doubleClickInterval = QApplication::doubleClickInterval();
        QApplication::setDoubleClickInterval(0);
        // The callback reads the fixture's list at the time of the call, so charts added after the
        // vehicle is built are reported too.
        surroundings.listedDevices = [this] { return listed; };
        vehicle = std::make_shared<DeviceVehicle>(catalogue.findType(DeviceVehicle::kTypeVehicle), surroundings);
    }
    // The interval belongs to the whole application, so it is put back for the tests that run
    // afterwards in the same process.
    ~VehicleDisplay() override { QApplication::setDoubleClickInterval(doubleClickInterval); }

    // Only fills the list that the surroundings report. With a panel already open, a test must
    // also call onDeviceAdded on the vehicle.
    void chart(std::uint32_t id, const QString& label)
    {
        // What makes this device a chart is the type looked up in the catalogue; the class is the
        // same as the vehicle's.
        auto device = std::make_shared<DeviceVehicle>(catalogue.findType(vehiclepanel::kChartTypeId));
        device->setDeviceID(id);
        device->setLabel(label);
        listed.push_back({device, 255});
    }

    // Appends in call order, and that position is the model index the link tests expect in the
    // configuration. Offsets are in metres and rotations in degrees, whereas the configuration
    // holds whole millimetres and tenths. No signal is sent, so an open panel needs
    // modelListUpdated afterwards.
    void model(const std::string& name, QVector3D offset = {}, QVector3D rotation = {}, float scale = 1.0f)
    {
        auto m = std::make_shared<devset::VellmoraModel>();
        m->name = name;
        m->offset = offset;
        m->rotation = rotation;
        m->scale = scale;
        vehicle->models().push_back(m);
    }

    // The panel shown on its Display tab, reached by a click on the tab.
    std::unique_ptr<DeviceVehicleProps> openDisplay() { return openTab(2, "tabDisplay"); }

    // The index is the tab's place in the bar, and the object name confirms that the click reached
    // the intended page. The page must be the current one of a shown panel, because isVisible is
    // false for widgets on hidden pages. The checks are EXPECTs since gtest's ASSERT macros cannot
    // be used in a function that returns a value.
    std::unique_ptr<DeviceVehicleProps> openTab(int index, const char* name)
    {
        auto panel = std::make_unique<DeviceVehicleProps>(vehicle);
        panel->move(0, 0);
        panel->resize(700, 760);
        panel->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        auto* tabs = panel->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        EXPECT_EQ(tabs->currentWidget()->objectName(), QString::fromLatin1(name));
        return panel;
    }

    // A missing or differently typed child is reported with its name, but the null pointer is
    // still returned and the test goes on.
    template <typename W>
    W* find(QWidget& panel, const char* name)
    {
        W* w = panel.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    bool arrives(const std::function<bool()>& condition)
    {
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }

    // The ASSERT leaves just this helper, not the calling test, so a failed pick is recorded and
    // the caller's next lines still run.
    static void pick(QComboBox* combo, int index)
    {
        ASSERT_TRUE(apptest::pickFromList(combo, index)) << "entry " << index << ", shown " << combo->currentIndex();
    }

    // The tick box of a QGroupBox is painted by the style and is no child widget, so its rectangle
    // has to be asked of the style.
    static void clickGroupCheck(QGroupBox* group)
    {
        // The option describes the group as it is painted, because the title and frame features
        // can shift the box. A wrong description would send the click beside it.
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.subControls = QStyle::SC_GroupBoxCheckBox;
        option.text = group->title();
        option.features = QStyleOptionFrame::None;
        const QRect box =
            group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, group);
        QTest::mouseClick(group, Qt::LeftButton, {}, box.center());
    }

    // The old text is selected first so that the typed text replaces it instead of being inserted
    // into it. Enter ends the edit, after which the tests expect the value in the configuration at
    // once.
    void type(QDoubleSpinBox* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(apptest::typeInto(box, text));
        QTest::keyClick(box, Qt::Key_Enter);
    }

    // The constructor overwrites this value with the application's own interval before changing
    // that.
    int doubleClickInterval = 400;
    DeviceCatalogue catalogue;
    VehicleSurroundings surroundings;
    std::vector<VehicleSurroundings::ListedDevice> listed;
    // Members are destroyed in reverse order, so the fixture lets go of the vehicle before the
    // list and the catalogue it was built with.
    std::shared_ptr<DeviceVehicle> vehicle;
};

// Ties go towards plus infinity, not away from zero: -12.5 gives -12, where std::lround would give
// -13.
TEST(VehicleDisplayRounding, HalvesRoundUpwards)
{
    // The two products repeat the conversions of typed metres and degrees. A product can land a
    // hair beside the whole number, and cutting off the fraction could then lose a unit.
    struct Case {
        double value;
        std::int32_t rounded;
    } const cases[] = {{12.5, 13}, {-12.5, -12}, {-1.234 * 1000.0, -1234}, {-0.3 * 10.0, -3},
                       {0.4999, 0},  {-0.5, 0},    {2.5, 3},                {-2.5001, -3}};
    for (const Case& c : cases)
        EXPECT_EQ(vehiclepanel::roundHalfUp(c.value), c.rounded) << c.value;
}

TEST_F(VehicleDisplay, TheOptionBoxesClickedWriteTheirFields)
{
    auto panel = openDisplay();
    const struct {
        const char* box;
        bool devset::VehicleGuiConfig::*field;
    } boxes[] = {{"checkBox_3DFrame", &devset::VehicleGuiConfig::display3DFrame},
                 {"checkBox_Grid", &devset::VehicleGuiConfig::display3DGrid},
                 {"checkBox_altitude", &devset::VehicleGuiConfig::displayAltitude},
                 {"checkBox_showMarkers", &devset::VehicleGuiConfig::displayMarkers},
                 {"checkBox_showDepthAsTextOnly", &devset::VehicleGuiConfig::showDepthAsText}};
    // The state before the click is read from the vehicle, so the loop holds whether a field
    // starts on or off.
    for (const auto& b : boxes) {
        auto* box = find<QCheckBox>(*panel, b.box);
        const bool before = vehicle->settings().guiConfig.*b.field;
        EXPECT_EQ(box->isChecked(), before) << b.box;
        // The indicator sits at the left end; the middle of a wide check box may lie beyond its
        // label, where a click has no effect.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        EXPECT_EQ(vehicle->settings().guiConfig.*b.field, !before) << b.box;
    }
    auto* beam = find<QGroupBox>(*panel, "groupBox_Beam_Offsets");
    clickGroupCheck(beam);
    // One click is expected to switch the option on, so this also relies on the group starting
    // unticked.
    EXPECT_TRUE(vehicle->settings().guiConfig.display3DSonar);
    auto* fov = find<QGroupBox>(*panel, "groupBox_FOV_Offsets");
    clickGroupCheck(fov);
    EXPECT_TRUE(vehicle->settings().guiConfig.displayLumoraFov);

    pick(find<QComboBox>(*panel, "comboBox_ControlSize"), 0);
    EXPECT_EQ(vehicle->settings().guiConfig.controlsSize, 0);

    // The camera type goes to the view straight away; only the marker camera can be inverted.
    QSignalSpy cameraType(vehicle.get(), &DeviceVehicle::setCameraType);
    QSignalSpy invert(vehicle.get(), &DeviceVehicle::setInvertMarkerCamera);
    auto* invertBox = find<QCheckBox>(*panel, "checkBox_InvertMarkerCamera");
    EXPECT_FALSE(invertBox->isEnabled());
    pick(find<QComboBox>(*panel, "comboBox_CameraType"), 1);
    // Fatal, because the next line indexes the first recorded signal. Exactly one is expected for
    // one choice.
    ASSERT_EQ(cameraType.count(), 1);
    EXPECT_EQ(cameraType.at(0).at(0).toInt(), 1);
    EXPECT_EQ(vehicle->settings().guiConfig.cameraType, 1);
    // A disabled box would swallow the click, and the checks after it would then fail for a
    // misleading reason.
    ASSERT_TRUE(invertBox->isEnabled());
    QTest::mouseClick(invertBox, Qt::LeftButton, {}, QPoint(8, invertBox->height() / 2));
    ASSERT_EQ(invert.count(), 1);
    EXPECT_TRUE(invert.at(0).at(0).toBool());
    EXPECT_TRUE(vehicle->settings().guiConfig.invertMarkerCamera);
    pick(find<QComboBox>(*panel, "comboBox_CameraType"), 2);
    EXPECT_FALSE(invertBox->isEnabled());
    panel->grab().save(artefacts() + "/display.png");
}

TEST_F(VehicleDisplay, TypedOffsetsAndAnglesAreStoredInMillimetresAndTenths)
{
    auto panel = openDisplay();
    // An unticked QGroupBox disables its children, so both groups are ticked before anything is
    // typed into their spin boxes.
    clickGroupCheck(find<QGroupBox>(*panel, "groupBox_FOV_Offsets"));
    clickGroupCheck(find<QGroupBox>(*panel, "groupBox_Beam_Offsets"));
    auto* x = find<QDoubleSpinBox>(*panel, "doubleSpinBox_Xoffset_FOV");
    type(x, QStringLiteral("-1.234"));
    // Metres times 1000: -1.234 becomes -1234. Angles and scales are multiplied by 10 instead, so
    // -0.3 becomes -3 and 2.5 becomes 25.
    EXPECT_EQ(vehicle->settings().guiConfig.lumoraPositionMm[0], -1234);
    type(find<QDoubleSpinBox>(*panel, "doubleSpinBox_Roll_FOV"), QStringLiteral("-0.3"));
    EXPECT_EQ(vehicle->settings().guiConfig.lumoraAngles[0], -3);
    type(find<QDoubleSpinBox>(*panel, "doubleSpinBox_Scale_FOV"), QStringLiteral("2.5"));
    EXPECT_EQ(vehicle->settings().guiConfig.lumoraScale, 25);
    type(find<QDoubleSpinBox>(*panel, "doubleSpinBox_Zoffset_Beam"), QStringLiteral("0.75"));
    EXPECT_EQ(vehicle->settings().guiConfig.beamPositionMm[2], 750);
    type(find<QDoubleSpinBox>(*panel, "doubleSpinBox_Pitch_Beam"), QStringLiteral("-12.4"));
    // Beam angles have just two entries, roll and then pitch, so the typed pitch goes to index 1.
    EXPECT_EQ(vehicle->settings().guiConfig.beamAngles[1], -124);
    // A new panel shows the stored values again.
    DeviceVehicleProps again(vehicle);
    EXPECT_DOUBLE_EQ(find<QDoubleSpinBox>(again, "doubleSpinBox_Xoffset_FOV")->value(), -1.234);
    EXPECT_DOUBLE_EQ(find<QDoubleSpinBox>(again, "doubleSpinBox_Pitch_Beam")->value(), -12.4);
}

TEST_F(VehicleDisplay, AnUnsetChartAdoptsTheFirstListedAndNoneStaysApartFromChartZero)
{
    // Chart 7 is listed before chart 0 so that adopting the first listed differs from adopting the
    // lowest ID.
    chart(7, QStringLiteral("Harbour"));
    chart(0, QStringLiteral("Bay"));
    // The spy must exist before the panel opens, since opening it is what adopts a chart and
    // applies the configuration.
    QSignalSpy applied(vehicle.get(), &DeviceVehicle::configureVehicleGui);
    auto panel = openDisplay();
    auto* charts = find<QComboBox>(*panel, "comboBox_chartSelect");
    ASSERT_EQ(charts->count(), 3);
    EXPECT_EQ(charts->itemText(0), QStringLiteral("None"));
    EXPECT_EQ(vehicle->settings().guiConfig.chartDevice, 7);
    // Entry 0 is "None", so the charts follow from entry 1: Harbour (ID 7) at 1 and Bay (ID 0) at
    // 2.
    EXPECT_EQ(charts->currentIndex(), 1);
    EXPECT_EQ(applied.count(), 1);

    // The chart with ID 0 is a chart like any other.
    pick(charts, 2);
    EXPECT_EQ(vehicle->settings().guiConfig.chartDevice, 0);
    {
        DeviceVehicleProps again(vehicle);
        EXPECT_EQ(find<QComboBox>(again, "comboBox_chartSelect")->currentIndex(), 2);
    }
    // "None" is neither that chart nor unset: no chart is adopted afterwards.
    pick(charts, 0);
    EXPECT_LT(vehicle->settings().guiConfig.chartDevice, 0);
    // The field has three kinds of value: zero or more is a chart's ID, -1 is unset, and another
    // negative number stands for "None".
    EXPECT_NE(vehicle->settings().guiConfig.chartDevice, -1);
    // Were "None" stored as -1, this new panel would adopt chart 7 again and show entry 1.
    DeviceVehicleProps again(vehicle);
    EXPECT_EQ(find<QComboBox>(again, "comboBox_chartSelect")->currentIndex(), 0);
    EXPECT_LT(vehicle->settings().guiConfig.chartDevice, 0);

    // A chart added while the panel is open is listed; "None" stays chosen.
    chart(3, QStringLiteral("Approach"));
    vehicle->onDeviceAdded();
    ASSERT_EQ(charts->count(), 4);
    // The entry carries the device ID as its data; that ID matches the entry's position here by
    // coincidence.
    EXPECT_EQ(charts->itemData(3).toInt(), 3);
    EXPECT_EQ(charts->currentIndex(), 0);
    EXPECT_LT(vehicle->settings().guiConfig.chartDevice, 0);
}

TEST_F(VehicleDisplay, LinksTakeThePlacementOfTheFirstMatchingModel)
{
    // The models take indices 0 to 4 in this order. Hull matches no link list, and the two Lumora
    // models at 1 and 4 are kept apart so that list position and model index differ.
    model("Hull");
    model("Lumora R130 sonar", {0.25f, -0.5f, 1.0f}, {1.25f, 30.0f, -1.25f}, 1.5f);
    model("Altimeter PA500", {0.0f, -0.125f, 0.5f}, {-2.5f, 0.0f, 45.0f}, 2.0f);
    model("Camera front", {0.1f, 0.2f, 0.3f}, {10.0f, 20.0f, 5.0f}, 1.0f);
    model("Lumora R261 spare", {1.0f, 1.0f, 1.0f});
    auto panel = openDisplay();
    auto* fovModels = find<QComboBox>(*panel, "comboBox_linkFOV");
    ASSERT_EQ(fovModels->count(), 2);
    EXPECT_EQ(find<QComboBox>(*panel, "comboBox_linkBeam")->count(), 1);
    auto* linkFov = find<QCheckBox>(*panel, "checkBox_linkFOV");
    EXPECT_TRUE(linkFov->isVisible());
    EXPECT_FALSE(fovModels->isVisible());

    clickGroupCheck(find<QGroupBox>(*panel, "groupBox_FOV_Offsets"));
    QTest::mouseClick(linkFov, Qt::LeftButton, {}, QPoint(8, linkFov->height() / 2));
    // A reference to the vehicle's own configuration, so the checks below see the effect of each
    // later click.
    const devset::VehicleGuiConfig& c = vehicle->settings().guiConfig;
    EXPECT_EQ(c.lumoraDisplayName, "Lumora R130 sonar");
    EXPECT_EQ(c.linkedLumoraIndex, 1u);
    EXPECT_EQ(c.lumoraPositionMm, (std::array<std::int32_t, 3>{250, -500, 1000}));
    // roll from z, pitch from x, yaw from y; the halves round upwards.
    EXPECT_EQ(c.lumoraAngles, (std::array<std::int32_t, 3>{-12, 13, 300}));
    EXPECT_EQ(c.lumoraScale, 15);
    EXPECT_TRUE(fovModels->isVisible());
    EXPECT_FALSE(find<QWidget>(*panel, "widget_FOV_Offsets")->isVisible());
    pick(fovModels, 1);
    EXPECT_EQ(c.lumoraDisplayName, "Lumora R261 spare");
    // The stored index counts all models, not the entries of the list: entry 1 here is model 4.
    EXPECT_EQ(c.linkedLumoraIndex, 4u);
    EXPECT_EQ(c.lumoraPositionMm, (std::array<std::int32_t, 3>{1000, 1000, 1000}));

    clickGroupCheck(find<QGroupBox>(*panel, "groupBox_Beam_Offsets"));
    auto* linkBeam = find<QCheckBox>(*panel, "checkBox_linkBeam");
    QTest::mouseClick(linkBeam, Qt::LeftButton, {}, QPoint(8, linkBeam->height() / 2));
    EXPECT_EQ(c.beamDisplayName, "Altimeter PA500");
    EXPECT_EQ(c.linkedAltimeterIndex, 2u);
    EXPECT_EQ(c.beamPositionMm, (std::array<std::int32_t, 3>{0, -125, 500}));
    // Roll comes from z, 45 degrees as 450, and pitch from x, -2.5 degrees as -25. The rotation
    // about y has no place in the beam's two angles.
    EXPECT_EQ(c.beamAngles, (std::array<std::int32_t, 2>{450, -25}));
    EXPECT_EQ(c.beamScale, 20);

    auto* camera = find<QCheckBox>(*panel, "checkBox_camera");
    ASSERT_TRUE(camera->isEnabled());
    // The link is expected from ticking the box, so a box that is already ticked is first cleared;
    // the click after it is then a tick in either case.
    if (camera->isChecked())
        QTest::mouseClick(camera, Qt::LeftButton, {}, QPoint(8, camera->height() / 2));
    QTest::mouseClick(camera, Qt::LeftButton, {}, QPoint(8, camera->height() / 2));
    EXPECT_TRUE(c.cameraFrustum);
    EXPECT_EQ(c.cameraDisplayName, "Camera front");
    EXPECT_EQ(c.cameraIndex, 3u);
    EXPECT_EQ(c.cameraPositionMm, (std::array<std::int32_t, 3>{100, 200, 300}));
    // Same axis order as for the sonar: z 5, x 10 and y 20 degrees become 50, 100 and 200.
    EXPECT_EQ(c.cameraAngles, (std::array<std::int32_t, 3>{50, 100, 200}));
    panel->grab().save(artefacts() + "/display-linked.png");

    // Unlinking forgets the name and shows the typed offsets again; the values stay.
    QTest::mouseClick(linkFov, Qt::LeftButton, {}, QPoint(8, linkFov->height() / 2));
    EXPECT_TRUE(c.lumoraDisplayName.empty());
    // These are the values of the model linked last, Lumora R261 spare, not those of the first
    // match.
    EXPECT_EQ(c.lumoraPositionMm, (std::array<std::int32_t, 3>{1000, 1000, 1000}));
    EXPECT_TRUE(find<QWidget>(*panel, "widget_FOV_Offsets")->isVisible());
    EXPECT_FALSE(fovModels->isVisible());
}

TEST_F(VehicleDisplay, WithoutMatchingModelsTheLinkRowsAreHiddenAndTheCameraDisabled)
{
    model("Hull");
    auto panel = openDisplay();
    EXPECT_FALSE(find<QCheckBox>(*panel, "checkBox_linkFOV")->isVisible());
    EXPECT_FALSE(find<QCheckBox>(*panel, "checkBox_linkBeam")->isVisible());
    // With no model to link to, the typed offsets are the remaining way to place the view, so they
    // stay visible.
    EXPECT_TRUE(find<QWidget>(*panel, "widget_FOV_Offsets")->isVisible());
    EXPECT_TRUE(find<QWidget>(*panel, "widget_Beam_Offsets")->isVisible());
    auto* camera = find<QCheckBox>(*panel, "checkBox_camera");
    EXPECT_FALSE(camera->isEnabled());
    EXPECT_FALSE(camera->isChecked());
    // A model added later brings its link row.
    model("Lumora R160 head");
    // Adding to the list does not tell the panel; this signal makes it look through the models
    // again.
    emit vehicle->modelListUpdated();
    EXPECT_TRUE(find<QCheckBox>(*panel, "checkBox_linkFOV")->isVisible());
}

TEST_F(VehicleDisplay, DiagnosticLinesArePausedDroppedAndClearedAtTheUsersClick)
{
    auto panel = openTab(4, "tabDiagnostics");
    auto* raw = find<QPlainTextEdit>(*panel, "plainTextEdit_RawVlbv");
    auto* pause = find<QCheckBox>(*panel, "pauseDisplayCheckBox");
    // Reads the text afresh at each call. Empty parts are skipped because splitting an empty text
    // would otherwise count as one line.
    const auto lines = [raw] { return raw->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); };
    emit vehicle->displayDiagnosticsString(QStringLiteral("<< Data Reply, Heading value = 12"));
    ASSERT_EQ(lines().size(), 1);
    // The time of day, a blank and the text.
    EXPECT_TRUE(QTime::fromString(lines()[0].section(QLatin1Char(' '), 0, 0), Qt::TextDate).isValid()) << lines()[0].toStdString();
    EXPECT_TRUE(lines()[0].endsWith(QStringLiteral(" << Data Reply, Heading value = 12")));

    // The box sits to the right of its text.
    QTest::mouseClick(pause, Qt::LeftButton, {}, QPoint(pause->width() - 8, pause->height() / 2));
    ASSERT_TRUE(pause->isChecked());
    emit vehicle->displayDiagnosticsString(QStringLiteral("while paused"));
    QTest::mouseClick(pause, Qt::LeftButton, {}, QPoint(pause->width() - 8, pause->height() / 2));
    ASSERT_FALSE(pause->isChecked());
    emit vehicle->displayDiagnosticsString(QStringLiteral("after"));
    // The line sent during the pause is dropped, not held back: what remains is the first line and
    // "after".
    ASSERT_EQ(lines().size(), 2);
    EXPECT_FALSE(raw->toPlainText().contains(QStringLiteral("while paused")));
    EXPECT_TRUE(lines()[1].endsWith(QStringLiteral(" after")));

    for (int i = 0; i < 25; ++i)
        emit vehicle->displayDiagnosticsString(QStringLiteral("line %1").arg(i));
    ASSERT_EQ(lines().size(), VehicleDiagnosticsTab::kLinesKept);
    EXPECT_TRUE(lines().last().endsWith(QStringLiteral(" line 24")));
    EXPECT_TRUE(lines().first().endsWith(QStringLiteral(" line 5")));
    panel->grab().save(artefacts() + "/diagnostics.png");

    auto* clear = find<QPushButton>(*panel, "clearButton");
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(raw->toPlainText().isEmpty());
}

} // namespace
