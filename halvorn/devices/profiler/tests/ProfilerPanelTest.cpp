// The sub-bottom profiler's settings panel under Xvfb: real clicks and keys
// in the panel reach the real back end and the simulated head on a
// pseudo-terminal; the panel's own rules (bins, vertical origin, GPS
// offsets, fixed position, firmware guard, tab sets) checked at the model.
#include "gui/tests/ClientFixture.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "framework/firmware/FirmwareUpdateDialog.h"
#include "devices/mechanical/model/MechanicalSonarSurroundings.h"
#include "console/devices/mechanical/records/HeadCommands.h"
#include "devices/profiler/model/DeviceSubBottomProfiler.h"
#include "devices/profiler/node/DeviceSubBottomProfilerNode.h"
#include "devices/profiler/panel/DeviceSubBottomProfilerProps.h"
#include "devices/profiler/records/ProfilerUserConfigFile.h"
#include "framework/alerts/DeviceAlertsWidget.h"
#include "framework/controller/DeviceController.h"
#include "framework/base/DeviceStatus.h"

#include "application/project/ProjectSettings.h"
#include "application/units/AppUnits.h"

#include "console/DeviceController.h"
#include "console/NodeTable.h"
#include "console/devices/generic/GenericFactory.h"
#include "console/devices/mechanical/ScanningSonarDevice.h"
#include "console/devices/mechanical/ScanningSonarFactory.h"

#include "views/overlays/LumoraControls.h"

#include "ScanHeadSim.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "transport/SerialOpenPause.h"
#include "support/ScopedComPort.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QTableWidget>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <cstring>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include "application/testsupport/TypeInto.h"
#include "application/threading/DiskWork.h"

using namespace gui;

namespace {

constexpr std::int32_t kLinePort = 13;
constexpr std::uint16_t kHeadNode = 15;

// Answers the next modal message box with `button`, noting its title and text.
struct BoxAnswer {
    QString title;
    QString text;
    bool answered = false;
};

void answerNextBox(BoxAnswer& answer, QMessageBox::StandardButton button)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, &answer, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        answer.title = box->windowTitle();
        answer.text = box->text();
        answer.answered = true;
        timer->stop();
        timer->deleteLater();
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    });
    timer->start();
}

class ProfilerPanel : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The sonar's line is a pseudo-terminal: its opens need no pause before them.
        hal::setSerialOpenPause(std::chrono::milliseconds(0));
        console::DeviceFactories factories;
        console::installGenericSensorDevice(factories);
        console::installScanningSonarDevice(factories);
        auto& backEnd = console::DeviceController::instance();
        backEnd.setFactories(factories);
        rdx::CommPortEntry port;
        port.name = "COM" + std::to_string(kLinePort);
        port.portNumber = kLinePort;
        backEnd.handleLumoraStatus(0, {port});
        model = std::make_shared<DeviceSubBottomProfiler>(DeviceCatalogue().findType(25));
        model->setDeviceID(kHeadNode);
    }
    void TearDown() override
    {
        DeviceSubBottomProfilerProps::setAsks({});
        setMechanicalSonarSurroundings({});
        AppUnits::instance()->onSetUnitSystem(units::metric);
        panel.reset();
        if (node)
            removeNode(node);
        ClientFixture::TearDown();
    }
    template <typename Condition>
    bool arrives(Condition condition)
    {
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }
    void openPanel()
    {
        panel = std::make_unique<DeviceSubBottomProfilerProps>(model);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    void showTab(QWidget* page)
    {
        panel->form().tabWidget->setCurrentWidget(page);
        QCoreApplication::processEvents();
    }
    // Selects the text of a field and types over it, ending with Enter.
    static void typeInto(QWidget* field, const QString& text)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(apptest::typeInto(field, text));
        QTest::keyClick(field, Qt::Key_Return);
    }
    // On the box itself: a check box takes clicks on its indicator and text only.
    static void clickBox(QAbstractButton* box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    void startHead()
    {
        head = std::make_unique<scanheadsim::ScanHeadSim>(line.masterFd(), static_cast<std::uint8_t>(kHeadNode),
                                                           scanheadsim::HeadKind::ProfilerDigital);
    }
    void openThroughTheNode()
    {
        node = std::make_shared<DeviceSubBottomProfilerNode>(model, kUnboundNode);
        addNode(kUnboundNode, node);
        model->onPortsUpdated({QString("COM%1").arg(kLinePort)});
        ASSERT_TRUE(arrives([&] { return node->isBound(); }));
    }
    // A live digital head whose block the panel has shown.
    void showDigitalBlock()
    {
        startHead();
        openPanel();
        ASSERT_NO_FATAL_FAILURE(openThroughTheNode());
        head->sendAliveFlags(0x80);
        ASSERT_TRUE(arrives([&] { return panel->form().groupBox_MainPort->isEnabled(); }));
    }
    // The transmitter and receiver are the engineer's: an ordinary user sees
    // them read-only, and only engineering mode opens the ADC gain, AutoComms
    // and the MAC figures. Half duplex is no choice on an RS-485 main port,
    // and the connection's baud box shows the head's main port speed.
    void checkEditRules(bool engineering)
    {
        devicestest::ScopedRunMode mode(app::RunMode::engineering, engineering);
        ASSERT_NO_FATAL_FAILURE(showDigitalBlock());
        const ProfilerPanelForm& f = panel->form();
        showTab(f.tabSetup);
        const int increment = f.spinBox_LFFreqInc->value();
        typeInto(f.spinBox_LFFreqInc, QString::number(increment == 7 ? 6 : 7));
        EXPECT_EQ(f.spinBox_LFFreqInc->value() != increment, engineering);
        for (QWidget* w : std::initializer_list<QWidget*>{f.comboBox_ADCGain, f.checkBox_DisableAutoComms,
                                                          f.lineEdit_SampleRate, f.lineEdit_MACTaps,
                                                          f.lineEdit_MACBlocks, f.lineEdit_MACTime})
            EXPECT_EQ(w->isEnabled(), engineering) << w->objectName().toStdString();
        EXPECT_TRUE(f.spinBox_FiltLength->isReadOnly());
        const std::vector<std::uint8_t> block = head->userBlock();
        const int mainBaud = (block[24] | block[25] << 8) - 3;
        EXPECT_TRUE(block[153] > 1 || f.comboBox_SerBaud->currentIndex() == mainBaud)
            << f.comboBox_SerBaud->currentIndex() << " for " << mainBaud;
        EXPECT_EQ(f.checkBox_HalfDuplex->isEnabled(), block[153] != 1);
    }
    // An analog head's motors and transmitter are the engineer's too: read-only
    // to an ordinary user, and in engineering mode an edit reaches the head.
    void checkAnalogEditRules(bool engineering)
    {
        devicestest::ScopedRunMode mode(app::RunMode::engineering, engineering);
        head = std::make_unique<scanheadsim::ScanHeadSim>(line.masterFd(), static_cast<std::uint8_t>(kHeadNode),
                                                           scanheadsim::HeadKind::ProfilerAnalog);
        openPanel();
        ASSERT_NO_FATAL_FAILURE(openThroughTheNode());
        head->sendAliveFlags(0x80);
        ASSERT_TRUE(arrives([&] { return panel->analogHead(); }));
        const ProfilerPanelForm& f = panel->form();
        showTab(f.tabSetupV5);
        EXPECT_TRUE(f.checkBox_DisableAutoComms->isHidden());
        EXPECT_TRUE(f.checkBox_HasCOMV6->isHidden());
        for (QSpinBox* box : {f.spinBox_SpRPan, f.spinBox_GainTilt, f.spinBox_CFStart, f.spinBox_CFOpCycles})
            EXPECT_EQ(box->isReadOnly(), !engineering) << box->objectName().toStdString();
        const std::vector<std::uint8_t> original = head->userBlock();
        ASSERT_EQ(f.spinBox_CFEnd->value(), 12);
        typeInto(f.spinBox_CFEnd, "13");
        EXPECT_EQ(f.spinBox_CFEnd->value(), engineering ? 13 : 12);
        EXPECT_EQ(f.pushButton_ApplyChanges_3->isEnabled(), engineering);
        if (!engineering)
            return;
        const std::vector<std::uint8_t> sent = applyConfirmed(f.pushButton_ApplyChanges_3);
        ASSERT_EQ(sent.size(), 186u);
        for (std::size_t at = 0; at < sent.size(); ++at)
            EXPECT_EQ(sent[at], at == 181 ? 13 : original[at]) << "byte " << at;
    }
    // Clicks an Apply button, answers its question Yes and returns the user
    // block the head then receives (empty when none arrives).
    std::vector<std::uint8_t> applyConfirmed(QPushButton* apply)
    {
        const std::size_t before = commandsOf(mechsonar::CmdUserConfig).size();
        BoxAnswer asked;
        answerNextBox(asked, QMessageBox::Yes);
        QTest::mouseClick(apply, Qt::LeftButton);
        EXPECT_TRUE(asked.answered);
        EXPECT_EQ(asked.title, "Make Changes?");
        if (!arrives([&] { return commandsOf(mechsonar::CmdUserConfig).size() > before; }))
            return {};
        return commandsOf(mechsonar::CmdUserConfig).back().payload;
    }
    std::vector<scanheadsim::Command> commandsOf(std::uint8_t code) const
    {
        std::vector<scanheadsim::Command> found;
        for (const scanheadsim::Command& c : head->received())
            if (c.type == code)
                found.push_back(c);
        return found;
    }

    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    std::unique_ptr<scanheadsim::ScanHeadSim> head;
    std::shared_ptr<DeviceSubBottomProfiler> model;
    std::shared_ptr<DeviceSubBottomProfilerNode> node;
    std::unique_ptr<DeviceSubBottomProfilerProps> panel;
};

