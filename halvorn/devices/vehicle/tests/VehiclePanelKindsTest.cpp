// The vehicle's panel by vehicle kind and run mode on the test's own X server:
// which controls a vLBV, a plain vehicle and an Outland vehicle show, the
// Outland vehicle's port picked with real mouse clicks, and the housing of the
// imaging sonar a fresh vehicle is given when the panel chooses its sonar.
#include "application/testsupport/HeldDiskWorker.h"
#include "application/threading/DiskWork.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/panel/DeviceVehicleProps.h"
#include "application/units/AppUnits.h"

#include "support/Eventually.h"
#include "support/ScopedEnv.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "application/testsupport/ComboClicks.h"

#include <gtest/gtest.h>

#include <memory>

using namespace gui;

namespace {

// Shows the vehicle's settings panel in a real window and checks its widgets after genuine mouse
// clicks, for different vehicle kinds and run modes. The fixture builds vehicles from the device
// catalogue and one set of surroundings: a device list, a temporary program folder and, in some
// tests, port or environment callbacks. A test fills these first, then makes the vehicle, opens
// the panel on a tab and finds widgets by object name. Values reach the panel through the
// vehicle's own signals and slots, with no back end involved.
class VehiclePanelKinds : public ::testing::Test {
protected:
    // The interval is one value for the whole application, so the old one is kept for the
    // destructor to put back.
    VehiclePanelKinds()
    {
        // A combo list ignores a release within the double-click time of its opening click.
        doubleClickInterval = QApplication::doubleClickInterval();
        QApplication::setDoubleClickInterval(0);
        // Lets QSignalSpy record std::string arguments, which the port test reads back with
        // value<std::string>().
        qRegisterMetaType<std::string>();
        // Reads the member anew at each call and returns a copy, so devices listed later are seen
        // too. The callback must not outlive the fixture.
        surroundings.listedDevices = [this] { return listed; };
        surroundings.programFolder = QString::fromStdString(program.path());
    }
    ~VehiclePanelKinds() override { QApplication::setDoubleClickInterval(doubleClickInterval); }

    // Tests change the surroundings before this call, so that the vehicle is built with them.
    std::shared_ptr<DeviceVehicle> makeVehicle(int type)
    {
        return std::make_shared<DeviceVehicle>(catalogue.findType(type), surroundings);
    }

    // Lists a plain vehicle device under a sonar's label, so the label alone marks it as a sonar;
    // 255 is its node ID.
    void listSonar(const QString& label)
    {
        auto device = std::make_shared<DeviceVehicle>(catalogue.findType(DeviceVehicle::kTypeVehicle));
        device->setLabel(label);
        listed.push_back({device, 255});
    }

    // Writes a minimal mesh, one triangle whose three indices all name vertex 0, under each file
    // name in the program folder's models directory. A failed save ends this helper only, not the
    // calling test.
    void shipHousings(std::initializer_list<const char*> files)
    {
        devset::VellmoraModel mesh;
        mesh.indices = {0, 0, 0};
        mesh.vertices.assign(9, 0.5f);
        const QString models = QString::fromStdString(program.path()) + QStringLiteral("/models/");
        for (const char* file : files)
            ASSERT_TRUE(mesh.saveFile((models + QString::fromLatin1(file)).toStdString()));
    }

    // The panel shown on a tab reached by a click on that tab.
    std::unique_ptr<DeviceVehicleProps> openOnTab(const std::shared_ptr<DeviceVehicle>& vehicle, const QString& title)
    {
        auto panel = std::make_unique<DeviceVehicleProps>(vehicle);
        panel->move(0, 0);
        panel->resize(700, 760);
        panel->show();
        // Mouse clicks and isVisible() checks need a window that is really on screen, so the tab
        // is clicked only after this wait.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        clickTab(*panel, title);
        return panel;
    }

