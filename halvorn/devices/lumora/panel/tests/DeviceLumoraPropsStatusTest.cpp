// The settings panel's status display, fed through the real model: a status
// record as the node hands it over, the device status, the frame rate and
// image time of received frames, the computer's serial and Ethernet ports,
// and the address programming of the display-broadcast mode.

#include "devices/lumora/panel/tests/PanelDriver.h"

#include "widgets/IpAddressWidget.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include <cstring>

namespace gui {
namespace {

using namespace paneltest;

// Used by both sonar() and record(), so that a record carries the id of the model it is fed to.
constexpr std::uint32_t kSonarId = 7;

// First octet in the high byte, as status records carry addresses.
constexpr std::uint32_t statusWord(int a, int b, int c, int d)
{
    // statusWord(10, 0, 0, 40) gives 0x0A000028. The octets are not masked, so they must lie in 0
    // to 255, and the cast comes before the shift so that a first octet of 128 or more does not
    // run into the sign bit of an int.
    return std::uint32_t(a) << 24 | std::uint32_t(b) << 16 | std::uint32_t(c) << 8 | std::uint32_t(d);
}

// First octet in the low byte, as the address editors hold them.
constexpr std::uint32_t editorWord(int a, int b, int c, int d)
{
    // The same octets in the other order: editorWord(10, 0, 0, 40) is 0x2800000A, so a panel that
    // copied the record's word unconverted would fail the comparison.
    return std::uint32_t(a) | std::uint32_t(b) << 8 | std::uint32_t(c) << 16 | std::uint32_t(d) << 24;
}

// Gives the code that record() puts in the high byte of the type word: type 16 has code 33, so the
// word is 0x2100. A device type without a case, such as 11 in the first test, gets 0.
int sonarTypeCode(int deviceType)
{
    switch (deviceType) {
    case 14: return 30;
    case 15: return 31;
    case 16: return 33;
    case 41: return 29;
    default: return 0;
    }
}

// A record of the sonar with every field the panel shows set to a distinct value.
VQF::LumoraStatusRecord record(int deviceType)
{
    VQF::LumoraStatusRecord r;
    r.typeWord = std::uint16_t(sonarTypeCode(deviceType) << 8);
    r.sonarId = kSonarId;
    // A reading's value is its index plus 10, so a number on the panel names its slot: FPGA[15/10]
    // is readings 5 and 0.
    for (int t = 0; t < 15; ++t)
        r.readings[t] = 10.0 + t;   // T0..T3 10..13, PSU 14, FPGA 15, TX 16, A0..A7 17..24
    // The panel shows these counts as received / dropped / resent / lost, so words 3 and 2 change
    // places: 1000 / 20 / 30 / 4.
    r.packetWords[0] = 1000;        // received
    r.packetWords[2] = 30;          // resent
    r.packetWords[3] = 20;          // dropped
    r.packetWords[5] = 4;           // lost
    r.packetWords[7] = statusWord(10, 0, 0, 40);
    r.packetWords[8] = statusWord(10, 0, 0, 1);   // reporting to this computer
    r.packetWords[9] = statusWord(255, 255, 255, 0);
    // The MAC address is put together from the last of these words to the first, high byte before
    // low: 0x0011, 0x2233 and 0x4455 become 00:11:22:33:44:55.
    r.statusWords[0] = 0x4455;   // W3
    r.statusWords[1] = 0x2233;   // W2
    r.statusWords[2] = 0x0011;   // W1
    // Despite its name the field is shown unchanged as the link quality, 97%.
    r.lostLinePercent = 97;
    r.statusFlags = 0x0001;      // VDSL
    r.linkSpeed1 = 12.345;
    r.linkSpeed2 = 100.0;
    // 90000 seconds, one day and one hour: the whole day drops out and the panel shows
    // 01:00:00.000.
    r.sonarClock = 25 * 3600;    // powered for 25 hours
    return r;
}

std::shared_ptr<DeviceLumora> sonar(int type)
{
    auto model = modelOfType(type, kSonarId);
    // A substitute list of host adapters, so that the results do not depend on the network of the
    // machine that runs the tests. It is in place before a panel is built or a record is fed.
    model->links().setHostAdapters(std::make_unique<OneHostAdapter>());
    return model;
}

QString text(Panel& p, const char* lineEdit)
{
    return p.find<QLineEdit>(lineEdit)->text();
}

// Answers the open question box (the panel opens it without waiting) with
// `button`; false when none is open.
bool answerOpenQuestion(QMessageBox::StandardButton button, QString* shownText = nullptr)
{
    // Searches the top-level widgets because the tests hold no pointer to the box. The function
    // returns right after the first match, as the click may close the box.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        // The object name keeps other message boxes out, and the visibility check skips one that
        // has been answered but not yet deleted.
        if (!box || !box->isVisible() || box->objectName() != "lumoraConfirmation")
            continue;
        if (shownText)
            *shownText = box->text();
        // The box must offer this standard button, since QMessageBox::button() returns null for
        // one it does not have.
        box->button(button)->click();
        QCoreApplication::processEvents();
        return true;
    }
    return false;
}

TEST(DeviceLumoraPropsStatus, TheRecordFillsTheStatusFields)
{
    const struct {
        // The type decides how the same fifteen readings are grouped and labelled: reading 0, the
        // value 10, is the second FPGA figure for type 16, the AFE figure for 15 and the first of
        // four amplifier figures for 11.
        int type;
        const char* internal;
        const char* amplifiers;
    } cases[] = {
        {16, "FPGA[15/10] HSC[11] TX[16] PSU[14]", "FPGA[12] AFE[17/18][19/20][21/22][23/24]"},
        {15, "PSU[14] FPGA[15] TX[16]", "AFE[10]"},
        {11, "PSU[14] FPGA[15] TX[16]", "10/11/12/13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Panel p(sonar(c.type));
        p.model->getStatus().onSetAlive(true);
        p.model->onSetLumoraStatus(record(c.type));

        EXPECT_EQ(text(p, "lineEdit_InternalTemp"), c.internal);
        EXPECT_EQ(text(p, "lineEdit_AmplifiersTemp"), c.amplifiers);
        EXPECT_EQ(text(p, "lineEdit_PacketInfo"), "1000 / 20 / 30 / 4");
        EXPECT_EQ(text(p, "lineEdit_MACAddress"), "00:11:22:33:44:55");
        EXPECT_EQ(text(p, "lineEdit_Timestamp"), "01:00:00.000");
        EXPECT_EQ(text(p, "lineEdit_LinkQuality"), "97%");
        EXPECT_EQ(text(p, "lineEdit_SurfaceIPAddress"), "10.0.0.1");
        const LumoraPanelForm& ui = p.panel.form();
        EXPECT_EQ(ui.widget_DeviceIP->address(), editorWord(10, 0, 0, 40));
        EXPECT_EQ(ui.widget_SubnetIP->address(), editorWord(255, 255, 255, 0));
        EXPECT_TRUE(ui.widget_DeviceIP->isEnabled()) << "a live sonar reporting here can be re-addressed";
        EXPECT_FALSE(ui.label_SurfaceIPAddressWarning->isVisible());
        EXPECT_FALSE(ui.spinBox_DeviceID->isEnabled()) << "no new id while the sonar answers";
        EXPECT_TRUE(ui.pushButton_RebootSonar->isEnabled());
        // The record's flags are 0x0001, so bits 10 and 11 are zero and the line type stays empty.
        // The VDSL entry and the Ethernet speeds are checked for the other types.
        if (c.type == 15) {
            EXPECT_EQ(ui.lineEdit_LineType->text(), "") << "a serial sonar's line type comes from bits 10-11";
        } else {
            EXPECT_EQ(ui.comboBox_ConnectionPort->itemText(0), "VDSL");
            EXPECT_EQ(ui.lineEdit_EthernetSpeed->text(), "12.3 / 100.0 Mbps");
        }
        p.screenshot(QStringLiteral("panel-status-type-%1").arg(c.type));
    }
}

TEST(DeviceLumoraPropsStatus, InSurfaceModeTheSubseaComputersTemperaturesShow)
{
    // Both settings are made before the panel is built: surface mode brings the two fields into
    // use, and metric units keep the numbers as fed instead of converting them.
    ModeFlag surface(app::RunMode::surface, true);
    ScopedUnitSystem metric(units::metric);
    Panel p(sonar(15));
    VQF::LumoraStatusRecord r = record(15);
    const double board = 41.2;
    const double cpu = 57.5;
    // The two temperatures travel as raw doubles in the computer's own byte order, the board at
    // offset 0 and the CPU at offset 8, one double further. memcpy avoids accessing a double at an
    // address that may not be aligned for it.
    std::memcpy(r.memoryOnly, &board, sizeof board);
    std::memcpy(r.memoryOnly + 8, &cpu, sizeof cpu);
    p.model->onSetLumoraStatus(r);
    EXPECT_TRUE(text(p, "lineEdit_BottomBoardTemp").startsWith("41.2")) << text(p, "lineEdit_BottomBoardTemp").toStdString();
    EXPECT_TRUE(text(p, "lineEdit_CpuDieTemp").startsWith("57.5")) << text(p, "lineEdit_CpuDieTemp").toStdString();
}

// The sonar toolbar's settings page takes the Sonar and Diagnostics pages
// into its own tab widget: the panel still fills their fields (it crashed
// on the controls it no longer found among its own children).
TEST(DeviceLumoraPropsStatus, PagesLentToAnotherTabWidgetStillShowTheStatus)
{
    ModeFlag surface(app::RunMode::surface, true);
    Panel p(sonar(16));
    // addTab() makes the pages children of this widget. Being declared after the panel, it is
    // destroyed first and takes the lent pages with it while the panel still exists.
    QTabWidget elsewhere;
    for (const char* name : {"Sonar", "Diagnostics"})
        elsewhere.addTab(p.panel.pageByName(QString::fromLatin1(name)), QString::fromLatin1(name));
    ASSERT_FALSE(p.panel.isAncestorOf(p.panel.pageByName(QStringLiteral("Diagnostics"))));
    p.model->getStatus().onSetAlive(true);
    p.model->onSetLumoraStatus(record(16));
    auto* internal = elsewhere.findChild<QLineEdit*>(QStringLiteral("lineEdit_InternalTemp"));
    ASSERT_NE(internal, nullptr);
    EXPECT_EQ(internal->text(), "FPGA[15/10] HSC[11] TX[16] PSU[14]");
    EXPECT_EQ(elsewhere.findChild<QLineEdit*>(QStringLiteral("lineEdit_PacketInfo"))->text(), "1000 / 20 / 30 / 4");
}

TEST(DeviceLumoraPropsStatus, ASonarReportingToAnotherComputerShowsTheWarningAndKeepsItsAddressFixed)
{
    Panel p(sonar(16));
    p.model->getStatus().onSetAlive(true);
    VQF::LumoraStatusRecord r = record(16);
    r.packetWords[8] = statusWord(192, 0, 2, 99);
    p.model->onSetLumoraStatus(r);
    const LumoraPanelForm& ui = p.panel.form();
    EXPECT_EQ(ui.lineEdit_SurfaceIPAddress->text(), "192.0.2.99");
    // isVisible() is true only when the parents are shown too, so the label's tab has to be in
    // front.
    p.showTabOf(ui.label_SurfaceIPAddressWarning);
    EXPECT_TRUE(ui.label_SurfaceIPAddressWarning->isVisible());

    r.packetWords[8] = 0;   // reporting to nobody: nothing to re-address through
    p.model->onSetLumoraStatus(r);
    EXPECT_FALSE(ui.label_SurfaceIPAddressWarning->isVisible());
    EXPECT_FALSE(ui.widget_DeviceIP->isEnabled());
}

TEST(DeviceLumoraPropsStatus, TheOperationalStateFollowsTheRecordAndTheDeviceStatus)
{
    Panel p(sonar(16));
    DeviceStatus& status = p.model->getStatus();
    EXPECT_EQ(text(p, "lineEdit_OperationalStatus"), "Disconnected");
    VQF::LumoraStatusRecord r = record(16);
    p.model->onSetLumoraStatus(r);
    EXPECT_EQ(text(p, "lineEdit_OperationalStatus"), "Offline") << "a record makes the sonar alive";
    status.onSetAlive(false);
    EXPECT_EQ(text(p, "lineEdit_OperationalStatus"), "Disconnected") << "the device status alone redraws it";
    status.onSetAlive(true);
    status.setTransmitting(true);
    EXPECT_EQ(text(p, "lineEdit_OperationalStatus"), "Online");
    EXPECT_FALSE(p.find<QWidget>("groupBox_PingOptions")->isEnabled()) << "no ping options while pinging";
    r.alarmFlags = 0x3;
    p.model->onSetLumoraStatus(r);
    EXPECT_EQ(text(p, "lineEdit_OperationalStatus"), "Online (Over temp)");
    // The alarm flags are still set in this record, so the text shows that the boot state takes
    // precedence over both Online and the temperature note.
    r.bootState = 0x201;
    p.model->onSetLumoraStatus(r);
    EXPECT_EQ(text(p, "lineEdit_OperationalStatus"), "Bootloader booted");
    // The boot state stays as it was, so the ping options come back with the end of pinging and do
    // not wait for the state text to change.
    status.setTransmitting(false);
    EXPECT_TRUE(p.find<QWidget>("groupBox_PingOptions")->isEnabled());
}

TEST(DeviceLumoraPropsStatus, FrameRateAndImageTimeOfEachImage)
{
    auto model = sonar(41);
    model->changeDataCompression(true);
    Panel p(model);
    const LumoraPanelForm& ui = p.panel.form();
    emit p.model->framesPerSecondChanged(4.5);
    EXPECT_DOUBLE_EQ(ui.doubleSpinBox_UpdateRate->value(), 4.5);
    QComboBox* clamp = ui.comboBox_MaxFrameRate;
    // The entries are coloured by the measured rate while the first entry is chosen; the last part
    // of the test covers another choice.
    ASSERT_EQ(clamp->currentIndex(), 0);
    for (int i = 1; i < clamp->count(); ++i) {
        // Drops the four characters of " fps", so "5 fps" gives 5.
        const int rate = clamp->itemText(i).chopped(4).toInt();
        // Rates above the measured 4.5 are grey: 5 is grey, while 4 or less would be white.
        const QColor expected = rate > 4.5 ? QColor(Qt::gray) : QColor(Qt::white);
        EXPECT_EQ(clamp->itemData(i, Qt::ForegroundRole).value<QBrush>().color(), expected) << rate;
    }
    emit p.model->imageTimeChanged(1.5);
    EXPECT_EQ(text(p, "lineEdit_LastTime"), "00:00:01.500");
    // Three whole days drop out, and the remaining 3661.25 seconds are 1 h, 1 min and 1.25 s.
    emit p.model->imageTimeChanged(3 * 86400.0 + 3661.25);
    EXPECT_EQ(text(p, "lineEdit_LastTime"), "01:01:01.250") << "only the time of day, in UTC";

    // With another clamp chosen the entries keep their colours.
    p.choose(clamp, "5 fps");
    // Read after the new choice, so that the 20 fps report is the one thing between the two
    // readings.
    const QVariant before = clamp->itemData(7, Qt::ForegroundRole);
    emit p.model->framesPerSecondChanged(20.0);
    EXPECT_EQ(clamp->itemData(7, Qt::ForegroundRole), before);
}

TEST(DeviceLumoraPropsStatus, SerialPortsBecomeConnectionChoicesWhileTheSonarIsSilent)
{
    auto model = sonar(15);
    Panel p(model);
    QComboBox* ports = p.panel.form().comboBox_ConnectionPort;
    EXPECT_EQ(ports->count(), 1);
    EXPECT_FALSE(ports->isEnabled());
    // The list comes unsorted. COM2 must end up before COM10, which a plain text comparison would
    // put the other way round, and Ethernet is added in front, making six entries of five ports.
    model->onPortsUpdated({"COM10", "Vellmora USB (COM3)", "R140 JIG", "COM2", "R140 Sonar"});
    ASSERT_EQ(ports->count(), 6);
    const struct {
        const char* text;
        // The connection type stored with the entry: COM10 carries 2, and 2 is what the model
        // reports once it is chosen. The two R140 ports differ in it, so the beginning of the name
        // does not decide.
        int data;
    } expected[] = {{"Ethernet", 0}, {"COM2", 2}, {"COM10", 2}, {"R140 JIG", 2}, {"R140 Sonar", 1},
                    {"Vellmora USB (COM3)", 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ports->itemText(i), expected[i].text);
        EXPECT_EQ(ports->itemData(i).toInt(), expected[i].data) << expected[i].text;
    }
    EXPECT_TRUE(ports->isEnabled());

    // Choosing another computer port sets the line mode to none first, and the serial page shows.
    p.choose(ports, "COM10");
    EXPECT_EQ(model->connectionType(), 2);
    EXPECT_EQ(model->connectionPort(), "COM10");
    EXPECT_EQ(model->serialConfig().mode, 2u);
    EXPECT_EQ(p.panel.form().stackedWidget_Connection->currentWidget()->objectName(), "page_Serial");

    model->getStatus().onSetAlive(true);
    model->getStatus().setTransmitting(true);
    EXPECT_FALSE(ports->isEnabled()) << "the connection cannot change while the sonar answers";
}

TEST(DeviceLumoraPropsStatus, TheHostAdapterTheSonarReportsToIsSelected)
{
    auto model = sonar(41);
    VQF::LumoraStatusRecord r = record(41);
    r.packetWords[8] = statusWord(192, 168, 2, 10);
    // The record comes before the list of adapters, so the selection has to be made when the list
    // arrives.
    model->onSetLumoraStatus(r);
    Panel p(model);
    model->onEthPortsUpdated({"eth0 (10.0.0.1)", "eth1 (192.168.2.100)", "eth2 (192.168.2.10)"});
    QComboBox* hosts = p.panel.form().comboBox_HostIPAddress;
    ASSERT_EQ(hosts->count(), 3);
    EXPECT_EQ(hosts->currentText(), "eth1 (192.168.2.100)") << "matched by containment, first match";

    // No adapter in the next list contains this address, so the choice falls back on the host
    // stored in the model.
    r.packetWords[8] = statusWord(172, 16, 0, 1);
    model->onSetLumoraStatus(r);
    model->changeHostIpAddress("eth2 (192.168.2.10)");
    model->onEthPortsUpdated({"eth0 (10.0.0.1)", "eth2 (192.168.2.10)"});
    EXPECT_EQ(hosts->currentText(), "eth2 (192.168.2.10)") << "the stored host text when the address is absent";
}

TEST(DeviceLumoraPropsStatus, ARebootForAnotherHostIsAskedFirst)
{
    ModeFlag broadcast(app::RunMode::displayBroadcast, true);
    auto model = sonar(41);
    // The adapters and the stored host are in place before the panel is built, so it opens on eth0
    // and setting index 1 later is a real change.
    model->onEthPortsUpdated({"eth0 (10.0.0.1)", "eth1 (10.0.1.1)"});
    model->changeHostIpAddress("eth0 (10.0.0.1)");
    Panel p(model);
    model->getStatus().onSetAlive(true);
    model->onSetLumoraStatus(record(41));
    model->getStatus().setTransmitting(true);
    QSignalSpy reboots(model.get(), &DeviceLumora::rebootSonar);
    QComboBox* hosts = p.panel.form().comboBox_HostIPAddress;
    ASSERT_EQ(hosts->currentText(), "eth0 (10.0.0.1)");

    hosts->setCurrentIndex(1);   // as a pick from the list
    ASSERT_TRUE(answerOpenQuestion(QMessageBox::No));
    EXPECT_EQ(reboots.count(), 0);
    EXPECT_EQ(model->hostIpAddress(), "eth0 (10.0.0.1)");
    EXPECT_EQ(hosts->currentText(), "eth0 (10.0.0.1)") << "the choice goes back";

    // The refusal put the box back to index 0; without that, setting index 1 again would emit no
    // change and no question would follow.
    hosts->setCurrentIndex(1);
    ASSERT_TRUE(answerOpenQuestion(QMessageBox::Yes));
    EXPECT_EQ(reboots.count(), 1);
    EXPECT_EQ(model->hostIpAddress(), "eth1 (10.0.1.1)");
}

// Display-broadcast mode: the sonar's address is programmed from the
// Programming group once unlocked; with status broadcast on, the address
// waits until the sonar goes silent and is given then, on the operator's word.
TEST(DeviceLumoraPropsStatus, AProgrammedAddressWaitsForTheSilentSonarAndIsGivenOnlyWhenConfirmed)
{
    ModeFlag broadcast(app::RunMode::displayBroadcast, true);
    auto model = sonar(41);
    model->getStatus().onSetAlive(true);
    model->getStatus().setTransmitting(true);
    VQF::LumoraStatusRecord broadcasting = record(41);
    // Or-ed in, so the VDSL bit that record() sets stays: 0x8001.
    broadcasting.statusFlags |= 0x8000;   // the sonar broadcasts its status
    model->onSetLumoraStatus(broadcasting);   // the monitor takes the sonar's address as the one reached
    ASSERT_EQ(model->programmingAddress(), editorWord(10, 0, 0, 40));
    Panel p(model);
    const LumoraPanelForm& ui = p.panel.form();
    EXPECT_EQ(ui.widget_ProgramDeviceIP->address(), editorWord(10, 0, 0, 40));
    EXPECT_FALSE(ui.widget_ProgramDeviceIP->isEnabled()) << "locked until unlocked";

    p.showTabOf(ui.toolButton_UnlockProgramming);
    QTest::mouseClick(ui.toolButton_UnlockProgramming, Qt::LeftButton);
    EXPECT_FALSE(model->programmingLocked());
    model->onSetLumoraStatus(broadcasting);
    EXPECT_TRUE(ui.widget_ProgramDeviceIP->isEnabled());
    EXPECT_TRUE(model->statusBroadcast()) << "taken from the record";

    QSignalSpy requests(model.get(), &DeviceLumora::sonarIpAddressChanged);
    // Stands for an edit confirmed in the address widget, without typing the octets.
    emit ui.widget_ProgramDeviceIP->ipAddressChanged(editorWord(10, 0, 0, 41));
    ASSERT_EQ(requests.count(), 1) << "the request goes out at once";
    // Emptied so that the count further down covers the time after the sonar falls silent and not
    // this first request.
    requests.clear();

    // Silent, still reporting the old address: asked, declined, nothing sent.
    model->getStatus().setTransmitting(false);
    model->getStatus().onSetAlive(false);
    QString question;
    ASSERT_TRUE(answerOpenQuestion(QMessageBox::No, &question));
    EXPECT_TRUE(question.contains("10.0.0.41")) << question.toStdString();
    EXPECT_EQ(requests.count(), 0);
    // A record makes the sonar alive again, so the next line is a second real change to silent and
    // could ask again.
    model->onSetLumoraStatus(broadcasting);
    model->getStatus().onSetAlive(false);
    EXPECT_FALSE(answerOpenQuestion(QMessageBox::Yes)) << "asked once only";
}

TEST(DeviceLumoraPropsStatus, AProgrammedAddressIsGivenWhenTheOperatorConfirms)
{
    ModeFlag broadcast(app::RunMode::displayBroadcast, true);
    auto model = sonar(41);
    model->getStatus().onSetAlive(true);
    model->getStatus().setTransmitting(true);
    VQF::LumoraStatusRecord broadcasting = record(41);
    broadcasting.statusFlags |= 0x8000;
    model->onSetLumoraStatus(broadcasting);
    model->setProgrammingLocked(false);
    Panel p(model);
    emit p.panel.form().widget_ProgramDeviceIP->ipAddressChanged(editorWord(10, 0, 0, 41));
    // Created after the edit, so the request that goes out at once is not counted and what the spy
    // holds follows from the silence and the answer.
    QSignalSpy requests(model.get(), &DeviceLumora::sonarIpAddressChanged);
    model->getStatus().setTransmitting(false);
    model->getStatus().onSetAlive(false);
    ASSERT_TRUE(answerOpenQuestion(QMessageBox::Yes));
    ASSERT_GE(requests.count(), 1);
    EXPECT_EQ(requests.last().at(0).toUInt(), editorWord(10, 0, 0, 41)) << "the node's order: first octet low";
}

TEST(DeviceLumoraPropsStatus, UnlockingAcrossSubnetsWarnsAndStillUnlocks)
{
    ModeFlag broadcast(app::RunMode::displayBroadcast, true);
    auto model = sonar(41);
    model->getStatus().onSetAlive(true);
    model->getStatus().setTransmitting(true);
    model->onSetLumoraStatus(record(41));
    VQF::LumoraStatusRecord moved = record(41);
    // Under the record's mask of three full octets, moving the third octet from 0 to 9 puts the
    // sonar on a different subnet.
    moved.packetWords[7] = statusWord(10, 0, 9, 40);   // the sonar now reports another subnet
    model->onSetLumoraStatus(moved);
    Panel p(model);
    QToolButton* unlock = p.panel.form().toolButton_UnlockProgramming;
    ASSERT_TRUE(unlock->isEnabled());
    p.showTabOf(unlock);
    bool warned = false;
    // The warning is modal, so the click below does not return until it is closed. This callback
    // is queued first and runs inside the box's own event loop. If no box is open, warned stays
    // false and the test fails.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // The box is accepted even when its title or text is wrong, so a mismatch fails the
            // check below and does not block the test.
            warned = box->windowTitle() == "Programming Warning" && box->text().startsWith("CAUTION!!");
            box->accept();
        }
    });
    QTest::mouseClick(unlock, Qt::LeftButton);
    EXPECT_TRUE(warned);
    EXPECT_FALSE(model->programmingLocked());
}