TEST_F(ProfilerPanel, APathTypedIntoThePortBoxOpensThatPortForTheHead)
{
    // A head on a pseudo-terminal that no COM name maps to.
    testsupport::PseudoTerminal unmapped;
    scanheadsim::ScanHeadSim moved{unmapped.masterFd(), static_cast<std::uint8_t>(kHeadNode),
                                   scanheadsim::HeadKind::ProfilerDigital};
    const QString path = QString::fromStdString(unmapped.slavePath());
    // The back end's worker moves a device to its new port, as in the program.
    console::DeviceController::instance().setState(console::runstate::Standard);
    struct StopWorker {
        ~StopWorker() { console::DeviceController::instance().setState(console::runstate::Stop); }
    } stopWorker;
    openPanel();
    ASSERT_NO_FATAL_FAILURE(openThroughTheNode());
    QComboBox* box = panel->form().comboBox_SerPort;
    ASSERT_TRUE(box->isEditable()) << "the box takes a typed path";

    box->setFocus();
    QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box->lineEdit(), path);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(box->currentText(), path);
    EXPECT_EQ(model->settings().port, unmapped.slavePath());

    // The head on the typed path hears the back end once the device has moved
    // there (an alive sent before is lost, as on a real line).
    int polls = 0;
    ASSERT_TRUE(arrives([&] {
        if (polls++ % 25 == 0)
            moved.sendAliveFlags(0x80);
        return !moved.received().empty();
    }));
    model->onPortsUpdated({QString("COM%1").arg(kLinePort)});
    EXPECT_EQ(box->currentText(), path) << "a refreshed port list keeps the typed path chosen";
}

TEST_F(ProfilerPanel, ChangesMadeWhileTheHeadIsOffReachItAsOneParameterBlockWhenItComesAlive)
{
    startHead();
    openPanel();
    const ProfilerPanelForm& f = panel->form();
    EXPECT_EQ(f.lineEdit_Status->text(), "Offline");
    // Range and gain are set in the gain and range controls the profiler's
    // view carries, here from a profiler left at 50 m and 70 %; the rest on
    // the panel's Sonar page.
    model->onSetRangeDecimetres(500);
    model->onSetGainPercent(70);
    views::LumoraControls controls;
    controls.addDevice(model);
    controls.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&controls));
    auto* rangeField = controls.findChild<QDoubleSpinBox*>("doubleSpinBox_Range");
    auto* gainField = controls.findChild<QDoubleSpinBox*>("doubleSpinBox_Gain");
    auto* gainDown = controls.findChild<QPushButton*>("pushButton_GainDecrease");
    ASSERT_TRUE(rangeField && gainField && gainDown);
    EXPECT_EQ(rangeField->value(), 50.0);
    EXPECT_EQ(gainField->value(), 70.0);
    typeInto(rangeField, "20");
    typeInto(gainField, "41");
    QTest::mouseClick(gainDown, Qt::LeftButton);
    EXPECT_EQ(model->settings().head.rangeDm, 200);
    // The Sonar page waits for the head's own block.
    showTab(f.tabConfiguration);
    ASSERT_TRUE(f.checkBox_ScreenLock->isChecked());
    EXPECT_FALSE(f.groupBox_Main->isEnabled());
    clickBox(f.checkBox_ScreenLock);
    EXPECT_TRUE(model->screenLock());
    ASSERT_NO_FATAL_FAILURE(openThroughTheNode());
    ASSERT_TRUE(model->parametersPending());
    // A command the head does not answer marks the line: anything sent before it has arrived.
    node->onOnline(false);
    ASSERT_TRUE(head->waitForCommand(mechsonar::CmdOffline, std::chrono::seconds(5)));
    EXPECT_TRUE(commandsOf(mechsonar::CmdParams).empty());

    head->sendAliveFlags(0x80);
    ASSERT_TRUE(arrives([&] { return model->digSonUserReceived() && !model->parametersPending(); }));
    ASSERT_TRUE(arrives([&] { return f.lineEdit_Status->text() == "Online"; }));
    ASSERT_TRUE(arrives([&] { return !commandsOf(mechsonar::CmdParams).empty(); }));
    const std::vector<std::uint8_t> first = commandsOf(mechsonar::CmdParams).front().payload;
    ASSERT_EQ(first.size(), 67u);
    const auto word = [&](std::size_t at) { return first[at] | (first[at + 1] << 8); };
    EXPECT_EQ(word(21), 200);
    EXPECT_EQ(first[29], 84) << "gain 40 %";
    EXPECT_EQ(word(37), 104) << "ad_interval of 20 m at 1500 m/s with the screen lock";
    EXPECT_EQ(word(39), 400);
    EXPECT_TRUE(f.toolButton_LoadDigConfig->isEnabled());
    EXPECT_TRUE(f.groupBox_MainPort->isEnabled());
    ASSERT_TRUE(f.groupBox_Main->isEnabled());
    typeInto(f.doubleSpinBox_Lockout, "0.5");
    ASSERT_TRUE(arrives([&] { return head->parameters().lockout == 667; })) << "0.5 m lockout, two-way microseconds";

    // Unlocking the screen from the panel reaches the head.
    clickBox(f.checkBox_ScreenLock);
    ASSERT_TRUE(arrives([&] { return head->parameters().bins == 801; }));
    EXPECT_EQ(head->parameters().adInterval, 52);
}

TEST_F(ProfilerPanel, TheActualBinsFollowTheHeadsStatusBitsAndSampleCount)
{
    struct Case {
        std::uint16_t status;
        int bins;
    };
    for (const Case c : {Case{0x0041, 250}, Case{0x0001, 501}, Case{0x0040, 501}, Case{0x0000, 1002}})
        EXPECT_EQ(DeviceSubBottomProfilerProps::actualBins(c.status, 501), c.bins) << c.status;

    // From the head: eight-bit samples in two bytes each, then neither.
    startHead();
    openPanel();
    ASSERT_NO_FATAL_FAILURE(openThroughTheNode());
    head->sendAliveFlags(0x80);
    ASSERT_TRUE(arrives([&] { return model->digSonUserReceived() && head->parametersReceived(); }));
    ASSERT_TRUE(arrives([&] { return (head->parameters().headControls & 1u) != 0; }));
    scanheadsim::ProfilerPing ping;
    ping.twoByteSamples = true;
    ping.samples.assign(501, 7);
    head->sendProfilerPing(ping);
    const ProfilerPanelForm& f = panel->form();
    ASSERT_TRUE(arrives([&] { return f.spinBox_ActualBins->value() == 250; })) << f.spinBox_ActualBins->value();
    EXPECT_EQ(f.spinBox_RequestedBins->value(), model->settings().head.numBins);
    model->onSet8BitOn(false);
    ASSERT_TRUE(arrives([&] { return (head->parameters().headControls & 1u) == 0; }));
    ping.twoByteSamples = false;
    head->sendProfilerPing(ping);
    ASSERT_TRUE(arrives([&] { return f.spinBox_ActualBins->value() == 1002; })) << f.spinBox_ActualBins->value();
}

TEST_F(ProfilerPanel, AVerticalOriginOfSevenAndAHalfMetresIsTenMillisecondsAt1500)
{
    ASSERT_DOUBLE_EQ(DeviceSubBottomProfiler::environmentSpeedOfSound(), 1500.0);
    openPanel();
    const ProfilerPanelForm& f = panel->form();
    showTab(f.tabDisplay);
    clickBox(f.radioButton_distance);
    EXPECT_FALSE(model->settings().useVerticalTimeScale);
    ASSERT_TRUE(f.doubleSpinBox_vert_origin_dist->isVisible());
    EXPECT_FALSE(f.doubleSpinBox_vert_origin_time->isVisible());
    typeInto(f.doubleSpinBox_vert_origin_dist, "7.5");
    EXPECT_EQ(model->settings().verticalOrigin, 10000);
    EXPECT_DOUBLE_EQ(f.doubleSpinBox_vert_origin_time->value(), 10.0);

    clickBox(f.radioButton_time);
    typeInto(f.doubleSpinBox_vert_origin_time, "4");
    EXPECT_EQ(model->settings().verticalOrigin, 4000);
    EXPECT_DOUBLE_EQ(f.doubleSpinBox_vert_origin_dist->value(), 3.0);
}

// The port box greys the ports other devices hold, at opening and on a later
// port list, while the profiler's own port stays choosable.
TEST_F(ProfilerPanel, PortsOtherDevicesHoldAreGreyedInThePortBox)
{
    gui::DeviceController controller;
    rdx::CommPortEntry own;
    own.name = "COM" + std::to_string(kLinePort);
    own.busy = 1;
    rdx::CommPortEntry held;
    held.name = "COM3";
    held.busy = 1;
    controller.onUpdateComPortsOnDevices({own, held});
    const QString ownName = QString::fromStdString(own.name);
    model->onPortsUpdated({ownName, QStringLiteral("COM3")});
    ASSERT_EQ(model->settings().port, own.name);
    openPanel();
    QComboBox* box = panel->form().comboBox_SerPort;
    const auto offered = [&](const QString& text) {
        const int index = box->findText(text);
        const auto* items = qobject_cast<const QStandardItemModel*>(box->model());
        return index >= 0 && items && items->item(index)->isEnabled();
    };
    ASSERT_GE(box->findText("COM3"), 0);
    EXPECT_FALSE(offered("COM3")) << "another device's port";
    EXPECT_TRUE(offered(ownName)) << "the profiler's own port";
    EXPECT_EQ(box->currentText(), ownName);

    model->onPortsUpdated({ownName, QStringLiteral("COM3"), QStringLiteral("COM4")});
    QCoreApplication::processEvents();
    EXPECT_FALSE(offered("COM3"));
    EXPECT_TRUE(offered("COM4"));
    EXPECT_EQ(box->currentText(), ownName);
}

