// The second-generation altimeter over the GUI client, the real back end and
// its processing, with the simulated altimeter on a pseudo-terminal: the
// model's commands arrive at the unit as the unit understands them, and the
// unit's configuration and readings come back into the model.
#include "gui/tests/ClientFixture.h"

#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/altimeter/node/DeviceAltimeterNode.h"
#include "devices/altimeter/panel/DeviceAltimeterProps.h"
#include "devices/altimeter/panel/DeviceAltimeterPropsForm.h"
#include "framework/firmware/DeviceFirmware.h"
#include "devices/altimeter/views/DeviceAltimeterControls.h"
#include "devices/altimeter/views/DeviceAltimeterToolBar.h"
#include "widgets/SonarControls.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"

#include "framework/base/tests/ScopedRunMode.h"
#include "framework/base/tests/SerialSensorBackEnd.h"

#include "AltimeterSim.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QLabel>
#include <QSpinBox>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include "application/units/DoubleSpinBoxUnits.h"
#include "application/testsupport/TypeInto.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <vector>

using namespace gui;

namespace {

// The port offered to the model and the one mapped to the pseudo-terminal below both take this
// number, so the two must stay the same constant.
constexpr std::int32_t kLinePort = 8;   // the one port number of this test program
constexpr std::uint32_t kMk2ConnectionKind = 9;
constexpr std::int32_t kMk2DeviceType = 45;

// SetUp opens the back-end node and builds the model, but leaves attaching them to each test
// through addNode. Widgets can thus also be tried on a model that no unit is feeding, as the
// saved-layout test does.
class AltimeterMk2Path : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        const std::string portName = devicestest::offerSerialSensorPort(kLinePort);
        altimeter = std::make_shared<DeviceAltimeter>(DeviceCatalogue().findType(DeviceAltimeter::kMk2TypeId));
        // Only the part after the dash travels to the unit: with this label the tests expect its
        // name setting to be "Skid". Changing the label means changing those checks too.
        altimeter->setLabel("Altimeter MKII - Skid");
        altimeter->onSetConnectionPort(portName);
        // The same port name goes to the model and to the back end, and the node is opened under
        // the model's own device ID.
        backEndNode = devicestest::openSerialSensor(kMk2ConnectionKind, portName, altimeter->getDeviceID(),
                                                    kMk2DeviceType);
        // A failure here returns from SetUp at once: the test body is skipped and node stays
        // empty, a case TearDown has to cope with.
        ASSERT_NE(backEndNode, console::kNoNode);
        node = std::make_shared<DeviceAltimeterNode>(altimeter, backEndNode);
        // Both recorders are connected before any test can call addNode, so the first reading and
        // the first configuration report are kept as well.
        QObject::connect(altimeter.get(), &DeviceAltimeter::processAltimeterRecordMk2,
                         [this](VQF::AltimeterDataRecordMk2 record) { readings.push_back(record); });
        QObject::connect(altimeter.get(), &DeviceAltimeter::processAltimeterConfig,
                         [this](Processor::AltimeterConfig config) { reports.push_back(config); });
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp gave up early, hence the check. The node goes before the
        // base fixture is taken down.
        if (node)
            removeNode(node);
        ClientFixture::TearDown();
    }

    // Waits on the GUI thread, which keeps delivering the model's queued signals.
    template <typename Condition>
    bool arrives(Condition condition)
    {
        // Events are processed before the condition on every poll, so the condition sees what has
        // just been delivered. It may run many times and must therefore have no side effects.
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }
    // The unit took a line that `match`es as its `from`-th line or later.
    template <typename Match>
    bool unitTakes(Match match, std::size_t from = 0)
    {
        return arrives([&] {
            // A local copy, so that both iterators below belong to one vector even if the unit
            // takes more lines meanwhile.
            const std::vector<std::string> lines = unit.received();
            // The start is clamped to the size: with from = 5 and three lines so far the range is
            // empty, the answer is no, and the next poll looks again. Without the clamp the
            // iterator would run past the end.
            return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())), lines.end(),
                               match);
        });
    }
    // Compares the whole line, not a prefix. With from left at 0 a line taken at any time in the
    // test counts, so a command that may have gone out before needs a mark taken from
    // received().size() first.
    bool unitTook(const std::string& body, std::size_t from = 0)
    {
        return unitTakes([&](const std::string& line) { return line == body; }, from);
    }

    // The order of these three members matters: the port mapping needs the terminal's slave path
    // and the simulator its master descriptor, so the terminal is constructed first and destroyed
    // last.
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    // A flat seabed 12.345 m below the unit.
    altimetersim::AltimeterSim unit{line.masterFd(), {{0, 12.345}, {1000, 12.345}}};
    std::shared_ptr<DeviceAltimeter> altimeter;
    std::shared_ptr<DeviceAltimeterNode> node;
    std::uint16_t backEndNode = 0;
    // Both lists grow for the whole test and are not cleared. Conditions look at back() for the
    // newest entry and must test empty() first, since back() on an empty vector is undefined.
    std::vector<VQF::AltimeterDataRecordMk2> readings;
    std::vector<Processor::AltimeterConfig> reports;
};

