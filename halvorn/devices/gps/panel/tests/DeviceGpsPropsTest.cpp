// The GPS panel made by the device framework's panel factory: typed vessel
// numbers as the user enters them, the plan view, the custom icon, and the
// sentence choice made by key presses reaching, through the real back end,
// the processing that reads the NMEA simulator's sentences.
#include "gui/tests/ClientFixture.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceStatus.h"
#include "framework/controller/DeviceController.h"
#include "devices/gps/model/DeviceGps.h"
#include "devices/gps/node/DeviceGpsNode.h"
#include "devices/gps/model/GpsFamily.h"
#include "devices/gps/panel/DeviceGpsProps.h"
#include "devicesettings/GpsMarker.h"

#include "application/project/AppProjects.h"
#include "application/units/AppUnits.h"
#include "framework/base/tests/SerialSensorBackEnd.h"

#include "NmeaSim.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"
#include "application/testsupport/TypeInto.h"
#include "application/testsupport/HeldDiskWorker.h"
#include "application/threading/DiskWork.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <mutex>

namespace {

using Rec = VQF::GpsDataRecord;
constexpr int kGpsType = 34;

// Registers the GPS panel before asking the factory for it. The widget is made without a parent,
// so the returned pointer is its sole owner; after a failed cast that pointer is empty.
std::unique_ptr<gpspanel::DeviceGpsProps> panelFor(const std::shared_ptr<gui::DeviceGps>& gps)
{
    gpspanel::registerGpsPanel();
    QWidget* made = gui::createPropertiesPanel(gps, nullptr);
    auto* panel = qobject_cast<gpspanel::DeviceGpsProps*>(made);
    EXPECT_NE(panel, nullptr) << "the framework's panel of a GPS";
    return std::unique_ptr<gpspanel::DeviceGpsProps>(panel);
}

// Replaces the text through key events, as a user does; setText would not emit textEdited or
// editingFinished. The keys need focus, so the panel must be shown. Return ends the edit without
// moving the focus.
void type(QLineEdit* edit, const QString& text)
{
    EXPECT_TRUE(apptest::focusForKeys(edit));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_TRUE(apptest::typeInto(edit, text));
    QTest::keyClick(edit, Qt::Key_Return);
}

// A panel over a device with no back end node behind it. GoogleTest builds a new fixture for each
// test, so the device is a fresh one every time.
class GpsPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel = panelFor(gps);
        ASSERT_TRUE(panel);
        panel->show();
    }
    void TearDown() override
    {
        // The panel goes first, so neither the unit change nor the clearing of families reaches
        // it. The unit system belongs to a shared instance; left in feet it would change what
        // later tests read.
        panel.reset();
        gui::AppUnits::instance()->onSetUnitSystem(units::metric);
        gui::clearDeviceFamilies();
    }
    devset::GPSMarker& marker() { return *gps->settings().marker; }
    const gpspanel::GpsPropsForm& ui() const { return panel->form(); }

    std::shared_ptr<gui::DeviceGps> gps =
        std::make_shared<gui::DeviceGps>(gui::DeviceCatalogue().findType(kGpsType));
    std::unique_ptr<gpspanel::DeviceGpsProps> panel;
};