TEST_F(ProfilerPanel, GpsOffsetsAreClampedToFiveHundredMetresInBothUnitSystems)
{
    openPanel();
    const ProfilerPanelForm& f = panel->form();
    showTab(f.tabPosition);
    typeInto(f.lineEdit_GpsX, "600");
    EXPECT_FLOAT_EQ(model->gpsOffsets().x, 500.0f);
    EXPECT_EQ(f.lineEdit_GpsX->text(), "500");
    typeInto(f.lineEdit_GpsY, "-12.5");
    EXPECT_FLOAT_EQ(model->gpsOffsets().y, -12.5f);
    EXPECT_EQ(f.lineEdit_GpsY->text(), "-12.5");
    typeInto(f.lineEdit_GpsZ, "abc");
    EXPECT_FLOAT_EQ(model->gpsOffsets().z, 0.0f);
    EXPECT_EQ(f.lineEdit_GpsZ->text(), "0") << "a text that is no number shows the stored offset again";

    ASSERT_EQ(f.comboBox_UseGPS->currentText(), "None");
    f.comboBox_UseGPS->setFocus();
    QTest::keyClick(f.comboBox_UseGPS, Qt::Key_Down);
    EXPECT_EQ(model->settings().gpsSource, "Default");
    EXPECT_TRUE(f.comboBox_UseModem->isHidden());

    AppUnits::instance()->onSetUnitSystem(units::imperial);
    EXPECT_EQ(f.label_GPSOffsets->text(), "GPS Offsets (ft)");
    const QString clampedFeet = QString::number(units::convertFromMetric(units::imperial, units::length, 500.0), 'g', 6);
    EXPECT_EQ(f.lineEdit_GpsX->text(), clampedFeet);
    typeInto(f.lineEdit_GpsY, "-2000");
    EXPECT_FLOAT_EQ(model->gpsOffsets().y, -500.0f);
    EXPECT_EQ(f.lineEdit_GpsY->text(), '-' + clampedFeet);
    typeInto(f.lineEdit_GpsZ, "10");
    EXPECT_NEAR(model->gpsOffsets().z, units::metricFromDisplay(units::imperial, units::length, 10.0), 1e-5);
    // A panel opened while the program shows feet says so beside the offsets it shows in feet.
    panel.reset();
    openPanel();
    const ProfilerPanelForm& g = panel->form();
    EXPECT_EQ(g.label_GPSOffsets->text(), "GPS Offsets (ft)");
    EXPECT_EQ(g.lineEdit_GpsY->text(), '-' + clampedFeet);

    AppUnits::instance()->onSetUnitSystem(units::metric);
    EXPECT_EQ(g.label_GPSOffsets->text(), "GPS Offsets (m)");
    EXPECT_EQ(g.lineEdit_GpsY->text(), "-500");
}

TEST_F(ProfilerPanel, ASouthernAndWesternFixedPositionStaysSoWhenItsDigitsAreEdited)
{
    model->onSetPositionReference(devset::DeviceSubBottomProfilerSettings::eFixed);
    model->onSetFixedLatitude(-12.5);
    model->onSetFixedLongitude(-45.25);
    openPanel();
    const ProfilerPanelForm& f = panel->form();
    showTab(f.tabPosition);
    EXPECT_EQ(f.comboBox_NS->currentText(), "S");
    EXPECT_EQ(f.comboBox_EW->currentText(), "W");
    EXPECT_FALSE(f.lineEdit_Lat->text().startsWith('-')) << f.lineEdit_Lat->text().toStdString();
    ASSERT_TRUE(f.groupBox_FixedCoords->isEnabled());

    typeInto(f.lineEdit_Lat, "13");
    EXPECT_DOUBLE_EQ(model->settings().fixedPosition.latitude(), -13.0);
    EXPECT_EQ(f.comboBox_NS->currentText(), "S");
    typeInto(f.lineEdit_Lon, "46");
    EXPECT_DOUBLE_EQ(model->settings().fixedPosition.longitude(), -46.0);
    EXPECT_EQ(f.comboBox_EW->currentText(), "W");

    // The hemisphere selector alone turns the position north.
    f.comboBox_NS->setFocus();
    QTest::keyClick(f.comboBox_NS, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(model->settings().fixedPosition.latitude(), 13.0);
}

TEST_F(ProfilerPanel, TheFirmwareUpdateNeeds38400BaudOnASerialMainPort)
{
    int dialogs = 0;
    DeviceSubBottomProfilerProps::Asks asks;
    asks.runDialog = [&](QDialog& dialog) {
        dialogs += qobject_cast<FirmwareUpdateDialog*>(&dialog) ? 1 : 0;
        return 0;
    };
    DeviceSubBottomProfilerProps::setAsks(asks);
    openPanel();
    const ProfilerPanelForm& f = panel->form();
    ASSERT_EQ(panel->digitalWorkingCopy().mainPortMode(), 0) << "RS232";
    f.comboBox_MainBaudRate->setCurrentIndex(1);
    ASSERT_EQ(f.comboBox_MainBaudRate->currentText(), "19200");
    BoxAnswer box;
    answerNextBox(box, QMessageBox::Ok);
    f.pushButton_UpdateFirmware->click();
    ASSERT_TRUE(box.answered);
    EXPECT_EQ(box.title, "Programming Information");
    EXPECT_EQ(box.text, "The device serial baud rate is too low. Set a baud rate of 38400 or above to update the firmware.");
    EXPECT_EQ(dialogs, 0);

    f.comboBox_MainBaudRate->setCurrentIndex(2);
    ASSERT_EQ(f.comboBox_MainBaudRate->currentText(), "38400");
    f.pushButton_UpdateFirmware->click();
    EXPECT_EQ(dialogs, 1);
}

// A firmware update that falls due is marked on the Update button and on the
// General tab that holds it, from the head's report through the back end;
// once none is due, the head's next report clears both marks.
TEST_F(ProfilerPanel, ADueFirmwareUpdateIsMarkedOnItsButtonAndTheGeneralTab)
{
    model->firmware().forceCheck = true;
    ASSERT_NO_FATAL_FAILURE(showDigitalBlock());
    const ProfilerPanelForm& f = panel->form();
    const int general = f.tabWidget->indexOf(f.tabGeneral);
    ASSERT_GE(general, 0);
    const auto marked = [&] {
        return !f.pushButton_UpdateFirmware->icon().isNull() && !f.tabWidget->tabIcon(general).isNull();
    };
    const auto unmarked = [&] {
        return f.pushButton_UpdateFirmware->icon().isNull() && f.tabWidget->tabIcon(general).isNull();
    };
    ASSERT_TRUE(arrives(marked)) << "a due update is not marked";
    model->firmware().forceCheck = false;
    head->sendAliveFlags(0x80);
    ASSERT_TRUE(arrives(unmarked)) << "the mark outlived the update that was due";
}

TEST_F(ProfilerPanel, TabSetsWithoutEngineeringModeForPassiveDevicesAndTheRememberedTab)
{
    openPanel();
    {
        const ProfilerPanelForm& f = panel->form();
        EXPECT_EQ(f.tabWidget->indexOf(f.tabEngineering), -1);
        EXPECT_EQ(f.tabWidget->indexOf(f.tabSetupV5), -1);
        EXPECT_EQ(f.tabWidget->indexOf(f.tabSetup), 3);
        EXPECT_FALSE(f.checkBox_HasMotor->isEnabled());
        EXPECT_TRUE(f.checkBox_Detects->isHidden());
        EXPECT_TRUE(f.groupBox_Connection->isEnabled());
        showTab(f.tabDisplay);
    }
    const int display = panel->form().tabWidget->currentIndex();
    panel.reset();

    model->setReplayMode(true);
    openPanel();
    const ProfilerPanelForm& f = panel->form();
    EXPECT_EQ(f.tabWidget->indexOf(f.tabSetup), -1);
    EXPECT_FALSE(f.groupBox_Connection->isEnabled());
    EXPECT_EQ(f.tabWidget->count(), 6);
    EXPECT_EQ(f.tabWidget->currentWidget(), f.tabDisplay) << "the same page, though it moved";
    EXPECT_EQ(f.tabWidget->currentIndex(), display - 1);
}

// The head's transmitter switches and its CPU's serial number sit on the
// Engineering page, which only engineering mode keeps: no other user can
// switch the transmitter off. There they reach the head.
TEST_F(ProfilerPanel, TheTransmitterSwitchesAreOnTheEngineeringPageOnlyInEngineeringMode)
{
    openPanel();
    {
        const ProfilerPanelForm& f = panel->form();
        EXPECT_EQ(f.tabWidget->indexOf(f.tabEngineering), -1);
        for (QWidget* w : std::initializer_list<QWidget*>{f.checkBox_NoSense, f.checkBox_TransmitOff, f.lineEdit_SerialNo}) {
            SCOPED_TRACE(w->objectName().toStdString());
            EXPECT_FALSE(f.tabConfiguration->isAncestorOf(w)) << "not on the Sonar page";
            EXPECT_TRUE(f.tabEngineering->isAncestorOf(w));
            EXPECT_FALSE(w->isVisibleTo(panel.get()));
        }
    }
    panel.reset();

    devicestest::ScopedRunMode engineering(app::RunMode::engineering, true);
    ASSERT_NO_FATAL_FAILURE(showDigitalBlock());
    const ProfilerPanelForm& f = panel->form();
    const int at = f.tabWidget->indexOf(f.tabEngineering);
    ASSERT_GE(at, 0);
    EXPECT_EQ(f.tabWidget->tabText(at), "Engineering");
    showTab(f.tabEngineering);
    const auto titleOf = [&](const char* name) {
        auto* box = f.tabEngineering->findChild<QGroupBox*>(QString::fromLatin1(name));
        return box ? box->title() : QString();
    };
    EXPECT_EQ(titleOf("groupBox_SonarSettings_2"), "Sonar Settings");
    EXPECT_EQ(titleOf("groupBox_DynamicRange_2"), "Auto Dynamic Range Values (/255)");
    EXPECT_EQ(titleOf("groupBox_Calibration"), "Calibration Data");
    for (QCheckBox* box : {f.checkBox_NoSense, f.checkBox_TransmitOff})
        EXPECT_TRUE(box->isVisible()) << box->objectName().toStdString();
    EXPECT_TRUE(f.lineEdit_SerialNo->isVisible());
    EXPECT_EQ(f.checkBox_NoSense->text(), "No Sense");
    EXPECT_EQ(f.checkBox_TransmitOff->text(), "Transmit Off");

    // The calibration table as it is built: three headed columns, two rows, one empty item.
    const QTableWidget* table = f.tableWidget_Calibration;
    ASSERT_EQ(table->columnCount(), 3);
    ASSERT_EQ(table->rowCount(), 2);
    const char* headers[] = {"Adc Channel", "Value", "Quality"};
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(table->horizontalHeaderItem(c)->text(), headers[c]);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(table->item(r, c) != nullptr, r == 0 && c == 1) << r << "," << c;
    EXPECT_TRUE(table->item(0, 1)->text().isEmpty());
    EXPECT_EQ(table->horizontalHeader()->defaultSectionSize(), 130);
    EXPECT_TRUE(table->horizontalHeader()->stretchLastSection());
    for (const QPlainTextEdit* readout : {f.plainTextEdit_MinDynRange, f.plainTextEdit_MaxDynRange}) {
        EXPECT_TRUE(readout->isReadOnly());
        EXPECT_EQ(readout->maximumSize(), QSize(34, 20));
    }

    // Transmit Off and No Sense clicked: the head's parameters carry head control bits 5 and 15.
    ASSERT_TRUE(arrives([&] { return head->parametersReceived(); }));
    ASSERT_EQ(head->parameters().headControls & (1u << 5), 0u);
    clickBox(f.checkBox_TransmitOff);
    ASSERT_TRUE(arrives([&] { return (head->parameters().headControls & (1u << 5)) != 0; }));
    clickBox(f.checkBox_NoSense);
    ASSERT_TRUE(arrives([&] { return (head->parameters().headControls & (1u << 15)) != 0; }));
    clickBox(f.checkBox_TransmitOff);
    ASSERT_TRUE(arrives([&] { return (head->parameters().headControls & (1u << 5)) == 0; }));
    EXPECT_NE(head->parameters().headControls & (1u << 15), 0u);
    panel->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/profiler-panel-engineering.png"));
}

// Each ping's automatic dynamic range window shows on the Engineering page
// while the dynamic range is on; switched off, the readouts empty.
TEST_F(ProfilerPanel, TheEngineeringPageShowsTheAutomaticDynamicRangeOfEachPing)
{
    devicestest::ScopedRunMode engineering(app::RunMode::engineering, true);
    ASSERT_NO_FATAL_FAILURE(showDigitalBlock());
    const ProfilerPanelForm& f = panel->form();
    ASSERT_TRUE(arrives([&] { return head->parametersReceived(); }));
    ASSERT_TRUE(model->dynamicRange().enabled());
    EXPECT_TRUE(f.plainTextEdit_MinDynRange->toPlainText().isEmpty()) << "nothing before the first ping";

    scanheadsim::ProfilerPing ping;
    ping.samples.assign(600, 0);
    for (std::size_t i = 0; i < ping.samples.size(); ++i)
        ping.samples[i] = std::uint8_t(i % 200);
    head->sendProfilerPing(ping);
    ASSERT_TRUE(arrives([&] { return !f.plainTextEdit_MaxDynRange->toPlainText().isEmpty(); }));
    const app::DynamicRange& range = model->dynamicRange();
    EXPECT_EQ(f.plainTextEdit_MinDynRange->toPlainText(), QString::number(range.minimum()));
    EXPECT_EQ(f.plainTextEdit_MaxDynRange->toPlainText(), QString::number(range.maximum()));
    EXPECT_LE(range.minimum(), range.maximum());

    // The Display page's dynamic range switched off by its title's box: the next ping empties them.
    showTab(f.tabDisplay);
    QStyleOptionGroupBox option;
    option.initFrom(f.groupBox_DynamicRange);
    option.subControls = QStyle::SC_GroupBoxCheckBox;
    option.features = QStyleOptionFrame::None;
    option.text = f.groupBox_DynamicRange->title();
    option.lineWidth = 1;
    const QRect box = f.groupBox_DynamicRange->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                                         QStyle::SC_GroupBoxCheckBox, f.groupBox_DynamicRange);
    QTest::mouseClick(f.groupBox_DynamicRange, Qt::LeftButton, {}, box.center());
    ASSERT_FALSE(model->dynamicRange().enabled());
    QSignalSpy replies(model.get(), &DeviceSubBottomProfiler::processSonarDataReplyMsg);
    head->sendProfilerPing(ping);
    ASSERT_TRUE(arrives([&] { return replies.count() > 0; }));
    EXPECT_TRUE(f.plainTextEdit_MinDynRange->toPlainText().isEmpty());
    EXPECT_TRUE(f.plainTextEdit_MaxDynRange->toPlainText().isEmpty());
}