// Status broadcast is part of the address programming: editable once
// unlocked, and the sonar's own report no longer moves the box once the
// operator has clicked it.
TEST(DeviceLumoraPropsStatus, TheStatusBroadcastSwitchIsTheOperatorsOnceClicked)
{
    ModeFlag broadcast(app::RunMode::displayBroadcast, true);
    auto model = sonar(16);
    reportLive(*model);   // reports status broadcast on
    Panel p(model);
    QCheckBox* box = p.panel.form().checkBox_statusBroadcast;
    EXPECT_TRUE(box->isChecked()) << "the sonar's report";
    EXPECT_FALSE(box->isEnabled()) << "locked";
    model->setProgrammingLocked(false);
    // The last record again, now with programming unlocked, before the box is expected to be
    // enabled.
    model->onSetLumoraStatus(model->lastStatus());
    ASSERT_TRUE(box->isEnabled());
    QSignalSpy requests(model.get(), &DeviceLumora::sonarIpAddressChanged);
    p.click(box);
    EXPECT_FALSE(model->statusBroadcast());
    ASSERT_EQ(requests.count(), 1);
    EXPECT_FALSE(requests.last().at(2).toBool()) << "status broadcast off in the request";
    model->onSetLumoraStatus(model->lastStatus());   // still reporting broadcast on
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(model->statusBroadcast());
}

} // namespace
} // namespace gui