TEST_F(GpsPanel, TypedVesselNumbersAreStoredConvertedAndHeldToTheirRanges)
{
    int dimensionsSignals = 0;
    QObject::connect(gps.get(), &gui::DeviceGps::setVesselDims, [&] { ++dimensionsSignals; });
    struct Case {
        QLineEdit* edit;
        const char* typed;
        std::function<double()> stored;
        double expected;
        const char* shown;
    };
    // Rows build on each other, since a refused text leaves the earlier value. 0.5 m is 5 tenths,
    // raised to the minimum 10 and shown as 1; 200 m is 2000 tenths, cut to 1500. 44.5 is stored
    // as 45 with its text kept, then 1e3 is refused and the edit falls back to the stored 45. The
    // refused 1.2.3 likewise leaves 500.
    const Case cases[] = {
        {ui().lineEdit_VesselLength, "0.5", [&] { return double(marker().vesselLengthDm); }, 10, "1"},
        {ui().lineEdit_VesselLength, "200", [&] { return double(marker().vesselLengthDm); }, 1500, "150"},
        {ui().lineEdit_VesselBeam, "60", [&] { return double(marker().vesselBeamDm); }, 500, "50"},
        {ui().lineEdit_VesselBowAngle, "44.5", [&] { return double(marker().vesselBowAngle); }, 45, "44.5"},
        {ui().lineEdit_VesselBowAngle, "1e3", [&] { return double(marker().vesselBowAngle); }, 45, "45"},
        {ui().lineEdit_AntennaX, "600", [&] { return marker().antennaOffset[0]; }, 500, "500"},
        {ui().lineEdit_AntennaX, "1.2.3", [&] { return marker().antennaOffset[0]; }, 500, "500"},
        {ui().lineEdit_AntennaY, "-", [&] { return marker().antennaOffset[1]; }, 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        type(c.edit, QString::fromLatin1(c.typed));
        EXPECT_DOUBLE_EQ(c.stored(), c.expected);
        EXPECT_EQ(c.edit->text(), c.shown);
    }
    // Five of the eight rows are accepted but four signals are due, so an accepted entry does not
    // always raise one.
    EXPECT_EQ(dimensionsSignals, 4);

    // In feet: 10 ft is 3.0 m in tenths, the text stays; back in metres the edit shows 3.
    gui::AppUnits::instance()->onSetUnitSystem(units::imperial);
    EXPECT_EQ(ui().label_Length->text(), "Length(ft)");
    type(ui().lineEdit_VesselLength, QStringLiteral("10"));
    // 10 ft is 30.48 tenths of a metre and whole tenths are kept, so the return to metres below
    // gives 3 and not 3.048.
    EXPECT_EQ(marker().vesselLengthDm, 30);
    EXPECT_EQ(ui().lineEdit_VesselLength->text(), "10");
    gui::AppUnits::instance()->onSetUnitSystem(units::metric);
    EXPECT_EQ(ui().lineEdit_VesselLength->text(), "3");
}

TEST_F(GpsPanel, PortsAnotherDeviceHoldsAreGreyedAndTheReceiversOwnStaysChoosable)
{
    // The window's controller keeps the back end's port table; a port it marks busy is held.
    gui::DeviceController controller;
    const auto entry = [](const char* name, std::uint16_t number, std::uint8_t busy) {
        rdx::CommPortEntry e;
        e.name = name;
        e.portNumber = number;
        e.busy = busy;
        return e;
    };
    // Set before the port table arrives: ttyS5 is busy just like ttyS3, and this is what makes it
    // the receiver's own.
    gps->onSetConnectionPort("/dev/ttyS5");
    controller.onUpdateComPortsOnDevices(
        {entry("/dev/ttyS3", 3, 1), entry("/dev/ttyS4", 4, 0), entry("/dev/ttyS5", 5, 1)});
    gps->onPortsUpdated(controller.comPorts());   // as the controller hands them to its devices

    QComboBox* ports = ui().comboBox_ConnPort;
    auto* items = qobject_cast<QStandardItemModel*>(ports->model());
    ASSERT_NE(items, nullptr);
    // Gives enabled and selectable. A missing name yields the same pair as a greyed port, so the
    // EXPECT_GE is what tells the two apart.
    const auto state = [&](const char* name) {
        const int at = ports->findText(QString::fromLatin1(name));
        EXPECT_GE(at, 0) << name;
        return at < 0 ? std::make_pair(false, false)
                      : std::make_pair(items->item(at)->isEnabled(), items->item(at)->isSelectable());
    };
    EXPECT_EQ(state("/dev/ttyS3"), std::make_pair(false, false)) << "held by another device";
    EXPECT_EQ(state("/dev/ttyS4"), std::make_pair(true, true));
    EXPECT_EQ(state("/dev/ttyS5"), std::make_pair(true, true)) << "the receiver's own port";
    EXPECT_EQ(ports->currentText(), "/dev/ttyS5");
    EXPECT_EQ(gps->settings().port, "/dev/ttyS5") << "filling the list chose nothing";

    // The held port cannot be reached from the keyboard either.
    ports->setFocus();
    QTest::keyClick(ports, Qt::Key_Up);
    EXPECT_EQ(ports->currentText(), "/dev/ttyS4");
    EXPECT_EQ(gps->settings().port, "/dev/ttyS4");
    // Makes sure ttyS3 is the very next entry upwards; otherwise the key press below would prove
    // nothing.
    ASSERT_EQ(ports->findText("/dev/ttyS3"), ports->currentIndex() - 1);
    QTest::keyClick(ports, Qt::Key_Up);
    EXPECT_NE(ports->currentText(), "/dev/ttyS3") << "the key steps past it";
    EXPECT_NE(gps->settings().port, "/dev/ttyS3");
}

TEST_F(GpsPanel, ThePlanViewDrawsTheOutlineWithTheAntennaAtTheHullsMiddle)
{
    // Bow, right shoulder, right stern corner, left stern corner, left shoulder, with y growing
    // downwards. The hull spans 36 to 84 by 12 to 108, so its middle is (60, 60). The shoulders
    // fit a 45 degree bow: 24 / tan 22.5 is about 58, and 12 + 58 = 70.
    const QPolygonF expected({{60, 12}, {84, 70}, {84, 108}, {36, 108}, {36, 70}});
    EXPECT_EQ(panel->outline(), expected);
    // At 10 degrees the bow would need 24 / tan 5, about 274, on a hull 96 long. The shoulders
    // therefore stop at the stern and coincide with its corners.
    type(ui().lineEdit_VesselBowAngle, QStringLiteral("10"));
    const QPolygonF triangle = panel->outline();
    EXPECT_EQ(triangle[1], triangle[2]);
    EXPECT_EQ(triangle[3], triangle[4]);
}

// A picture the user could choose, outside the program's folders.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST_F(GpsPanel, ACustomIconIsCopiedIntoTheChartsFolderUnderAFreeName)
{
    QTemporaryDir elsewhere;
    const QString chosen = elsewhere.path() + "/flag.png";
    ASSERT_TRUE(writeFile(chosen, "png"));
    const QString charts = QDir::cleanPath(app::getDataLocation() + "Charts") + "/";
    QDir(charts).removeRecursively();
    QDir().mkpath(charts);
    // Takes the plain name in advance, so the first copy has to become flag_0.png and the second
    // flag_1.png.
    QFile::copy(chosen, charts + "flag.png");

    panel->setIconPicker([&] { return chosen; });
    ui().comboBox_DisplayType->setCurrentIndex(3);
    ui().comboBox_DisplayIcon->setCurrentIndex(ui().comboBox_DisplayIcon->count() - 1);
    ASSERT_TRUE(ui().pushButton_CustomIconBrowse->isEnabled());
    QTest::mouseClick(ui().pushButton_CustomIconBrowse, Qt::LeftButton);
    // The path is checked right after this with no event processing here, so finish() has to
    // return with the panel's part done too.
    app::diskwork::finish();   // copied on the disk worker
    EXPECT_EQ(marker().customIconPath, charts + "flag_0.png");
    QTest::mouseClick(ui().pushButton_CustomIconBrowse, Qt::LeftButton);
    app::diskwork::finish();
    EXPECT_EQ(marker().customIconPath, charts + "flag_1.png");
    EXPECT_EQ(ui().lineEdit_CustomIcon->text(), charts + "flag_1.png");
    EXPECT_EQ(ui().comboBox_DisplayIcon->count(), 15);
    QDir(charts).removeRecursively();
}

TEST_F(GpsPanel, TheCustomIconIsCopiedOnTheDiskWorkerAndAPanelClosedMeanwhileIsNotCalled)
{
    QTemporaryDir elsewhere;
    const QString chosen = elsewhere.path() + "/buoy.png";
    ASSERT_TRUE(writeFile(chosen, "buoy picture"));
    const QString charts = QDir::cleanPath(app::getDataLocation() + "Charts") + "/";
    QDir(charts).removeRecursively();
    int asked = 0;
    panel->setIconPicker([&] {
        ++asked;
        return chosen;
    });
    ui().comboBox_DisplayType->setCurrentIndex(3);
    ui().comboBox_DisplayIcon->setCurrentIndex(ui().comboBox_DisplayIcon->count() - 1);
    const QString before = marker().customIconPath;
    {
        // Keeps queued disk work waiting until the end of this block, so the state between the
        // click and the copy can be checked.
        apptest::HeldDiskWorker hold;
        QTest::mouseClick(ui().pushButton_CustomIconBrowse, Qt::LeftButton);
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(QFileInfo::exists(charts)) << "the folder is made on the disk worker only";
        EXPECT_EQ(marker().customIconPath, before) << "the path waits for its copy";
        // The panel still takes keys meanwhile.
        type(ui().lineEdit_VesselBowAngle, QStringLiteral("30"));
        EXPECT_EQ(marker().vesselBowAngle, 30);
    }
    app::diskwork::finish();
    EXPECT_EQ(marker().customIconPath, charts + "buoy.png");
    EXPECT_EQ(ui().lineEdit_CustomIcon->text(), charts + "buoy.png");
    QFile copy(charts + "buoy.png");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("buoy picture"));

    {
        apptest::HeldDiskWorker hold;
        QTest::mouseClick(ui().pushButton_CustomIconBrowse, Qt::LeftButton);
        // Closes the panel while its copy is still queued; the result must then reach nobody. From
        // here on ui() must not be used, while marker() still works through the device.
        panel.reset();
    }
    app::diskwork::finish();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(marker().customIconPath, charts + "buoy.png") << "no panel took the second copy";
    EXPECT_TRUE(QFileInfo::exists(charts + "buoy_0.png")) << "the copy itself was made";
    QDir(charts).removeRecursively();
}