// The aux port's "Enabled" box on the IO page switches the model's aux-port
// entry, which goes to the head while it transmits; the aux rate keeps to
// 100-10000 ms in steps of 100.
TEST_F(ProfilerPanel, TheAuxPortIsSwitchedFromTheIoPageAndItsRateKeepsToItsRange)
{
    openPanel();
    {
        const ProfilerPanelForm& f = panel->form();
        EXPECT_EQ(f.spinBox_AuxRate->minimum(), 100);
        EXPECT_EQ(f.spinBox_AuxRate->maximum(), 10000);
        EXPECT_EQ(f.spinBox_AuxRate->singleStep(), 100);
        EXPECT_EQ(f.spinBox_AuxRate->value(), 1000);
        EXPECT_EQ(f.spinBox_AuxRate->suffix(), "ms");
        EXPECT_EQ(f.checkBox_SonarAuxEnabled->text(), "Enabled");
        EXPECT_TRUE(f.groupBox_AuxPorts->isAncestorOf(f.checkBox_SonarAuxEnabled));
        EXPECT_FALSE(f.checkBox_SonarAuxEnabled->isChecked());
    }
    panel.reset();

    ASSERT_NO_FATAL_FAILURE(showDigitalBlock());
    const ProfilerPanelForm& f = panel->form();
    model->getStatus().setTransmitting(true);
    showTab(f.tabIO);
    const auto auxSent = [&](std::uint8_t enabled) {
        return arrives([&] {
            const auto sent = commandsOf(mechsonar::CmdAuxPort);
            return !sent.empty() && sent.back().payload.size() == 34u && sent.back().payload[0] == enabled;
        });
    };
    clickBox(f.checkBox_SonarAuxEnabled);
    EXPECT_TRUE(model->auxPort().enabled);
    EXPECT_TRUE(auxSent(1)) << "the head is told the aux port is on";
    const sbp::DigSonPsbpUserCfg untouched = panel->digitalWorkingCopy();
    clickBox(f.checkBox_SonarAuxEnabled);
    EXPECT_FALSE(model->auxPort().enabled);
    EXPECT_TRUE(auxSent(0));
    EXPECT_EQ(panel->digitalWorkingCopy(), untouched) << "the working copies are not touched";
    clickBox(f.checkBox_SonarAuxEnabled);
    ASSERT_TRUE(auxSent(1));

    // The rate steps by 100 and stops at its ends; the working copy's word follows.
    f.spinBox_AuxRate->setFocus();
    const int start = f.spinBox_AuxRate->value();
    QTest::keyClick(f.spinBox_AuxRate, Qt::Key_Up);
    EXPECT_EQ(f.spinBox_AuxRate->value(), std::min(start + 100, 10000));
    const auto rateWord = [&] {
        const auto& b = panel->digitalWorkingCopy().bytes;
        return int(b[156]) | int(b[157]) << 8;
    };
    EXPECT_EQ(rateWord(), f.spinBox_AuxRate->value());
    QTest::keyClick(f.spinBox_AuxRate, Qt::Key_PageDown);
    for (int i = 0; i < 120; ++i)
        QTest::keyClick(f.spinBox_AuxRate, Qt::Key_Down);
    EXPECT_EQ(f.spinBox_AuxRate->value(), 100);
    EXPECT_EQ(rateWord(), 100);
    for (int i = 0; i < 120; ++i)
        QTest::keyClick(f.spinBox_AuxRate, Qt::Key_Up);
    EXPECT_EQ(f.spinBox_AuxRate->value(), 10000);
    EXPECT_EQ(rateWord(), 10000);

    // A panel opened again shows the aux port as the model holds it.
    panel.reset();
    openPanel();
    EXPECT_TRUE(panel->form().checkBox_SonarAuxEnabled->isChecked());
}

TEST_F(ProfilerPanel, UserBlockFilesAreSavedWholeAndRefusedWithTheirReason)
{
    startHead();
    openPanel();
    ASSERT_NO_FATAL_FAILURE(openThroughTheNode());
    head->sendAliveFlags(0x80);
    const ProfilerPanelForm& f = panel->form();
    ASSERT_TRUE(arrives([&] { return f.toolButton_SaveDigConfig->isEnabled(); }));
    showTab(f.tabSetup);

    QTemporaryDir dir;
    const QString saved = dir.filePath("head.UserBBCfg");
    DeviceSubBottomProfilerProps::Asks asks;
    QString openName;
    asks.saveName = [&](const QString&) { return saved; };
    asks.openName = [&](const QString&) { return openName; };
    DeviceSubBottomProfilerProps::setAsks(asks);
    QTest::mouseClick(f.toolButton_SaveDigConfig, Qt::LeftButton);
    app::diskwork::finish();   // written on the disk worker
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 250);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]), 0xFF);
    EXPECT_EQ(bytes.left(216), QByteArray(reinterpret_cast<const char*>(model->digSonUserConfig().bytes.data()), 216));
    EXPECT_EQ(bytes.mid(216), QByteArray(34, '\0'));

    const QString shortFile = dir.filePath("short.UserBBCfg");
    QFile s(shortFile);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write(bytes.left(100));
    s.close();
    openName = shortFile;
    BoxAnswer box;
    answerNextBox(box, QMessageBox::Ok);
    QTest::mouseClick(f.toolButton_LoadDigConfig, Qt::LeftButton);
    app::diskwork::finish();   // read on the disk worker
    ASSERT_TRUE(box.answered);
    EXPECT_EQ(box.title, "Config Load Failed");
    EXPECT_EQ(box.text, "Unexpected file size");

    QByteArray wrong = bytes;
    wrong[0] = 0x00;
    const QString badFile = dir.filePath("bad.UserBBCfg");
    QFile b(badFile);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write(wrong);
    b.close();
    openName = badFile;
    BoxAnswer bad;
    answerNextBox(bad, QMessageBox::Ok);
    QTest::mouseClick(f.toolButton_LoadDigConfig, Qt::LeftButton);
    app::diskwork::finish();   // read on the disk worker
    ASSERT_TRUE(bad.answered);
    EXPECT_EQ(bad.text, "Invalid UserBBCfg format");
    EXPECT_EQ(panel->digitalWorkingCopy(), model->digSonUserConfig());
}