TEST_F(AltimeterMk2Path, TheUnitIsConfiguredItsOwnConfigurationAdoptedAndItsScansReadBack)
{
    addNode(backEndNode, node);
    // The unit is asked for its own configuration; the name the label gives goes out over it.
    ASSERT_TRUE(unitTakes([](const std::string& l) { return l.rfind("HVSET,", 0) == 0; }));
    EXPECT_EQ(unit.setting("name"), "Skid");
    EXPECT_EQ(unit.setting("scan"), "1") << "the unit's own scan data kept";
    ASSERT_TRUE(arrives([&] { return altimeter->configReceived(); }));
    ASSERT_FALSE(reports.empty());
    // The leading number of the simulated firmware. Other tests lean on it: the tool bar offers
    // the detection choice above 7, and the Setup page's RSSI fields are checked as for firmware
    // 8.
    EXPECT_EQ(reports.back().mk2.firmwareVersion[0], 8u);
    EXPECT_STREQ(reports.back().mk2.serialNumber, "SIM0001");
    EXPECT_EQ(altimeter->settings().config.mk2.binCount, 400u);

    // A panel edit sends the whole record; with scan data on every reading brings its bins.
    Processor::AltimeterConfig withScans = altimeter->configuration();
    // The edit starts from the model's current configuration because the record is sent whole; a
    // record built from nothing would overwrite the settings that are not being changed.
    withScans.mk2.scanDataEnabled = true;
    withScans.mk2.inclinationEnabled = true;
    altimeter->onAltimeterCfgUpdated(withScans);
    ASSERT_TRUE(arrives([&] { return !readings.empty() && readings.back().scanLength == 400; }));
    // The reference holds only while no event is processed: a further reading could make the
    // vector grow and move its elements. Nothing after this line waits.
    const VQF::AltimeterDataRecordMk2& r = readings.back();
    EXPECT_EQ(r.reading.valid, 1);
    EXPECT_GE(r.reading.altitudeM, 12.0);
    EXPECT_LE(r.reading.altitudeM, 20.0);
    EXPECT_GT(r.inclinationDeg, 1.9);
    // Ranges are whole millimetres on the unit's side, so 100000 is 100 m, the largest range the
    // controls allow.
    EXPECT_EQ(r.endMm, 100000u);
    EXPECT_EQ(altimeter->scanData().size(), 400u);
    // The model's last record must be the very reading the signal carried, not merely one close to
    // the seabed's depth.
    EXPECT_NEAR(altimeter->lastRecord().altitudeM, r.reading.altitudeM, 1e-9);
    EXPECT_TRUE(altimeter->getStatus().isAlive());
}