    // Clicks the centre of the tab with this title. If no tab has it, nothing is clicked and the
    // check at the end fails with the title still shown.
    static void clickTab(DeviceVehicleProps& panel, const QString& title)
    {
        auto* tabs = panel.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        QTabBar* bar = tabs->tabBar();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == title)
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()), title);
    }

    // Looks a widget up by object name and records a failure with that name when it is missing.
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. W may be a
    // base class: QWidget finds labels and edits alike.
    template <typename W>
    static W* find(QWidget& panel, const char* name)
    {
        W* w = panel.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    static bool arrives(const std::function<bool()>& condition)
    {
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }

    static void pick(QComboBox* combo, int index)
    {
        ASSERT_TRUE(apptest::pickFromList(combo, index)) << "entry " << index << ", shown " << combo->currentIndex();
    }

    testsupport::TempDir program;
    DeviceCatalogue catalogue;
    VehicleSurroundings surroundings;
    std::vector<VehicleSurroundings::ListedDevice> listed;
    // Overwritten in the constructor with the application's own value.
    int doubleClickInterval = 400;
};

TEST_F(VehiclePanelKinds, EachKindShowsItsOwnControls)
{
    // The columns after the run mode are expectations. Connection depends on kind and mode
    // together, as only the plain vehicle outside Outland mode lacks it; the other three follow
    // the kind alone.
    const struct {
        const char* what;
        int type;
        bool outland;
        bool connection, vlbvReadouts, attitudeSourcesEnabled, controlSize;
    } cases[] = {
        {"plain vehicle", DeviceVehicle::kTypeVehicle, false, false, false, true, true},
        {"Outland vehicle", DeviceVehicle::kTypeVehicle, true, true, false, true, true},
        {"vLBV", DeviceVehicle::kTypeVlbv, false, true, true, false, false},
        {"vLBV in Outland mode", DeviceVehicle::kTypeVlbv, true, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the vehicle and panel are made and, being declared first, undone only after
        // the panel is destroyed.
        const devicestest::ScopedRunMode outland(app::RunMode::outland, c.outland);
        auto panel = openOnTab(makeVehicle(c.type), QStringLiteral("General"));
        // isVisible() is false for a widget on a tab page that is not in front, so each group of
        // checks follows a click on its own tab.
        EXPECT_EQ(find<QGroupBox>(*panel, "groupBox_Connection")->isVisible(), c.connection);
        for (const char* readout : {"label_camera", "doubleSpinBox_Camera", "label_intTemp", "lineEdit_IntTemp",
                                    "label_extTemp", "lineEdit_ExtTemp"})
            EXPECT_EQ(find<QWidget>(*panel, readout)->isVisible(), c.vlbvReadouts) << readout;
        EXPECT_TRUE(find<QWidget>(*panel, "lineEdit_Depth")->isVisible());

        clickTab(*panel, QStringLiteral("Configuration"));
        for (const char* source : {"comboBox_HeadingSel", "comboBox_PitchRollSel", "comboBox_DepthSel"})
            EXPECT_EQ(find<QComboBox>(*panel, source)->isEnabled(), c.attitudeSourcesEnabled) << source;
        for (const char* source : {"comboBox_AltitudeSel", "comboBox_GPSSel", "comboBox_LumoraSel"})
            EXPECT_TRUE(find<QComboBox>(*panel, source)->isEnabled()) << source;
        // A plain vehicle's own data port is a source only in Outland mode.
        const bool dataPort = find<QComboBox>(*panel, "comboBox_AltitudeSel")->findText(QStringLiteral("Data Port")) >= 0;
        // Expected of the vLBV as well: the two rows in Outland mode must have the entry, the
        // other two must not. findText() gives -1 for an absent entry.
        EXPECT_EQ(dataPort, c.outland);

        clickTab(*panel, QStringLiteral("Display"));
        EXPECT_EQ(find<QComboBox>(*panel, "comboBox_ControlSize")->isVisible(), c.controlSize);
        EXPECT_EQ(find<QWidget>(*panel, "label_ControlSize")->isVisible(), c.controlSize);
    }
}

TEST_F(VehiclePanelKinds, AVlbvShowsItsCameraTiltAndTemperaturesAsTheyArrive)
{
    auto vehicle = makeVehicle(DeviceVehicle::kTypeVlbv);
    auto panel = openOnTab(vehicle, QStringLiteral("General"));
    auto* tilt = find<QDoubleSpinBox>(*panel, "doubleSpinBox_Camera");
    auto* inside = find<QLineEdit>(*panel, "lineEdit_IntTemp");
    auto* outside = find<QLineEdit>(*panel, "lineEdit_ExtTemp");
    // The text before any record has no space before the unit, unlike the "22 °C" a record writes,
    // so the two can be told apart.
    EXPECT_EQ(inside->text(), QStringLiteral("0°C"));
    using R = VQF::VLBVControlsRecord;
    // The presence bits say which fields of a record count. All rows go to one panel in order, so
    // a row's expected values include what earlier rows left: the second sends a tilt of 90
    // without its bit, and -35 stays.
    const struct {
        std::uint8_t presence;
        double internal, external;
        std::int32_t cameraTilt;
        double shownTilt;
        const char* shownInside;
        const char* shownOutside;
    } records[] = {
        {R::TemperaturesPresent | R::CameraTiltPresent, 21.5, -3.44, -35, -35.0, "22 °C", "-3.4 °C"},
        {R::DepthPresent, 40.0, 40.0, 90, -35.0, "22 °C", "-3.4 °C"},   // neither reported: both kept
        {R::CameraTiltPresent, 40.0, 40.0, 170, 170.0, "22 °C", "-3.4 °C"},
        {R::TemperaturesPresent, 9.96, 4.0, 0, 170.0, "10 °C", "4 °C"},
    };
    // The expected temperatures have two significant digits and no trailing zeros: 21.5 gives 22,
    // -3.44 gives -3.4, 9.96 gives 10 and 4.0 gives 4.
    for (const auto& r : records) {
        R record;
        record.presence = r.presence;
        record.internalTemperature = r.internal;
        record.externalTemperature = r.external;
        record.cameraTilt = r.cameraTilt;
        // The widgets are read straight after the emit, so the panel has to update within it and
        // not through a queued call.
        emit vehicle->processSeabotixVlbvRecord(record);
        EXPECT_EQ(tilt->value(), r.shownTilt);
        EXPECT_EQ(inside->text(), QString::fromUtf8(r.shownInside));
        EXPECT_EQ(outside->text(), QString::fromUtf8(r.shownOutside));
    }
}

TEST_F(VehiclePanelKinds, APortListReachesOnlyAVehicleThatHasAPort)
{
    const QStringList ports{QStringLiteral("/dev/ttyS4"), QStringLiteral("/dev/ttyUSB0"), QStringLiteral("<None>")};
    const struct {
        const char* what;
        int type;
        bool outland;
        bool listed;
    } cases[] = {
        {"plain vehicle keeps the form's ports", DeviceVehicle::kTypeVehicle, false, false},
        {"Outland vehicle lists the ports", DeviceVehicle::kTypeVehicle, true, true},
        {"vLBV lists the ports", DeviceVehicle::kTypeVlbv, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const devicestest::ScopedRunMode outland(app::RunMode::outland, c.outland);
        auto vehicle = makeVehicle(c.type);
        auto panel = openOnTab(vehicle, QStringLiteral("General"));
        auto* port = find<QComboBox>(*panel, "comboBox_ConnPort");
        // Sent after the panel is open, so this checks a list that changes under a panel already
        // on screen.
        vehicle->onPortsUpdated(ports);
        if (!c.listed) {
            // The four entries the list had before the update are still there, the first of them
            // unchanged.
            EXPECT_EQ(port->count(), 4);
            EXPECT_EQ(port->itemText(0), QStringLiteral("Tidewell Port A"));
            continue;
        }
        ASSERT_EQ(port->count(), ports.size());
        EXPECT_EQ(port->currentText(), QStringLiteral("<None>")) << "the stored port is shown";
        // Both spies start after the panel is built and the ports are listed, so they count only
        // what the picks below cause.
        QSignalSpy opens(vehicle.get(), &DeviceGeneric::openDevice);
        QSignalSpy closes(vehicle.get(), &DeviceGeneric::closeDevice);
        pick(port, 1);
        EXPECT_EQ(vehicle->settings().port, "/dev/ttyUSB0");
        // last() on an empty spy is invalid, so the test has to stop here if nothing was opened.
        ASSERT_FALSE(opens.isEmpty());
        EXPECT_EQ(opens.last().at(0).value<std::string>(), "/dev/ttyUSB0");
        // "<None>" closes the port; an Outland vehicle is then opened without one.
        pick(port, 2);
        // Counted over both picks: changing to /dev/ttyUSB0 must not have sent a close of its own.
        EXPECT_EQ(closes.size(), 1);
        // For the vLBV the comparison must be false: its last open request may not be "N/A".
        EXPECT_EQ(opens.last().at(0).value<std::string>() == "N/A", c.outland);
    }
}

// The depth a combined sonar's pressure sensor gives reaches the readout
// through the vehicle's data record; depth and altitude read in the user's
// unit system with its suffix.
TEST_F(VehiclePanelKinds, TheDepthAndAltitudeReadoutsShowTheSensorsValuesInTheUsersUnits)
{
    // The unit system is shared by the whole process; the destructor resets it to metric however
    // the test ends.
    struct RestoreUnits {
        ~RestoreUnits() { AppUnits::instance()->onSetUnitSystem(units::metric); }
    } restore;
    AppUnits::instance()->onSetUnitSystem(units::metric);
    auto sonar = std::make_shared<DeviceVehicle>(catalogue.findType(DeviceVehicle::kTypeVehicle));
    sonar->setLabel(QStringLiteral("ZephalLumora 1"));
    // Node ID 3 matches status.nodeId below, which ties the record to this listed sonar.
    listed.push_back({sonar, 3});
    // Fixed values make the depth reproducible: surface pressure in millibar, water density in kg
    // per litre and gravity in m/s².
    surroundings.environment = [](double& pressure, double& density, double& gravity) {
        pressure = 1013.25;
        density = 1.029;
        gravity = 9.80421;
    };
    auto vehicle = makeVehicle(DeviceVehicle::kTypeVehicle);
    vehicle->onSetDepthSource(sonar->displayName(false).toStdString());
    auto panel = openOnTab(vehicle, QStringLiteral("General"));
    auto* depth = find<QLineEdit>(*panel, "lineEdit_Depth");
    auto* altitude = find<QLineEdit>(*panel, "lineEdit_Altitude");

    VehicleSonarStatus status;
    status.nodeId = 3;
    // 15 bar less 1.01325 bar is 1398675 Pa; divided by 1029 kg/m³ × 9.80421 m/s² that is 138.64
    // m.
    status.pressureReading = 32768.0;   // 15 bar
    status.sensorFlags = 0x02;
    vehicle->onProcessLumoraStatus(status);
    EXPECT_EQ(depth->text(), QStringLiteral("138.64 m"));
    emit vehicle->processSRCAltitude(12.5f);
    EXPECT_EQ(altitude->text(), QStringLiteral("12.50 m"));

    // Both values are sent again after the switch, so the test does not show whether a readout
    // changes on the switch alone.
    AppUnits::instance()->onSetUnitSystem(units::imperial);
    vehicle->onProcessLumoraStatus(status);
    // Fits a factor of 3.2808 feet per metre: 138.64 gives 454.85 and 12.5 gives 41.01. Dividing
    // by 0.3048 would round the depth to 454.86.
    EXPECT_EQ(depth->text(), QStringLiteral("454.85 ft"));
    emit vehicle->processSRCAltitude(12.5f);
    EXPECT_EQ(altitude->text(), QStringLiteral("41.01 ft"));
}

// A stored rate the list does not hold shows its first rate and sends none;
// ports another device holds are greyed, the vehicle's own is not.
TEST_F(VehiclePanelKinds, AnUnknownRateShowsTheFirstAndBusyPortsAreGreyed)
{
    // The vehicle's own port is in the list on purpose, to show that it is left enabled all the
    // same.
    surroundings.portsInUse = [] { return QStringList{QStringLiteral("/dev/ttyS4"), QStringLiteral("/dev/ttyUSB0")}; };
    auto vehicle = makeVehicle(DeviceVehicle::kTypeVlbv);
    vehicle->onSetBaudRate(12345);
    vehicle->onSetConnectionPort("/dev/ttyUSB0");
    // Starts after the rate was stored and before the panel is built, so any rate in it was sent
    // by the panel.
    QSignalSpy rates(vehicle.get(), &DeviceGeneric::setBaudRate);
    auto panel = openOnTab(vehicle, QStringLiteral("General"));
    auto* rate = find<QComboBox>(*panel, "comboBox_ConnBaudRate");
    EXPECT_EQ(rate->currentText(), QStringLiteral("300"));
    EXPECT_TRUE(rates.isEmpty());

    vehicle->onPortsUpdated({QStringLiteral("/dev/ttyS4"), QStringLiteral("/dev/ttyUSB0"), QStringLiteral("<None>")});
    auto* port = find<QComboBox>(*panel, "comboBox_ConnPort");
    ASSERT_EQ(port->count(), 3);
    // A combo box has no call for the state of one entry; it is read from the item flags of its
    // model.
    const auto enabled = [port](int row) {
        return bool(port->model()->flags(port->model()->index(row, 0)) & Qt::ItemIsEnabled);
    };
    EXPECT_FALSE(enabled(0)) << "held by another device";
    EXPECT_TRUE(enabled(1)) << "the vehicle's own port";
    EXPECT_TRUE(enabled(2));
    EXPECT_EQ(port->currentText(), QStringLiteral("/dev/ttyUSB0"));
}

TEST_F(VehiclePanelKinds, AFreshVehiclesChosenSonarBringsItsHousing)
{
    shipHousings({"Lumora R130.vlm", "Lumora R140.vlm", "ZephalLumora.vlm"});
    const struct {
        const char* what;
        const char* sonar;
        bool userChose;
        // Null expects no model at all, an empty name expects the first housing in the panel's
        // list, and any other name expects that housing.
        const char* housing;   // empty: no model added
    } cases[] = {
        {"a make in the name picks its housing", "Lumora R140 - 3", false, "Lumora R140"},
        {"the combined sonar", "ZephalLumora - 7", false, "ZephalLumora"},
        {"no make takes the first listed housing", "Lumora - 5", false, ""},
        {"a sonar the user chose is only reselected", "Lumora R140 - 3", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        listed.clear();
        listSonar(QString::fromLatin1(c.sonar));
        auto vehicle = makeVehicle(DeviceVehicle::kTypeVehicle);
        // Setting "None" counts as a choice, so the panel has to keep it although a suitable sonar
        // is listed.
        if (c.userChose)
            vehicle->onSetLumoraSource("None");
        // The housing's file is read on the disk worker, held here as on a busy machine: the
        // housing joins the list, and the panel's tree, when the read comes back.
        apptest::HeldDiskWorker busyDisk;
        auto panel = openOnTab(vehicle, QStringLiteral("Models"));
        // The read is still held, so the panel has opened without waiting for the file.
        EXPECT_TRUE(vehicle->models().empty());
        // The worker has to be let go before finish(), which is where the test waits for the read.
        busyDisk.release();
        app::diskwork::finish();
        auto* housings = find<QComboBox>(*panel, "comboBox_LumoraModel");
        ASSERT_EQ(housings->count(), 3);
        if (!c.housing) {
            EXPECT_TRUE(vehicle->models().empty());
            EXPECT_EQ(vehicle->settings().lumoraSource, "None");
            continue;
        }
        EXPECT_EQ(find<QComboBox>(*panel, "comboBox_LumoraSel")->currentText(), QString::fromLatin1(c.sonar));
        // Stops the test here if the list is empty, since models()[0] is used next.
        ASSERT_EQ(vehicle->models().size(), 1u);
        // The housing comes from the shipped folder; the first listed one for a sonar of no known make.
        const QString housing = *c.housing ? QString::fromLatin1(c.housing) : housings->itemText(0);
        EXPECT_TRUE(QString::fromStdString(vehicle->models()[0]->file).endsWith(housing + QStringLiteral(".vlm")))
            << vehicle->models()[0]->file;
        // The name check above would accept the file in any folder; this one ties it to the
        // temporary program folder.
        EXPECT_EQ(QFileInfo(QString::fromStdString(vehicle->models()[0]->file)).absolutePath(),
                  QDir(QString::fromStdString(program.path())).filePath(QStringLiteral("models")));
        EXPECT_EQ(find<QTreeWidget>(*panel, "treeWidget_Models")->topLevelItemCount(), 1);
    }
}

} // namespace