namespace {

// Takes from this thread the capabilities that let root write into any
// folder, for as long as it lives, so a folder without write permission
// refuses this thread, and the threads it starts meanwhile, whoever runs the
// test. (Capabilities are per thread; a new thread takes its starter's.)
class NoFolderOverride {
public:
    NoFolderOverride()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        m_reduced = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~NoFolderOverride()
    {
        if (m_reduced)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    NoFolderOverride(const NoFolderOverride&) = delete;
    NoFolderOverride& operator=(const NoFolderOverride&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_reduced = false;
};

} // namespace

// A save into a folder that takes no new file is told and leaves the file
// already there as it was; the head's block is not half written over it.
TEST_F(ProfilerPanel, AUserBlockSaveThatCannotBeWrittenIsToldAndKeepsTheEarlierFile)
{
    startHead();
    openPanel();
    ASSERT_NO_FATAL_FAILURE(openThroughTheNode());
    head->sendAliveFlags(0x80);
    const ProfilerPanelForm& f = panel->form();
    ASSERT_TRUE(arrives([&] { return f.toolButton_SaveDigConfig->isEnabled(); }));
    showTab(f.tabSetup);

    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
    const QString earlier = dir.filePath("locked/head.UserBBCfg");
    {
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("an earlier block");
    }
    const QByteArray folder = QFile::encodeName(dir.filePath("locked"));
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    DeviceSubBottomProfilerProps::Asks asks;
    asks.saveName = [&](const QString&) { return earlier; };
    DeviceSubBottomProfilerProps::setAsks(asks);
    BoxAnswer box;
    // The disk worker started from here on takes this thread's reduced capabilities.
    app::diskwork::finish();
    {
        NoFolderOverride asAnyUser;
        answerNextBox(box, QMessageBox::Ok);
        QTest::mouseClick(f.toolButton_SaveDigConfig, Qt::LeftButton);
        app::diskwork::finish();   // the save fails on the disk worker; its box is answered meanwhile
    }
    ::chmod(folder.constData(), 0755);
    ASSERT_TRUE(box.answered);
    EXPECT_EQ(box.title, "Config Save Failed");
    EXPECT_EQ(box.text, "The configuration could not be written to " + earlier);
    QFile file(earlier);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("an earlier block"));
    EXPECT_EQ(QDir(dir.filePath("locked")).entryList(QDir::Files | QDir::Hidden), QStringList{"head.UserBBCfg"});
}

TEST_F(ProfilerPanel, AnUnsupportedPortCombinationStaysUnappliedAndASupportedOneReachesTheHead)
{
    startHead();
    openPanel();
    ASSERT_NO_FATAL_FAILURE(openThroughTheNode());
    head->sendAliveFlags(0x80);
    const ProfilerPanelForm& f = panel->form();
    ASSERT_TRUE(arrives([&] { return f.groupBox_MainPort->isEnabled(); }));
    showTab(f.tabIO);
    ASSERT_EQ(f.comboBox_MainPortMode->currentIndex(), head->userBlock()[153]);
    ASSERT_EQ(f.comboBox_AuxMode->currentIndex(), 0);
    EXPECT_FALSE(f.pushButton_ApplyChanges_2->isEnabled());

    // An ArcNet aux port runs at the main port's ArcNet rate and cannot be chosen apart.
    f.comboBox_AuxMode->setFocus();
    QTest::keyClick(f.comboBox_AuxMode, Qt::Key_End);
    ASSERT_EQ(f.comboBox_AuxMode->currentText(), "ArcNet");
    EXPECT_FALSE(f.comboBox_AuxBaudRate->isEnabled());
    EXPECT_EQ(panel->digitalWorkingCopy().bytes[154], 2);
    EXPECT_TRUE(f.pushButton_ApplyChanges_2->isEnabled()) << "an unapplied change lights Apply";

    const std::size_t blocksBefore = commandsOf(mechsonar::CmdUserConfig).size();
    BoxAnswer refused;
    answerNextBox(refused, QMessageBox::Ok);
    QTest::mouseClick(f.pushButton_ApplyChanges_2, Qt::LeftButton);
    ASSERT_TRUE(refused.answered);
    EXPECT_EQ(refused.title, "Unsupported combination");
    EXPECT_TRUE(refused.text.startsWith("ArcNet mode on Aux not supported with this change."));
    EXPECT_EQ(model->digSonUserConfig().bytes[154], head->userBlock()[154]) << "the model keeps the head's block";

    // Back to a serial aux port at 38400: asked, then sent whole.
    f.comboBox_AuxMode->setFocus();
    QTest::keyClick(f.comboBox_AuxMode, Qt::Key_Home);
    ASSERT_TRUE(f.comboBox_AuxBaudRate->isEnabled());
    f.comboBox_AuxBaudRate->setFocus();
    QTest::keyClick(f.comboBox_AuxBaudRate, Qt::Key_Home);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(f.comboBox_AuxBaudRate, Qt::Key_Down);
    ASSERT_EQ(f.comboBox_AuxBaudRate->currentText(), "38400");
    ASSERT_TRUE(f.pushButton_ApplyChanges_2->isEnabled());
    BoxAnswer asked;
    answerNextBox(asked, QMessageBox::Yes);
    QTest::mouseClick(f.pushButton_ApplyChanges_2, Qt::LeftButton);
    ASSERT_TRUE(asked.answered);
    EXPECT_EQ(asked.title, "Make Changes?");
    ASSERT_TRUE(arrives([&] { return commandsOf(mechsonar::CmdUserConfig).size() > blocksBefore; }));
    const std::vector<std::uint8_t> sent = commandsOf(mechsonar::CmdUserConfig).back().payload;
    ASSERT_EQ(sent.size(), 216u) << "the digital head's block";
    EXPECT_EQ(sent[36] | (sent[37] << 8), 5) << "38400 is the aux code 5";
    EXPECT_EQ(sent[154], 0);
    EXPECT_EQ(model->auxPort().baudRate, 38400);
}

TEST_F(ProfilerPanel, ANewNodeNumberIsOfferedAgainstTheReportedOneAndProgrammedOnlyWhenConfirmed)
{
    startHead();
    openPanel();
    // A transmitting head is brought online and reports its version with its node.
    model->getStatus().setTransmitting(true);
    ASSERT_NO_FATAL_FAILURE(openThroughTheNode());
    head->sendAliveFlags(0x80);
    const ProfilerPanelForm& f = panel->form();
    ASSERT_TRUE(arrives([&] { return f.spinBox_DeviceNode->isEnabled() && model->versionNode() == kHeadNode; }));
    EXPECT_EQ(f.spinBox_DeviceNode->value(), kHeadNode);
    EXPECT_FALSE(f.pushButton_ApplyChanges_4->isEnabled());

    typeInto(f.spinBox_DeviceNode, "16");
    ASSERT_EQ(f.spinBox_DeviceNode->value(), 16);
    EXPECT_TRUE(f.pushButton_ApplyChanges_4->isEnabled());
    EXPECT_EQ(f.pushButton_ApplyChanges_4->styleSheet(), "QPushButton{border:2px solid #00ff00;}");
    typeInto(f.spinBox_DeviceNode, "15");
    EXPECT_FALSE(f.pushButton_ApplyChanges_4->isEnabled()) << "the head's own node is no change";
    EXPECT_TRUE(f.pushButton_ApplyChanges_4->styleSheet().isEmpty());
    typeInto(f.spinBox_DeviceNode, "17");
    ASSERT_TRUE(f.pushButton_ApplyChanges_4->isEnabled());

    // The button stays hidden on the page; it is pressed as the program does.
    BoxAnswer declined;
    answerNextBox(declined, QMessageBox::No);
    f.pushButton_ApplyChanges_4->click();
    ASSERT_TRUE(declined.answered);
    EXPECT_EQ(declined.title, "Make Changes?");
    EXPECT_TRUE(declined.text.startsWith("This will program a new node number into the Sonar."));
    EXPECT_TRUE(f.pushButton_ApplyChanges_4->isEnabled()) << "declined: still unapplied";

    BoxAnswer confirmed;
    answerNextBox(confirmed, QMessageBox::Yes);
    f.pushButton_ApplyChanges_4->click();
    ASSERT_TRUE(confirmed.answered);
    EXPECT_FALSE(f.pushButton_ApplyChanges_4->isEnabled());
    ASSERT_TRUE(head->waitForCommand(mechsonar::CmdNodeChange, std::chrono::seconds(5)));
    const std::vector<scanheadsim::Command> changes = commandsOf(mechsonar::CmdNodeChange);
    ASSERT_EQ(changes.size(), 1u) << "the declined press sent nothing";
    const std::vector<std::uint8_t>& block = changes.front().payload;
    ASSERT_EQ(block.size(), 28u);
    EXPECT_EQ(block[24], 17) << "the new node follows the 24-byte file name";
    EXPECT_EQ(block[25] | block[26] | block[27], 0);
}

} // namespace

// The head's own block, shown per channel on the Setup page; what the user
// edits there and, in engineering mode, the CPU serial number on the
// Engineering page reaches the head as one whole block.
TEST_F(ProfilerPanel, TheSetupPageShowsEachChannelAndAppliesTheEditedBlockWholeToTheHead)
{
    devicestest::ScopedRunMode engineering(app::RunMode::engineering, true);
    ASSERT_NO_FATAL_FAILURE(showDigitalBlock());
    const ProfilerPanelForm& f = panel->form();
    const std::vector<std::uint8_t> original = head->userBlock();
    showTab(f.tabSetup);

    struct Shown {
        int threshold, filterStart, tvg, detOffset, adcGain;
        double alpha;
        QString sampleRate;
    };
    const auto expectShown = [&](const Shown& s) {
        EXPECT_EQ(f.spinBox_Threshold->value(), s.threshold);
        EXPECT_EQ(f.spinBox_FiltStartFreq->value(), s.filterStart);
        EXPECT_EQ(f.spinBox_TVGSlope->value(), s.tvg);
        EXPECT_EQ(f.spinBox_RxDetOffset->value(), s.detOffset);
        EXPECT_EQ(f.comboBox_ADCGain->currentIndex(), s.adcGain);
        EXPECT_DOUBLE_EQ(f.doubleSpinBox_FiltAlphaShading->value(), s.alpha);
        EXPECT_EQ(f.lineEdit_SampleRate->text(), s.sampleRate);
    };
    // The filter band and sample rate follow from the transmitter (HF 12000, LF 2 to 9), not the stored fields.
    expectShown({60, 3000, 100, -5, 2, 0.123, "20480 Hz"});
    EXPECT_EQ(f.spinBox_HFFreq->value(), 12000);
    EXPECT_EQ(f.spinBox_LFFreqLen->value(), 40);
    clickBox(f.radioButton_ch2);
    ASSERT_TRUE(f.radioButton_ch2->isChecked());
    expectShown({75, 3000, 150, -6, 3, 0.5, "25600 Hz"});
    EXPECT_EQ(f.spinBox_HFFreq->value(), 12000) << "one transmitter for both channels";
    EXPECT_FALSE(f.pushButton_ApplyChanges->isEnabled());

    typeInto(f.spinBox_LFFreqInc, "7");
    typeInto(f.spinBox_LFFreqLen, "200");
    clickBox(f.checkBox_HalfDuplex);
    EXPECT_TRUE(f.pushButton_ApplyChanges->isEnabled()) << "an unapplied change lights Apply";

    // The serial number takes only a text of digits that fits its 32 bits.
    showTab(f.tabEngineering);
    typeInto(f.lineEdit_SerialNo, "987654");
    f.lineEdit_SerialNo->setFocus();
    QTest::keyClick(f.lineEdit_SerialNo, Qt::Key_End);
    QTest::keyClick(f.lineEdit_SerialNo, Qt::Key_X);
    EXPECT_EQ(f.lineEdit_SerialNo->text(), "987654x");
    const auto serialOf = [](const std::uint8_t* b) {
        return std::uint32_t(b[202]) | std::uint32_t(b[203]) << 8 | std::uint32_t(b[204]) << 16 |
               std::uint32_t(b[205]) << 24;
    };
    EXPECT_EQ(serialOf(panel->digitalWorkingCopy().bytes.data()), 987654u);

    showTab(f.tabSetup);
    const std::vector<std::uint8_t> sent = applyConfirmed(f.pushButton_ApplyChanges);
    ASSERT_EQ(sent.size(), 216u);
    EXPECT_EQ(sent[82], 7);
    EXPECT_EQ(sent[83], 200);
    EXPECT_EQ(sent[133], 1);
    EXPECT_EQ(serialOf(sent.data()), 987654u);
    // What was not edited goes back as the head gave it, the alpha shading's
    // fourth digit and the other channel's fields included.
    for (std::size_t at : {63u, 64u, 71u, 106u, 107u, 114u, 117u, 118u, 159u, 160u})
        EXPECT_EQ(sent[at], original[at]) << "byte " << at;
}