TEST_F(AltimeterMk2Path, APanelEditRangeAndDetectionReachTheUnit)
{
    addNode(backEndNode, node);
    ASSERT_TRUE(arrives([&] { return altimeter->configReceived() && altimeter->getStatus().isAlive(); }));

    // An edited configuration goes out whole; the unit answers with what it took.
    Processor::AltimeterConfig edited = altimeter->configuration();
    edited.mk2.interrogateInterval = 200;
    edited.mk2.binCount = 128;
    edited.mk2.scanDataEnabled = true;
    edited.mk2.scanDataFormat = 1;   // base64
    altimeter->onAltimeterCfgUpdated(edited);
    // The commas on both sides pin key and value: "bins=1280" would not match. The value also
    // tells this line from the one sent on connecting, when the bin count was the unit's own 400.
    ASSERT_TRUE(unitTakes(
        [](const std::string& l) { return l.rfind("HVSET,", 0) == 0 && l.find(",bins=128,") != std::string::npos; }));
    EXPECT_EQ(unit.setting("interval"), "200");
    EXPECT_EQ(unit.setting("name"), "Skid");
    ASSERT_TRUE(arrives([&] { return !reports.empty() && reports.back().mk2.binCount == 128; }));
    // The report shows that the setting was taken, the reading that it is in use. Readings from
    // before the edit are passed over, because only the newest one is examined.
    ASSERT_TRUE(arrives([&] { return !readings.empty() && readings.back().scanLength == 128; }));
    EXPECT_STREQ(readings.back().reading.sourceName, "Skid");

    // The scans carry the window the unit uses: the chosen range comes back with them.
    altimeter->setRange(50.0);
    // List index and wire value differ: index 0 must arrive as "HVPKD,1", which turns peak
    // detection on.
    altimeter->onSetMK2Detect(0);   // "Peak Echo"
    // The model takes metres and the unit millimetres, so 50.0 becomes 50000.
    ASSERT_TRUE(unitTook("HVRNG,50000"));
    ASSERT_TRUE(unitTook("HVPKD,1"));
    EXPECT_EQ(unit.endRangeMm(), 50000u);
    EXPECT_TRUE(unit.peakDetect());
    ASSERT_TRUE(arrives([&] { return !readings.empty() && readings.back().endMm == 50000; }));
    EXPECT_EQ(altimeter->endRangeMm(), 50000);
    // The range went out by a command of its own, yet the stored configuration has to follow it:
    // the next Apply sends that record whole and would otherwise put the old range back.
    EXPECT_EQ(altimeter->configuration().mk2.endRange, 50000u) << "a later Apply keeps the range";
}

TEST_F(AltimeterMk2Path, OfflineStopsThePingsAndOnlineStartsThemAgain)
{
    addNode(backEndNode, node);
    ASSERT_TRUE(arrives([&] { return altimeter->configReceived(); }));
    // Marks the lines taken so far, so that only a command sent after this point satisfies the
    // check. The mark is renewed before each following step.
    std::size_t from = unit.received().size();
    altimeter->onSetOnline(false);
    ASSERT_TRUE(unitTook("HVCMD,OFFLINE", from));
    EXPECT_FALSE(unit.online());
    // Counted once the unit is offline; a higher count later shows that pinging has resumed.
    const std::uint64_t silent = unit.pingsSent();
    from = unit.received().size();
    altimeter->onSetOnline(true);
    ASSERT_TRUE(unitTook("HVCMD,ONLINE", from));
    EXPECT_TRUE(unit.online());
    ASSERT_TRUE(arrives([&] { return unit.pingsSent() > silent; }));
    // One mark serves both the restore and the reboot, as the two commands differ in their text.
    from = unit.received().size();
    altimeter->onMk2RestoreFactoryDef();
    ASSERT_TRUE(unitTook("HVCMD,RESTORE", from));
    altimeter->onMk2Reboot();
    // No events are processed between the call and this check, so onMk2Reboot itself has to set
    // the busy state rather than leave it to an answer from the unit.
    EXPECT_TRUE(altimeter->getStatus().isBusy());
    ASSERT_TRUE(unitTook("HVCMD,REBOOT", from));
    ASSERT_TRUE(arrives([&] { return !altimeter->getStatus().isBusy(); })) << "the next report ends the reboot";
}

} // namespace