TEST_F(GpsPanel, AClosedPanelsTabIsWhereTheNextOneOpens)
{
    ui().tabWidget->setCurrentIndex(2);
    panel.reset();
    panel = panelFor(gps);
    EXPECT_EQ(panel->form().tabWidget->currentIndex(), 2);
    // The tab in front at closing is the one remembered, so the first is put back before TearDown
    // closes this panel.
    panel->form().tabWidget->setCurrentIndex(0);
}

// The panel over the real back end with the NMEA simulator on the receiver's line.
class GpsPanelToReceiver : public guitest::ClientFixture {
protected:
    // The order matters: the device's ID is needed to open the sensor, and the node joins the
    // device to the number the back end gave it. The signals are connected before the panel
    // exists, so blocks sent while it is being built are recorded too.
    void SetUp() override
    {
        ClientFixture::SetUp();
        const std::string portName = devicestest::offerSerialSensorPort(7);
        gps = std::make_shared<gui::DeviceGps>(gui::DeviceCatalogue().findType(kGpsType));
        const std::uint16_t backEndNode = devicestest::openSerialSensor(0, portName, gps->getDeviceID(), 25);
        ASSERT_NE(backEndNode, console::kNoNode);
        node = std::make_shared<gui::DeviceGpsNode>(gps, backEndNode);
        addNode(backEndNode, node);
        QObject::connect(gps.get(), &gui::DeviceGps::processGpsRec, [this](Rec r) { records.push_back(r); });
        // Direct, so the lambda runs inside the emission, while value still points at the block;
        // the bytes are copied because the pointer need not outlive the call.
        QObject::connect(node.get(), &gui::ClientNode::setProperty, node.get(),
                         [this](rdx::UInt16, rdx::UInt32 property, rdx::UInt32 size, void* value) {
                             std::lock_guard<std::mutex> lock(blocksMutex);
                             if (property == 3 && value)
                                 blocks.emplace_back(static_cast<const char*>(value),
                                                     static_cast<const char*>(value) + size);
                         },
                         Qt::DirectConnection);
        panel = panelFor(gps);
        panel->show();
    }
    // Closes from the outside in: the panel, then the source of sentences, then the node that
    // receives them, and the back end's fixture last.
    void TearDown() override
    {
        panel.reset();
        sim.stop();
        removeNode(node);
        gui::clearDeviceFamilies();
        ClientFixture::TearDown();
    }
    // Plays one epoch at a time, 40 at the most, until a record that arrived after the call
    // satisfies wanted. A wait that times out just leads to the next epoch, so a run without
    // records waits up to 40 x 1.5 s = 60 s. False means a failed write or no match.
    template <typename Wanted>
    bool playUntil(Wanted wanted)
    {
        std::size_t seen = records.size();
        for (int i = 0; i < 40; ++i) {
            if (!sim.writeEpoch())
                return false;
            const std::size_t before = records.size();
            testsupport::eventually(
                [&] {
                    QCoreApplication::processEvents();
                    return records.size() > before;
                },
                std::chrono::milliseconds(1500));
            for (; seen < records.size(); ++seen)
                if (wanted(records[seen]))
                    return true;
        }
        return false;
    }