// The transmitter and receiver are the engineer's: an ordinary user sees
// them read-only, and only engineering mode opens the ADC gain, AutoComms
// and the MAC figures. Half duplex is no choice on an RS-485 main port, and
// the connection's baud box shows the head's main port speed.
TEST_F(ProfilerPanel, TheSetupPageShowsTheHeadsReceiverReadOnlyToAnOrdinaryUser) { checkEditRules(false); }
TEST_F(ProfilerPanel, TheSetupPageOpensTheHeadsReceiverInEngineeringMode) { checkEditRules(true); }
TEST_F(ProfilerPanel, TheAnalogSetupPageShowsTheMotorsAndTransmitterReadOnlyToAnOrdinaryUser)
{
    checkAnalogEditRules(false);
}
TEST_F(ProfilerPanel, TheAnalogSetupPageOpensTheMotorsAndTransmitterInEngineeringMode) { checkAnalogEditRules(true); }

TEST_F(ProfilerPanel, ChangingTheChannelDropsAnUnappliedEditOfTheSetupPage)
{
    devicestest::ScopedRunMode engineering(app::RunMode::engineering, true);   // the transmitter is edited
    ASSERT_NO_FATAL_FAILURE(showDigitalBlock());
    const ProfilerPanelForm& f = panel->form();
    showTab(f.tabSetup);
    typeInto(f.spinBox_LFFreqInc, "9");
    ASSERT_EQ(panel->digitalWorkingCopy().bytes[82], 9);
    ASSERT_TRUE(f.pushButton_ApplyChanges->isEnabled());

    clickBox(f.radioButton_ch2);
    EXPECT_EQ(panel->digitalWorkingCopy().bytes[82], head->userBlock()[82]);
    EXPECT_EQ(f.spinBox_LFFreqInc->value(), head->userBlock()[82]);
    EXPECT_FALSE(f.pushButton_ApplyChanges->isEnabled());
}

// Until the head has reported its block, the panel holds only the model's
// default: nothing of it can be edited or applied, and nothing reaches the
// head. Once the block is shown, one edit and Apply send the head its own
// block back with that one byte changed.
TEST_F(ProfilerPanel, BeforeTheHeadsBlockNothingIsEditableAndAfterItOnlyTheEditedByteChanges)
{
    startHead();
    openPanel();
    ASSERT_NO_FATAL_FAILURE(openThroughTheNode());
    const ProfilerPanelForm& f = panel->form();
    for (QWidget* w : std::initializer_list<QWidget*>{f.groupBox_Main, f.frame_SetupApplyContainer, f.groupBox_MainPort,
                                                      f.groupBox_AuxPorts, f.pushButton_ApplyChanges,
                                                      f.pushButton_ApplyChanges_2})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    showTab(f.tabSetup);
    const bool halfDuplex = f.checkBox_HalfDuplex->isChecked();
    clickBox(f.checkBox_HalfDuplex);
    EXPECT_EQ(f.checkBox_HalfDuplex->isChecked(), halfDuplex) << "the click reached a control of the default block";
    EXPECT_FALSE(f.pushButton_ApplyChanges->isEnabled());
    // A command the head does not answer marks the line: anything sent before it has arrived.
    node->onOnline(false);
    ASSERT_TRUE(head->waitForCommand(mechsonar::CmdOffline, std::chrono::seconds(5)));
    EXPECT_TRUE(commandsOf(mechsonar::CmdUserConfig).empty());

    head->sendAliveFlags(0x80);
    ASSERT_TRUE(arrives([&] { return f.frame_SetupApplyContainer->isEnabled(); }));
    EXPECT_TRUE(f.groupBox_Main->isEnabled());
    const std::vector<std::uint8_t> original = head->userBlock();
    ASSERT_EQ(original.size(), 216u);
    clickBox(f.checkBox_HalfDuplex);
    ASSERT_TRUE(f.pushButton_ApplyChanges->isEnabled());
    const std::vector<std::uint8_t> sent = applyConfirmed(f.pushButton_ApplyChanges);
    ASSERT_EQ(sent.size(), 216u);
    EXPECT_EQ(sent[133], original[133] ? 0 : 1);
    for (std::size_t at = 0; at < sent.size(); ++at)
        EXPECT_TRUE(at == 133 || sent[at] == original[at]) << "byte " << at;
}

// An alert the device's status raises is listed on the Diagnostics page.
TEST_F(ProfilerPanel, TheDiagnosticsPageListsTheDevicesAlerts)
{
    openPanel();
    const ProfilerPanelForm& f = panel->form();
    ASSERT_NE(f.widget_DeviceAlerts, nullptr);
    ASSERT_EQ(f.widget_DeviceAlerts->parentWidget()->parentWidget(), f.tabDiagnostics);
    model->getStatus().alerts().onAddAlert(alert::NoData, alert::Warning, QStringLiteral("No pings from the head"));
    QAbstractItemModel* rows = f.widget_DeviceAlerts->table()->model();
    ASSERT_EQ(rows->rowCount(), 1);
    bool listed = false;
    for (int column = 0; column < rows->columnCount(); ++column)
        listed = listed || rows->index(0, column).data().toString() == QStringLiteral("No pings from the head");
    EXPECT_TRUE(listed);
    EXPECT_FALSE(f.widget_DeviceAlerts->markIcon().isEmpty()) << "the tab is marked";
}

// The alert the program raises itself: a head that falls silent on its line
// is listed as lost on the Diagnostics page, and its next report takes the
// row away again.
TEST_F(ProfilerPanel, TheDiagnosticsPageListsTheLossOfAHeadThatFellSilent)
{
    startHead();
    openPanel();
    ASSERT_NO_FATAL_FAILURE(openThroughTheNode());
    const ProfilerPanelForm& f = panel->form();
    // The table is given a new model whenever the alerts change.
    const auto listsLoss = [&] {
        const QAbstractItemModel* rows = f.widget_DeviceAlerts->table()->model();
        if (!rows)
            return false;
        for (int row = 0; row < rows->rowCount(); ++row)
            for (int column = 0; column < rows->columnCount(); ++column)
                if (rows->index(row, column).data().toString() == "The device has been disconnected or lost comms")
                    return true;
        return false;
    };
    // A short silence is enough to count as lost here: the head's report
    // starts the wait anew, and then the head says nothing more.
    model->getStatus().setTimeout(300);
    EXPECT_FALSE(listsLoss()) << "the head that has just been reached is lost";
    head->sendAliveFlags(0x80);
    ASSERT_TRUE(arrives([&] { return listsLoss(); })) << "the silent head was not listed as lost";
    EXPECT_FALSE(model->getStatus().isAlive());
    EXPECT_FALSE(f.widget_DeviceAlerts->markIcon().isEmpty()) << "the tab is marked";
    model->getStatus().setTimeout(60000);
    head->sendAliveFlags(0x80);
    ASSERT_TRUE(arrives([&] { return !listsLoss(); })) << "the head reported again, yet stays listed as lost";
    EXPECT_TRUE(model->getStatus().isAlive());
}