namespace {

TEST_F(AltimeterMk2Path, APanelEditAndApplyReachTheUnitAsAConfiguration)
{
    addNode(backEndNode, node);
    ASSERT_TRUE(arrives([&] { return altimeter->configReceived() && altimeter->getStatus().isAlive(); }));
    DeviceAltimeterProps panel(altimeter, nullptr);
    // Questions from the panel are answered yes at once, so that no box waits for a user.
    panel.setQuestion([](const QString&, const QString&, bool) { return true; });
    panel.show();
    // The box is in metres: 37.5 goes out as "end=37500" and comes back as 37500 in the report.
    panel.form().doubleSpinBox_EndRange->setValue(37.5);
    QPushButton* apply = panel.form().pushButton_ApplyChanges_4;
    // A disabled button ignores a click, which would only show up later as a wait that fails;
    // checking here names the cause.
    ASSERT_TRUE(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_TRUE(unitTakes([](const std::string& l) { return l.rfind("HVSET,", 0) == 0 && l.find(",end=37500,") != std::string::npos; }));
    EXPECT_EQ(unit.endRangeMm(), 37500u);
    ASSERT_TRUE(arrives([&] { return !reports.empty() && reports.back().mk2.endRange == 37500; }));
}

} // namespace

namespace {

TEST_F(AltimeterMk2Path, TheToolBarSwitchesTheUnitOnChoosesPeakEchoAndShowsItsReadingsUntilTheyStop)
{
    addNode(backEndNode, node);
    ASSERT_TRUE(arrives([&] { return altimeter->configReceived() && altimeter->getStatus().isAlive(); }));
    std::vector<int> timerStarts;
    // The tool bar asks for its timer through this function. The test records the request and
    // calls onTimer itself, so the time-out needs no real five seconds.
    DeviceAltimeterToolBar toolBar(nullptr, [&](int ms) { timerStarts.push_back(ms); });
    ASSERT_TRUE(toolBar.acceptsDevice(altimeter));
    toolBar.addDevice(altimeter);
    toolBar.show();
    // The unit's next report tells the new toolbar what its firmware offers.
    emit altimeter->queryUserCfg();
    ASSERT_TRUE(arrives([&] { return toolBar.detection()->isEnabled() && toolBar.detection()->isVisible(); }))
        << "the unit's firmware is above 7: it offers the choice";

    // Taken before the click, so it covers both the online command and the detection command
    // further down.
    std::size_t from = unit.received().size();
    QTest::mouseClick(toolBar.onlineButton(), Qt::LeftButton);
    ASSERT_TRUE(unitTook("HVCMD,ONLINE", from));
    EXPECT_TRUE(altimeter->getStatus().isTransmitting());
    toolBar.detection()->setFocus();
    // Up selects the previous entry, which only works if "1st Return" is the current one and
    // stands directly below "Peak Echo".
    QTest::keyClick(toolBar.detection(), Qt::Key_Up);   // from "1st Return" to "Peak Echo"
    ASSERT_EQ(toolBar.detection()->currentText(), "Peak Echo");
    ASSERT_TRUE(unitTook("HVPKD,1", from));
    EXPECT_TRUE(unit.peakDetect());

    ASSERT_TRUE(arrives([&] { return toolBar.altitude()->text() == "12.345m"; })) << toolBar.altitude()->text().toStdString();
    EXPECT_TRUE(toolBar.inclination()->text().endsWith(QStringLiteral("°")));
    EXPECT_EQ(timerStarts.back(), 5000);
    // The unit is silenced first, and no events are processed before the checks below, so no
    // reading can replace "TMO" before it is seen.
    unit.pause();
    toolBar.onTimer();   // the 5 s the readouts wait
    EXPECT_EQ(toolBar.altitude()->text(), "TMO");
    EXPECT_EQ(toolBar.inclination()->text(), "TMO");
    EXPECT_EQ(toolBar.altitude()->styleSheet(), "color: grey;  background-color: black");
    unit.resume();
    // The same reading as before the time-out is shown again, live.
    ASSERT_TRUE(arrives([&] { return toolBar.altitude()->text() == "12.345m"; })) << toolBar.altitude()->text().toStdString();
    EXPECT_EQ(toolBar.altitude()->styleSheet(), "color: white;  background-color: black");
    EXPECT_TRUE(toolBar.inclination()->text().endsWith(QStringLiteral("°")));
}

} // namespace

namespace {

TEST_F(AltimeterMk2Path, TheControlsRangeTypedAsFiftyMetresReachesTheUnit)
{
    addNode(backEndNode, node);
    ASSERT_TRUE(arrives([&] { return altimeter->configReceived() && altimeter->getStatus().isAlive(); }));
    DeviceAltimeterControls controls;
    ASSERT_TRUE(controls.acceptsDevice(altimeter));
    controls.addDevice(altimeter);
    controls.show();
    // Looked up by object name, so renaming the box in the form makes this null without any
    // compile error; hence the check that follows.
    auto* range = controls.sonarControls()->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox_Range"));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->maximum(), 100.0) << "the altimeter's largest range";
    EXPECT_TRUE(apptest::focusForKeys(range));
    // Selects the old text so that the typed digits replace it instead of being inserted beside
    // it.
    range->selectAll();
    EXPECT_TRUE(apptest::typeInto(range, QStringLiteral("50")));
    // Return ends the entry, as a user would; the command is looked for only after it.
    QTest::keyClick(range, Qt::Key_Return);
    ASSERT_TRUE(unitTook("HVRNG,50000"));
    ASSERT_TRUE(arrives([&] { return unit.endRangeMm() == 50000u; }));
    // Readings sent before the unit took the range may show the old one for a moment.
    EXPECT_TRUE(arrives([&] { return !readings.empty() && readings.back().endMm == 50000; }));
    EXPECT_TRUE(arrives([&] { return altimeter->endRangeMm() == 50000; }));
}

// Satisfies loadSettings, which wants a device list: every lookup yields an empty pointer. The
// layouts below name no device.
struct NoDevices : views::ViewDeviceList {
    views::ViewDevicePtr findDevice(int, unsigned) const override { return {}; }
};

TEST_F(AltimeterMk2Path, TheControlsTakeGainAndRangeFromASavedLayoutAndKeepThemWhenItNamesNone)
{
    DeviceAltimeterControls controls;
    controls.addDevice(altimeter);
    auto* range = controls.sonarControls()->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox_Range"));
    ASSERT_NE(range, nullptr);
    // The rows run in order on the same controls, so they depend on each other: the second and
    // third expect the 40 and 35 left by the first. In the last, 250 is held to 100 while the gain
    // still changes to 12.
    const struct {
        const char* gain;
        const char* range;
        double wantGain;
        double wantRange;
    } cases[] = {
        {"40", "35", 40, 35},
        {nullptr, nullptr, 40, 35},     // a layout of the overlay's own writes neither
        {"x", "far", 40, 35},           // unreadable values count as none
        {"12", "250", 12, 100},         // the altimeter's largest range holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range ? c.range : "none");
        boost::property_tree::ptree layout;
        layout.put("type", "altimeterMK2_controls");
        // A null leaves the key out of the tree altogether, which is a different case from a key
        // with unreadable text.
        if (c.gain)
            layout.put("gain", c.gain);
        if (c.range)
            layout.put("range", c.range);
        controls.loadSettings(layout, NoDevices());
        EXPECT_DOUBLE_EQ(controls.sonarControls()->getGain(), c.wantGain);
        EXPECT_DOUBLE_EQ(controls.sonarControls()->getRange(), c.wantRange);
        // The spin box is compared as well as getRange, so the stored value and the displayed one
        // cannot drift apart.
        EXPECT_DOUBLE_EQ(range->value(), c.wantRange);
    }
}

} // namespace

namespace {

// A firmware image as the update dialog hands it on: the file's name and the
// firmware type reach the model's firmware object, which the node sends on.
class AltimeterFirmwarePath : public AltimeterMk2Path {
protected:
    void SetUp() override
    {
        AltimeterMk2Path::SetUp();
        // Connected before the node is added, so no status can be missed. Tests on this fixture
        // find the unit attached and alive and do not call addNode themselves.
        QObject::connect(&altimeter->firmware(), &DeviceFirmware::firmwareStatus,
                         [this](std::string text, unsigned percent, int state) {
                             statuses.push_back({text, percent, state});
                         });
        addNode(backEndNode, node);
        ASSERT_TRUE(arrives([&] { return altimeter->configReceived() && altimeter->getStatus().isAlive(); }));
    }
    // Fills image and writes the same bytes to a file, returning its path; image stays as the
    // reference for what the unit has flashed.
    std::string writeImage(std::size_t length)
    {
        image.resize(length);
        // A fixed seed gives the same bytes on every run, so a failure can be repeated.
        std::uint32_t x = 0x1234567u;
        for (auto& b : image) {
            // Unsigned arithmetic wraps at 32 bits by definition. The byte is taken from bits 16
            // to 23, because the low bits of such a generator repeat after very short cycles.
            x = x * 1103515245u + 12345u;
            b = static_cast<std::uint8_t>(x >> 16);
        }
        const std::string path = folder.path().toStdString() + "/altimeter.bin";
        // Binary mode keeps line-feed bytes as they are on platforms that translate them. The
        // stream closes when the function returns, so the file is complete before anyone uses the
        // path.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        return path;
    }
    bool reached(int state)
    {
        // Any recorded status counts, not just the newest, since further ones may arrive between
        // two polls.
        return arrives([&] {
            return std::any_of(statuses.begin(), statuses.end(), [&](const Status& s) { return s.state == state; });
        });
    }
    struct Status {
        std::string text;
        unsigned percent;
        // The tests use 1 for programming, 2 for programmed, 3 for failed and 4 for rebooting.
        int state;
    };
    QTemporaryDir folder;
    std::vector<std::uint8_t> image;
    std::vector<Status> statuses;
};

TEST_F(AltimeterFirmwarePath, AnImageReachesTheUnitWhoseProgressTheDialogAndEveryPanelPageFollow)
{
    DeviceAltimeterProps panel(altimeter, nullptr);
    panel.show();
    std::vector<std::pair<QString, int>> shown;   // the Setup page's label and bar at each report
    // The panel exists already, and Qt calls slots in the order they were connected, so slots from
    // its constructor run before this one reads the label. With the panel as context the
    // connection ends with it; the model outlives the locals captured here.
    QObject::connect(altimeter.get(), &DeviceAltimeter::processAltMk2ProgStatusMsg, &panel, [&] {
        shown.emplace_back(panel.form().label_ProgramStatus->text(), panel.form().progressBar_ProgramStatus->value());
    });
    const std::string path = writeImage(5000);   // 20 data lines
    int statusNotices = 0;
    QObject::connect(altimeter.get(), &DeviceAltimeter::altimeterStatusChanged, &panel, [&] { ++statusNotices; });
    altimeter->setFirmwareUpdating(true);
    // The 4 is the firmware type, and the simulator files the image under the same number, so
    // flashed(4) below must match it.
    emit altimeter->firmware().updateFirmware(path, 4);

    ASSERT_TRUE(reached(2));
    EXPECT_EQ(unit.flashed(4), image);
    ASSERT_GE(statuses.size(), 3u);
    EXPECT_EQ(statuses.front().state, 1);
    EXPECT_EQ(statuses.front().text, "Programming");
    EXPECT_EQ(statuses.back().text, "Programmed");
    EXPECT_EQ(statuses.back().percent, 100u);
    EXPECT_EQ(statuses.back().state, 2);
    for (std::size_t i = 1; i < statuses.size(); ++i)
        EXPECT_GE(statuses[i].percent, statuses[i - 1].percent);
    // Every page with an Apply row shows the programming, then the success.
    ASSERT_TRUE(arrives([&] { return shown.size() == statuses.size(); }));
    // Looks for a report strictly between 0 and 100 percent. The image has to span enough lines to
    // produce one, so a much shorter one could fail here.
    const auto midway = std::find_if(shown.begin(), shown.end(), [](const auto& s) { return s.second > 0 && s.second < 100; });
    ASSERT_NE(midway, shown.end());
    EXPECT_EQ(midway->first, "Programming...");
    EXPECT_EQ(shown.back().first, "Success");
    for (QLabel* label : {panel.form().label_ProgramStatus_3, panel.form().label_ProgramStatus_4,
                          panel.form().label_ProgramStatus_5})
        EXPECT_EQ(label->text(), "Success");
    // Told to reboot, the unit says so, then reports its configuration; the notice of it ends the dialog's wait.
    const std::size_t reportsBefore = reports.size();
    // The report count is taken before this call, so only a configuration sent afterwards can end
    // the wait below.
    altimeter->onMk2Reboot();
    ASSERT_TRUE(reached(4));
    ASSERT_TRUE(arrives([&] { return shown.size() == statuses.size(); }));
    EXPECT_EQ(shown.back().first, "Rebooting...");
    ASSERT_TRUE(arrives([&] { return reports.size() > reportsBefore && statusNotices > 0; }));
    altimeter->setFirmwareUpdating(false);
    EXPECT_FALSE(unit.programming());
}

TEST_F(AltimeterFirmwarePath, ACancelReachesTheUnitAndAnUnreadableFileEndsAsFailedFlashingNothing)
{
    // No update is running at this point; the cancel has to go out to the unit all the same.
    emit altimeter->firmware().cancelUpdate();
    ASSERT_TRUE(unitTook("HVCMD,FWCANCEL"));

    // This file is never written. The failure must come back as a status with 0 percent, leaving
    // the unit with no image and not in programming.
    emit altimeter->firmware().updateFirmware(folder.path().toStdString() + "/missing.bin", 4);
    ASSERT_TRUE(reached(3));
    EXPECT_EQ(statuses.back().text, "File not readable");
    EXPECT_EQ(statuses.back().percent, 0u);
    EXPECT_TRUE(unit.flashed(4).empty());
    EXPECT_FALSE(unit.programming());
}

} // namespace

namespace {

TEST_F(AltimeterMk2Path, EverySetupGroupOfTheShownChannelReachesTheUnitOnApply)
{
    addNode(backEndNode, node);
    ASSERT_TRUE(arrives([&] { return altimeter->configReceived() && altimeter->getStatus().isAlive(); }));
    // A unit whose channels hold their settings (a never-filled channel shows nothing to edit).
    Processor::AltimeterConfig filled = altimeter->configuration();
    for (auto& channel : filled.mk2.channel) {
        channel.filterStartFreq = 150000;
        channel.filterEndFreq = 250000;
    }
    altimeter->onAltimeterCfgUpdated(filled);
    // Waits on channel 1, counted from zero, which is the second channel that the panel shows
    // below.
    ASSERT_TRUE(arrives([&] { return !reports.empty() && reports.back().mk2.channel[1].filterEndFreq == 250000; }));

    // Declared before the panel and so destroyed after it: the mode holds for the panel's whole
    // life.
    devicestest::ScopedRunMode engineering(app::RunMode::engineering, true);
    DeviceAltimeterProps panel(altimeter, nullptr);
    panel.setQuestion([](const QString&, const QString&, bool) { return true; });
    panel.show();
    auto& f = panel.form();
    // Widgets on a page that is not current report isVisible() as false, so the page is brought
    // forward before the checks and clicks.
    f.tabWidget->setCurrentWidget(f.tabSetup);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    ASSERT_TRUE(f.radioButton_ch2->isVisible());
    // The click lands near the left edge, on the indicator. The default is the widget's centre,
    // which in a wide widget can lie beyond the button's text, where a click has no effect.
    QTest::mouseClick(f.radioButton_ch2, Qt::LeftButton, {}, QPoint(4, f.radioButton_ch2->height() / 2));   // the second channel
    ASSERT_TRUE(f.radioButton_ch2->isChecked());
    for (QGroupBox* g : {f.groupBox_TransmitterDDS, f.groupBox_ReceiverFilter, f.groupBox_Transmitter, f.groupBox_TVG,
                         f.groupBox_Gain, f.groupBox_Receiver, f.groupBox_MatchFilter})
        EXPECT_TRUE(g->isEnabled()) << g->objectName().toStdString();
    // Shown but not editable, so this box stays out of the table below, whose boxes must all
    // accept edits.
    EXPECT_TRUE(f.spinBox_MACBlocks->isReadOnly());
    EXPECT_EQ(f.spinBox_MACBlocks->value(), 3);   // as the unit reports it
    EXPECT_EQ(f.label_RSSIOffsetA->text(), "RSSI Offset A");   // the unit runs firmware 8
    EXPECT_TRUE(f.spinBox_RSSIGainB->isVisible());

    // Every value differs from the others, so two boxes wired to each other's keys would be
    // noticed. The offset of -120 also checks that the sign survives the journey.
    const struct {
        QSpinBox* box;
        int value;
        const char* key;
    } spins[] = {
        {f.spinBox_StartFreq, 180000, "sf"},      {f.spinBox_DutyCycle, 7, "dc"},
        {f.spinBox_FiltStartFreq, 160000, "fsf"}, {f.spinBox_FiltLength, 123, "fl"},
        {f.spinBox_FiltAlphaShading, 456, "fas"}, {f.spinBox_TVGSlope, 42, "tvg"},
        {f.spinBox_AGCMin, 11, "agcmin"},         {f.spinBox_AGCMax, 222, "agcmax"},
        {f.spinBox_AGCSetpoint, 99, "agcsp"},     {f.spinBox_AGCGain, 33, "agcg"},
        {f.spinBox_AGCMinTxDuty, 5, "agcmtd"},    {f.spinBox_Threshold, 77, "thr"},
        {f.spinBox_RxDetWidth, 250, "rdw"},       {f.spinBox_RxDetOffset, -120, "rdo"},
        {f.spinBox_RxDetTimeout, 200, "rdt"},     {f.spinBox_RSSIOffsetB, 12, "rob"},
        {f.spinBox_RSSIGainA, 13, "rga"},         {f.spinBox_RSSIGainB, 14, "rgb"},
    };
    for (const auto& s : spins) {
        // setValue works on a read-only box too, so only this check shows that a user could have
        // made the edit. The values must lie within each box's range, or setValue would clamp
        // them.
        ASSERT_FALSE(s.box->isReadOnly()) << s.key;
        s.box->setValue(s.value);
    }
    for (QCheckBox* box : {f.checkBox_AutoDutyCycle, f.checkBox_AutoTVG, f.checkBox_AGCEnabled}) {
        ASSERT_TRUE(box->isEnabled());
        // A click toggles, so the check after it also requires that the box was clear beforehand.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        ASSERT_TRUE(box->isChecked()) << box->objectName().toStdString();
    }
    ASSERT_TRUE(f.pushButton_ApplyChanges->isEnabled());
    // Taken after the channels were filled, so the configuration sent for that cannot be mistaken
    // for the one Apply sends.
    const std::size_t from = unit.received().size();
    QTest::mouseClick(f.pushButton_ApplyChanges, Qt::LeftButton);
    // Channel keys count from zero: the second channel's start frequency is "c1.sf". One key is
    // enough to recognise the line, since the record travels whole; the loop then checks the rest.
    ASSERT_TRUE(unitTakes([](const std::string& l) { return l.rfind("HVSET,", 0) == 0 && l.find(",c1.sf=180000,") != std::string::npos; }, from));
    for (const auto& s : spins)
        EXPECT_EQ(unit.setting(std::string("c1.") + s.key), std::to_string(s.value)) << s.key;
    for (const char* key : {"c1.adc", "c1.atvg", "c1.agc"})
        EXPECT_EQ(unit.setting(key), "1") << key;
    EXPECT_NE(unit.setting("c0.sf"), "180000") << "the first channel keeps its settings";
}

} // namespace