    // Members are built in the order of declaration: the port and the simulator each take an end
    // of this line, so it has to stay above them.
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{7, line.slavePath()};
    nmeasim::NmeaSim sim{line.masterFd(), [] {
                             nmeasim::Options options;
                             options.sentences = {nmeasim::Sentence::Gga, nmeasim::Sentence::Rmc};
                             // Sets the two sources apart: a fix moved by RMC lies 0.01 degrees
                             // off the GGA track, twice the 0.005 the test allows.
                             options.rmcLatitudeOffsetDeg = 0.01;
                             return options;
                         }()};
    std::shared_ptr<gui::DeviceGps> gps;
    std::shared_ptr<gui::DeviceGpsNode> node;
    std::unique_ptr<gpspanel::DeviceGpsProps> panel;
    std::vector<Rec> records;
    std::mutex blocksMutex;   // the node hands the blocks over on the console thread
    std::vector<std::vector<char>> blocks;
};

TEST_F(GpsPanelToReceiver, ChoosingGgaByKeysStopsTheRmcFromMovingTheFix)
{
    // GGA carries no speed, so of the two sentences played a valid speed marks RMC.
    auto fromRmc = [](const Rec& r) { return (r.flags & Rec::SpeedValid) != 0; };
    auto positioned = [](const Rec& r) { return (r.flags & Rec::PositionValid) == Rec::PositionValid; };
    // Shows first that RMC records do carry a position before the choice; without this, its later
    // absence would prove nothing.
    ASSERT_TRUE(playUntil([&](const Rec& r) { return fromRmc(r) && positioned(r); }));
    ASSERT_TRUE(testsupport::eventually([&] {
        QCoreApplication::processEvents();
        return gps->getStatus().isAlive();
    }));
    EXPECT_TRUE(panel->form().gpsFixText->toPlainText().startsWith("GPS Fix (Lat = 57.1"));

    QComboBox* position = panel->form().comboBox_PositionSel;
    panel->form().tabWidget->setCurrentWidget(panel->form().tabConfiguration);
    EXPECT_TRUE(apptest::focusForKeys(position));
    EXPECT_TRUE(apptest::typeInto(position, QStringLiteral("GGA")));
    ASSERT_EQ(position->currentText(), "GGA");

    // The node hands the back end the 72-byte block with the GGA choice (3) at offset 4.
    EXPECT_TRUE(testsupport::eventually([&] {
        std::lock_guard<std::mutex> lock(blocksMutex);
        std::int32_t choice = 0;
        // The newest block counts, so earlier choices in the list do not matter.
        if (blocks.empty() || blocks.back().size() != 72u)
            return false;
        std::memcpy(&choice, blocks.back().data() + 4, sizeof choice);
        return choice == 3;
    }));

    // The processing took it: RMC records lose their position, and the fix stays on the GGA's track.
    ASSERT_TRUE(playUntil([&](const Rec& r) { return fromRmc(r) && !positioned(r); }));
    // Judging starts after the first RMC record without a position, so records made before the
    // choice took effect are left out.
    const std::size_t from = records.size();
    ASSERT_TRUE(playUntil(positioned));
    for (std::size_t i = from; i < records.size(); ++i)
        if (positioned(records[i])) {
            EXPECT_LT(std::fabs(records[i].latitudeDeg - sim.lastEpoch().latitudeDeg), 0.005);
        }
}

} // namespace