// An analog head's block on its own Setup page; its Apply sends the analog
// block, and declining leaves the head and the edit as they were.
TEST_F(ProfilerPanel, TheAnalogSetupPageAppliesTheAnalogBlockOnlyWhenConfirmed)
{
    head = std::make_unique<scanheadsim::ScanHeadSim>(line.masterFd(), static_cast<std::uint8_t>(kHeadNode),
                                                       scanheadsim::HeadKind::ProfilerAnalog);
    openPanel();
    ASSERT_NO_FATAL_FAILURE(openThroughTheNode());
    const ProfilerPanelForm& f = panel->form();
    EXPECT_FALSE(f.groupBox_Main->isEnabled());
    head->sendAliveFlags(0x80);
    ASSERT_TRUE(arrives([&] { return panel->analogHead(); }));
    // The Sonar page's parameters reach an analog head too.
    showTab(f.tabConfiguration);
    ASSERT_TRUE(f.groupBox_Main->isEnabled());
    typeInto(f.doubleSpinBox_Lockout, "0.5");
    ASSERT_TRUE(arrives([&] { return head->parameters().lockout == 667; })) << "0.5 m lockout, two-way microseconds";
    ASSERT_GE(f.tabWidget->indexOf(f.tabSetupV5), 0);
    EXPECT_LT(f.tabWidget->indexOf(f.tabSetup), 0);
    showTab(f.tabSetupV5);
    const std::vector<std::uint8_t> original = head->userBlock();
    EXPECT_EQ(f.spinBox_SpRPan->value(), 3200);
    EXPECT_EQ(f.spinBox_RLTilt->value(), 3150);
    EXPECT_EQ(f.spinBox_CFEnd->value(), 12);
    EXPECT_EQ(f.spinBox_GainTilt->value(), 35);
    EXPECT_FALSE(f.pushButton_ApplyChanges_3->isEnabled());

    clickBox(f.checkBox_HasAuxOrCompass);
    clickBox(f.checkBox_HalfDuplex_2);
    ASSERT_TRUE(f.pushButton_ApplyChanges_3->isEnabled());
    const std::size_t blocksBefore = commandsOf(mechsonar::CmdUserConfig).size();
    BoxAnswer declined;
    answerNextBox(declined, QMessageBox::No);
    QTest::mouseClick(f.pushButton_ApplyChanges_3, Qt::LeftButton);
    ASSERT_TRUE(declined.answered);
    EXPECT_EQ(declined.title, "Make Changes?");
    EXPECT_EQ(model->sonUserConfig().bytes[48], original[48]) << "nothing applied";
    EXPECT_TRUE(f.checkBox_HasAuxOrCompass->isChecked()) << "the edit is kept";

    clickBox(f.checkBox_AuxComm1Sec);
    const std::vector<std::uint8_t> sent = applyConfirmed(f.pushButton_ApplyChanges_3);
    EXPECT_EQ(commandsOf(mechsonar::CmdUserConfig).size(), blocksBefore + 1) << "declining sent nothing";
    ASSERT_EQ(sent.size(), 186u) << "the analog head's block";
    EXPECT_EQ(sent[48], 1);
    EXPECT_EQ(sent[80], 1);
    EXPECT_EQ(sent[86], 1);
    for (std::size_t at : {88u, 89u, 110u, 111u, 124u, 125u, 180u, 181u, 182u, 184u, 185u})
        EXPECT_EQ(sent[at], original[at]) << "byte " << at;
}

// The devices listed beside the profiler: GPS units become its GPS sources,
// and another profiler's name is not taken twice.
class ProfilerPanelAmongDevices : public ProfilerPanel {
protected:
    void SetUp() override
    {
        ProfilerPanel::SetUp();
        const auto labelled = [](int type, const QString& label) {
            auto device = std::make_shared<DeviceBase>(DeviceCatalogue().findType(type));
            device->setLabel(label);
            return device;
        };
        others = {labelled(34, "GPS - Bow"), labelled(25, "Sub Bottom Profiler - Alpha"), labelled(34, "GPS - Bravo")};
        MechanicalSonarSurroundings surroundings;
        surroundings.listedDevices = [this] {
            std::vector<ListedDevice> listed;
            for (const DeviceBasePtr& d : others)
                listed.push_back({d, 255});
            listed.push_back({model, 255});
            return listed;
        };
        setMechanicalSonarSurroundings(surroundings);
    }
    // The newest processing configuration the head was given, and a text slot of it.
    std::string configText(std::size_t at) const
    {
        const std::vector<scanheadsim::Command> configs = commandsOf(mechsonar::CmdSonarConfig);
        if (configs.empty() || configs.back().payload.size() < at + mechsonar::kTextSlot)
            return {};
        const char* text = reinterpret_cast<const char*>(configs.back().payload.data() + at);
        return std::string(text, strnlen(text, mechsonar::kTextSlot));
    }
    void bringHeadAlive()
    {
        startHead();
        ASSERT_NO_FATAL_FAILURE(openThroughTheNode());
        head->sendAliveFlags(0x80);
        ASSERT_TRUE(arrives([&] { return model->getStatus().isAlive(); }));
    }

    std::vector<DeviceBasePtr> others;
};

TEST_F(ProfilerPanelAmongDevices, ListedGpsUnitsAreGpsSourcesAndTheChosenOneReachesTheHead)
{
    ASSERT_NO_FATAL_FAILURE(bringHeadAlive());
    openPanel();
    const ProfilerPanelForm& f = panel->form();
    showTab(f.tabPosition);
    QStringList items;
    for (int i = 0; i < f.comboBox_UseGPS->count(); ++i)
        items << f.comboBox_UseGPS->itemText(i);
    EXPECT_EQ(items, QStringList({"None", "Default", "GPS - Bow", "GPS - Bravo"}));

    f.comboBox_UseGPS->setFocus();
    QTest::keyClick(f.comboBox_UseGPS, Qt::Key_Home);
    QTest::keyClick(f.comboBox_UseGPS, Qt::Key_Down);
    QTest::keyClick(f.comboBox_UseGPS, Qt::Key_Down);
    ASSERT_EQ(f.comboBox_UseGPS->currentText(), "GPS - Bow");
    EXPECT_EQ(model->settings().gpsSource, "Bow") << "a listed unit is named by its label suffix";
    constexpr std::size_t kGpsSourceAt = mechsonar::kTextSlot;
    ASSERT_TRUE(arrives([&] { return configText(kGpsSourceAt) == "Bow"; }));

    // A panel opened later shows the stored source as the listed unit.
    panel.reset();
    openPanel();
    EXPECT_EQ(panel->form().comboBox_UseGPS->currentText(), "GPS - Bow");
}

TEST_F(ProfilerPanelAmongDevices, AnotherProfilersNameIsRefusedAndAnotherFamilysIsTaken)
{
    ASSERT_NO_FATAL_FAILURE(bringHeadAlive());
    openPanel();
    const ProfilerPanelForm& f = panel->form();
    const QString labelBefore = model->displayName(false);
    typeInto(f.lineEdit_Name, "Alpha");
    EXPECT_TRUE(f.lineEdit_Name->text().isEmpty()) << "the other profiler keeps its name";
    EXPECT_EQ(model->displayName(false), labelBefore);
    EXPECT_TRUE(model->settings().name.empty());

    typeInto(f.lineEdit_Name, "Bravo");
    EXPECT_EQ(model->displayName(false), "Sub Bottom Profiler - Bravo");
    EXPECT_EQ(model->settings().name, "Bravo");
    constexpr std::size_t kNameAt = 3 * mechsonar::kTextSlot + 16;
    ASSERT_TRUE(arrives([&] { return configText(kNameAt) == "Bravo"; }));
}

// In a project that shows grid coordinates the fixed position is entered as
// easting, northing and zone; a southern position stays southern.
TEST_F(ProfilerPanel, AFixedPositionIsEnteredAsEastingNorthingAndZoneInAUtmProject)
{
    app::ProjectSettings project;
    project.coordinates.coordType = app::coordUtm;
    model->onSetPositionReference(devset::DeviceSubBottomProfilerSettings::eFixed);
    model->onSetFixedLatitude(-33.9);
    model->onSetFixedLongitude(18.4);
    openPanel();
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    const ProfilerPanelForm& f = panel->form();
    showTab(f.tabPosition);
    EXPECT_TRUE(f.groupBox_FixedCoords_EN->isVisible());
    EXPECT_FALSE(f.groupBox_FixedCoords->isVisible());
    EXPECT_EQ(f.lineEdit_MGRSZone->text(), "34H");
    const double northing = f.doubleSpinBox_Northing->value();
    EXPECT_GT(northing, 6000000.0) << "a southern northing counts from the false northing";

    // 1000 m further north along the meridian is about 0.009 degrees of latitude there.
    const int typed = int(std::lround(northing)) + 1000;
    typeInto(f.doubleSpinBox_Northing, QString::number(typed));
    const double moved = (typed - northing) / 110900.0;
    EXPECT_NEAR(model->settings().fixedPosition.latitude(), -33.9 + moved, 2e-4);
    EXPECT_NEAR(model->settings().fixedPosition.longitude(), 18.4, 1e-3);
    EXPECT_EQ(f.comboBox_NS->currentText(), "S");

    // A text that names no zone is replaced by the position's own zone.
    const app::CLatLong before = model->settings().fixedPosition;
    typeInto(f.lineEdit_MGRSZone, "99Z");
    EXPECT_EQ(f.lineEdit_MGRSZone->text(), "34H");
    EXPECT_DOUBLE_EQ(model->settings().fixedPosition.latitude(), before.latitude());
    EXPECT_DOUBLE_EQ(model->settings().fixedPosition.longitude(), before.longitude());

    // The same easting and northing one zone west lie six degrees west.
    typeInto(f.lineEdit_MGRSZone, "33H");
    EXPECT_NEAR(model->settings().fixedPosition.longitude(), 18.4 - 6.0, 1e-3);
    EXPECT_NEAR(model->settings().fixedPosition.latitude(), before.latitude(), 1e-3);

    // Following the GPS, the position stays in grid coordinates, only no
    // longer editable; the zone field, still holding the focus, losing it
    // then does not make the position the reference again.
    ASSERT_TRUE(f.lineEdit_MGRSZone->hasFocus());
    f.comboBox_PlatformType->setCurrentIndex(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(model->settings().positionReference, devset::DeviceSubBottomProfilerSettings::eGps);
    EXPECT_TRUE(f.groupBox_FixedCoords_EN->isVisible());
    EXPECT_FALSE(f.groupBox_FixedCoords_EN->isEnabled());
    EXPECT_FALSE(f.groupBox_FixedCoords->isVisible());
}

// The receiver's filter band and length, sample rate and MAC figures follow
// from the transmitter as the user edits it, for the channel chosen; the
// head's block (HF 12000 Hz, LF 2 to 9, MAC blocks 4 and 5) gives the start.
TEST_F(ProfilerPanel, TheSetupPageDerivesTheReceiversFiguresFromTheTransmitterForEachChannel)
{
    devicestest::ScopedRunMode engineering(app::RunMode::engineering, true);   // the transmitter is edited
    ASSERT_NO_FATAL_FAILURE(showDigitalBlock());
    const ProfilerPanelForm& f = panel->form();
    showTab(f.tabSetup);
    struct Step {
        const char* what;
        std::function<void()> action;
        int filterLength;
        const char *rate, *taps, *time, *blocks;
    };
    const Step steps[] = {
        {"as the head gave it: LF increment 3, length 40", [] {}, 100000, "20480 Hz", "2048", "100000 us", "4"},
        {"increment 7: the taps capped at 512 per block", [&] { typeInto(f.spinBox_LFFreqInc, "7"); }, 73333,
         "27923 Hz", "2048", "73344.6 us", "4"},
        {"length 1: fewer taps than the cap", [&] { typeInto(f.spinBox_LFFreqLen, "1"); }, 1833, "463768 Hz", "848",
         "1828.5 us", "4"},
        {"the second channel, with its own block count, reloaded from the head",
         [&] { clickBox(f.radioButton_ch2); }, 100000, "25600 Hz", "2560", "100000 us", "5"},
        {"the second channel at increment 7 and length 1",
         [&] {
             typeInto(f.spinBox_LFFreqInc, "7");
             typeInto(f.spinBox_LFFreqLen, "1");
         },
         1833, "520325 Hz", "950", "1825.78 us", "5"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.action();
        EXPECT_EQ(f.spinBox_FiltStartFreq->value(), 3000);
        EXPECT_EQ(f.spinBox_FiltEndFreq->value(), 666);
        EXPECT_EQ(f.spinBox_FiltLength->value(), step.filterLength);
        EXPECT_EQ(f.lineEdit_SampleRate->text(), step.rate);
        EXPECT_EQ(f.lineEdit_MACTaps->text(), step.taps);
        EXPECT_EQ(f.lineEdit_MACTime->text(), step.time);
        EXPECT_EQ(f.lineEdit_MACBlocks->text(), step.blocks);
    }
    EXPECT_EQ(f.stackedWidget_SetupComType->currentWidget(), f.pageChannels) << "the channels' view is the one shown";

    // A loaded block without MAC blocks has no rate to derive: the fields are emptied, nothing divides by 0.
    clickBox(f.radioButton_ch1);
    QByteArray file(reinterpret_cast<const char*>(model->digSonUserConfig().bytes.data()), 216);
    file.append(QByteArray(34, '\0'));
    file[6] = 16;   // another node's block replaces the working copy
    file[67] = 0;
    QTemporaryDir dir;
    const QString name = dir.filePath("noblocks.UserBBCfg");
    QFile out(name);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();
    DeviceSubBottomProfilerProps::Asks asks;
    asks.openName = [&](const QString&) { return name; };
    DeviceSubBottomProfilerProps::setAsks(asks);
    QTest::mouseClick(f.toolButton_LoadDigConfig, Qt::LeftButton);
    app::diskwork::finish();   // read on the disk worker
    EXPECT_EQ(panel->digitalWorkingCopy().bytes[67], 0);
    EXPECT_EQ(f.lineEdit_MACBlocks->text(), "0");
    for (QLineEdit* edit : {f.lineEdit_SampleRate, f.lineEdit_MACTaps, f.lineEdit_MACTime})
        EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
    EXPECT_TRUE(f.pushButton_ApplyChanges->isEnabled()) << "the loaded block is an unapplied change";
}

// The head's version replies as the panel shows them: byte 8 of the version
// (0x21) and the FPGA reply's bytes (0x40 + i from byte 8). An analog head's
// firmware text also names the FPGA.
class ProfilerVersionTexts : public ProfilerPanel {
protected:
    void expectTexts(scanheadsim::HeadKind kind, const QString& firmware)
    {
        head = std::make_unique<scanheadsim::ScanHeadSim>(line.masterFd(), static_cast<std::uint8_t>(kHeadNode), kind);
        openPanel();
        // A transmitting head is brought online and reports its versions.
        model->getStatus().setTransmitting(true);
        ASSERT_NO_FATAL_FAILURE(openThroughTheNode());
        head->sendAliveFlags(0x80);
        const ProfilerPanelForm& f = panel->form();
        ASSERT_TRUE(arrives([&] {
            return model->fpgaVersionReceived() && (model->sonUserReceived() || model->digSonUserReceived())
                   && !f.lineEdit_Fpga->text().isEmpty();
        }));
        EXPECT_EQ(f.lineEdit_FirmwareVersionSonar->text(), firmware);
        EXPECT_EQ(f.lineEdit_Fpga->text(), "OK, UC=4d4c4b4a ID=[64:49]");
        EXPECT_EQ(f.spinBox_DeviceNode->value(), kHeadNode);
    }
};

TEST_F(ProfilerVersionTexts, OfADigitalHead) { expectTexts(scanheadsim::HeadKind::ProfilerDigital, "S33"); }
TEST_F(ProfilerVersionTexts, OfAnAnalogHead) { expectTexts(scanheadsim::HeadKind::ProfilerAnalog, "S33 F73[40]"); }

// An analog head's Setup page shows its transmit and receive table, motor,
// board and voltage; its IO page shows its fixed ports, whose rates edit the
// analog block that the Setup page's Apply sends.
TEST_F(ProfilerPanel, AnAnalogHeadShowsItsTransmitReceiveTableAndItsFixedPorts)
{
    head = std::make_unique<scanheadsim::ScanHeadSim>(line.masterFd(), static_cast<std::uint8_t>(kHeadNode),
                                                       scanheadsim::HeadKind::ProfilerAnalog);
    openPanel();
    ASSERT_NO_FATAL_FAILURE(openThroughTheNode());
    head->sendAliveFlags(0x80);
    const ProfilerPanelForm& f = panel->form();
    ASSERT_TRUE(arrives([&] { return panel->analogHead(); }));
    showTab(f.tabSetupV5);
    using Row = ProfilerPanelForm::TransmitReceiveRow;
    struct Cell {
        Row row;
        int channel, value;
    };
    const Cell cells[] = {{Row::PRFCal, 0, 50000},
                          {Row::PRFCal, 1, 50001},
                          {Row::SONCal, 1, 1201},
                          {Row::TxF, 0, scanheadsim::kProfilerLfTxKHz},
                          {Row::TxF, 1, scanheadsim::kProfilerHfTxKHz},
                          {Row::RxF, 1, scanheadsim::kProfilerHfRxKHz},
                          {Row::Slope, 0, 90},
                          {Row::POfsA, 0, -100},
                          {Row::TOfsA, 1, -201},
                          {Row::TypeA, 0, 30},
                          {Row::POfsB, 1, -701},
                          {Row::VBmB, 1, 121},
                          {Row::ADLow, 1, 21}};
    for (const Cell& cell : cells)
        EXPECT_EQ(f.transmitReceive[cell.row][std::size_t(cell.channel)]->value(), cell.value)
            << f.transmitReceive[cell.row][std::size_t(cell.channel)]->objectName().toStdString();
    EXPECT_TRUE(f.checkBox_HasMotor_2->isChecked());
    EXPECT_EQ(f.comboBox_BoardRev->currentText(), "DF5");
    EXPECT_EQ(f.comboBox_TxVolts->currentText(), "24V");

    // The head's block: ArcNet code 4 at 14, serial code 7 at 24, aux code 3 at 36.
    showTab(f.tabIO);
    const auto items = [](QComboBox* box) {
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
        return list;
    };
    EXPECT_EQ(items(f.comboBox_MainPortMode), QStringList({"Serial (Async 0)", "ArcNet"}));
    EXPECT_EQ(f.comboBox_MainPortMode->currentText(), "ArcNet");
    EXPECT_EQ(f.comboBox_MainBaudRate->currentText(), "156");
    EXPECT_EQ(items(f.comboBox_AuxMode), QStringList({"Serial (Async 1)"}));
    EXPECT_EQ(f.comboBox_AuxBaudRate->currentText(), "9600");
    EXPECT_FALSE(f.spinBox_AuxRate->isVisible());
    EXPECT_FALSE(f.groupBox_MainPort->isEnabled()) << "the port groups open only for a digital block";

    f.comboBox_MainBaudRate->setCurrentIndex(2);   // 78 kbit/s
    f.comboBox_MainPortMode->setCurrentIndex(0);
    EXPECT_EQ(f.comboBox_MainBaudRate->currentText(), "115200") << "the serial rate the block holds";
    f.comboBox_MainBaudRate->setCurrentIndex(1);   // 19200
    f.comboBox_AuxBaudRate->setCurrentIndex(3);    // 38400
    EXPECT_EQ(panel->digitalWorkingCopy(), model->digSonUserConfig()) << "the digital copy is not touched";

    showTab(f.tabSetupV5);
    ASSERT_TRUE(f.pushButton_ApplyChanges_3->isEnabled());
    const std::vector<std::uint8_t> sent = applyConfirmed(f.pushButton_ApplyChanges_3);
    ASSERT_EQ(sent.size(), 186u);
    EXPECT_EQ(sent[14] | sent[15] << 8, 5);
    EXPECT_EQ(sent[24] | sent[25] << 8, 4);
    EXPECT_EQ(sent[36] | sent[37] << 8, 5);
    EXPECT_EQ(sent[153], head->userBlock()[153]) << "an analog head's port mode is not stored";

    // A panel opened later shows the same page.
    ASSERT_TRUE(arrives([&] { return model->sonUserConfig().bytes[24] == 4; }));
    panel.reset();
    openPanel();
    const ProfilerPanelForm& again = panel->form();
    EXPECT_GE(again.tabWidget->indexOf(again.tabSetupV5), 0);
    EXPECT_LT(again.tabWidget->indexOf(again.tabSetup), 0);
    EXPECT_EQ(again.transmitReceive[Row::PRFCal][1]->value(), 50001);
    EXPECT_EQ(again.comboBox_MainPortMode->currentText(), "ArcNet");
}

TEST_F(ProfilerPanelAmongDevices, ARenamedGpsUnitKeepsItsPlaceInTheSourceListAndStaysTheSource)
{
    ASSERT_NO_FATAL_FAILURE(bringHeadAlive());
    model->onDeviceAdded();
    openPanel();
    const ProfilerPanelForm& f = panel->form();
    showTab(f.tabPosition);
    f.comboBox_UseGPS->setFocus();
    QTest::keyClick(f.comboBox_UseGPS, Qt::Key_End);
    ASSERT_EQ(f.comboBox_UseGPS->currentText(), "GPS - Bravo");

    others[2]->setLabel("GPS - Charlie");
    QStringList items;
    for (int i = 0; i < f.comboBox_UseGPS->count(); ++i)
        items << f.comboBox_UseGPS->itemText(i);
    EXPECT_EQ(items, QStringList({"None", "Default", "GPS - Bow", "GPS - Charlie"}));
    EXPECT_EQ(f.comboBox_UseGPS->currentText(), "GPS - Charlie");
    EXPECT_EQ(model->settings().gpsSource, "Charlie");
    ASSERT_TRUE(arrives([&] { return configText(mechsonar::kTextSlot) == "Charlie"; }));
}
