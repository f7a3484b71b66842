// The Setup page of a digital head as the head's replies reach the model:
// what each head type offers, the COMV7 page's boards, LAN mode and
// addresses, the ADC calibration, the run time, and the Attitude page with
// the sensor's calibration readings; the texts as tables.
#include "devices/mechanical/panel/DeviceMechanicalSonarProps.h"
#include "devices/mechanical/panel/HeadTexts.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "widgets/IpAddressWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace devset {
namespace {

using Sonar = gui::DeviceMechanicalSonar;

mechsonar::DigSonarBBUserMsg block(std::uint8_t headType)
{
    mechsonar::DigSonarBBUserMsg reply;
    reply.config.bytes[46] = headType;
    mechsonar::putAt<std::uint16_t>(reply.config.bytes.data(), 24, 7);
    mechsonar::putAt<std::uint16_t>(reply.config.bytes.data(), 36, 3);
    return reply;
}

void boards(mechsonar::DigSonarBBUserMsg& reply, std::initializer_list<std::uint16_t> words)
{
    std::size_t at = 218;
    for (std::uint16_t word : words)
        mechsonar::putAt<std::uint16_t>(reply.config.bytes.data(), (at += 2) - 2, word);
}

mechsonar::VersionMsg version(std::uint8_t software)
{
    mechsonar::VersionMsg reply;
    reply.bytes[8] = software;
    reply.bytes[18] = 2;
    return reply;
}

class SetupDisplay : public testing::Test {
protected:
    void TearDown() override { panel.reset(); }
    void open()
    {
        panel = std::make_unique<DeviceMechanicalSonarProps>(sonar);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        auto* tabs = panel->control<QTabWidget>("tabWidget");
        tabs->setCurrentWidget(panel->control<QWidget>("tabSetup"));
        QApplication::processEvents();
    }
    QString plain(const char* name) const { return panel->control<QPlainTextEdit>(name)->toPlainText(); }
    QString line(const char* name) const { return panel->control<QLineEdit>(name)->text(); }
    QString label(const char* name) const { return panel->control<QLabel>(name)->text(); }
    bool hidden(const char* name) const { return panel->control<QWidget>(name)->isHidden(); }
    bool enabled(const char* name) const { return panel->control<QWidget>(name)->isEnabled(); }
    QWidget* page() const { return panel->control<QStackedWidget>("stackedWidget_SetupComType")->currentWidget(); }
    void keep(const QString& name) const
    {
        const QString folder = QStringLiteral(HALVORN_TEST_ARTEFACTS "/mechanical");
        QDir().mkpath(folder);
        panel->grab().save(folder + "/" + name + ".png");
    }

    std::shared_ptr<Sonar> sonar = std::make_shared<Sonar>(gui::DeviceCatalogue().findType(26));
    std::unique_ptr<DeviceMechanicalSonarProps> panel;
};

} // namespace

TEST(HeadTexts, RunTimesSerialNumbersAndBoardWords)
{
    const std::pair<std::uint32_t, const char*> runTimes[] = {
        {3599, "3599s (0d0h)"},     {90000, "90000s (1d1h)"},   {604800, "604800s (7d0h)"},
        {608400, "608400s (1w0d)"}, {700000, "700000s (1w1d)"}, {0, "0s (0d0h)"}};
    for (const auto& [seconds, text] : runTimes)
        EXPECT_EQ(runTimeText(seconds), QString::fromLatin1(text)) << seconds;

    const std::pair<std::uint32_t, const char*> serials[] = {
        {999998, "999998"}, {999999, "9999-99"}, {123456789, "1234567-89"}, {1000005, "10000-05"}, {42, "42"}};
    for (const auto& [serial, text] : serials)
        EXPECT_EQ(attitudeSerialText(serial), QString::fromLatin1(text)) << serial;

    struct Word {
        std::uint16_t word;
        const char* kind;
        const char* lan;
        const char* versions;
    };
    const Word words[] = {{0x1E31, "COM", "Ethernet", "1 / 17"},      {14 << 9 | 2 << 5 | 3, "COM", "ArcNet", "2 / 3"},
                          {33 << 9, "614-2287", "Ethernet", "0 / 0"}, {13 << 9 | 15 << 5 | 31, "CPU", "", "15 / 31"},
                          {16 << 9, "PSU", "", "0 / 0"},              {7 << 9, "SOAP", "", "0 / 0"},
                          {19 << 9, "SIB", "", "0 / 0"},              {127 << 9, "---", "", "0 / 0"}};
    for (const Word& w : words) {
        const BoardSlot slot = boardSlot(w.word);
        EXPECT_EQ(slot.kind, QString::fromLatin1(w.kind)) << std::hex << w.word;
        EXPECT_EQ(slot.lanMode, QString::fromLatin1(w.lan)) << std::hex << w.word;
        EXPECT_EQ(slot.versions, QString::fromLatin1(w.versions)) << std::hex << w.word;
    }
}

TEST_F(SetupDisplay, EachHeadTypeOffersItsChannelsPagesAndSwitches)
{
    struct Case {
        std::uint8_t type;
        std::uint8_t software;
        std::uint8_t autoCommsOff;
        bool runTime, secondChannel, comV7, comV6, autoComms, autoCommsEnabled;
    };
    // Outside engineering mode.
    const Case cases[] = {{1, 20, 0, false, true, false, true, true, false},
                          {2, 20, 0, false, false, false, true, true, false},
                          {3, 13, 0, false, false, false, false, false, false},
                          {3, 14, 0, false, false, false, false, true, true},
                          {3, 14, 1, false, false, false, false, true, false},
                          {33, 20, 0, true, true, false, true, true, false},
                          {39, 20, 0, true, true, true, true, true, false}};
    for (const Case& c : cases) {
        sonar = std::make_shared<Sonar>(gui::DeviceCatalogue().findType(26));
        sonar->onProcessSonarVersionMsg(version(c.software));
        mechsonar::DigSonarBBUserMsg reply = block(c.type);
        reply.config.bytes[214] = c.autoCommsOff;
        sonar->onProcessDigSonarBBUserMsg(reply);
        open();
        const std::string what = "type " + std::to_string(c.type) + ", software " + std::to_string(c.software);
        EXPECT_EQ(!hidden("lineEdit_RunTime"), c.runTime) << what;
        EXPECT_EQ(!hidden("label_RunTime"), c.runTime) << what;
        EXPECT_EQ(enabled("radioButton_ch2"), c.secondChannel) << what;
        EXPECT_EQ(!hidden("radioButton_v7"), c.comV7) << what;
        EXPECT_EQ(!hidden("checkBox_HasCOMV6"), c.comV6) << what;
        EXPECT_EQ(!hidden("checkBox_DisableAutoComms"), c.autoComms) << what;
        EXPECT_EQ(enabled("checkBox_DisableAutoComms"), c.autoCommsEnabled) << what;
        EXPECT_FALSE(enabled("lineEdit_SerialNo")) << what << ": the serial number is for engineering mode";
        EXPECT_TRUE(panel->control<QAbstractSpinBox>("spinBox_TVGSlope")->isReadOnly()) << what;
        EXPECT_EQ(page(), panel->control<QWidget>("pageChannels")) << what;
        auto* modes = panel->control<QComboBox>("comboBox_MainPortMode");
        QStringList shown;
        for (int i = 0; i < modes->count(); ++i)
            shown << modes->itemText(i);
        const QStringList modesOffered =
            c.type == 3 ? QStringList{"RS232", "RS485"} : QStringList{"RS232", "RS485", "ArcNet"};
        EXPECT_EQ(shown, modesOffered) << what;
        panel.reset();
    }
}

TEST_F(SetupDisplay, ThePortsFollowTheBlocksModesAndTheConnectionPortItsLink)
{
    struct Case {
        int deviceType;
        std::uint8_t headType, blockKind, mainMode, auxMode, ethernet;
        const char* connection;   // the connection port shown
        const char* portPage;
        QStringList mainBauds;
        int mainBaud;   // current index
        QStringList auxBauds;
        bool auxBaudEnabled;
    };
    const QStringList serial{"9600", "19200", "38400", "57600", "115200"};
    const QStringList arcNet{"312", "156", "78"};
    const QStringList aux{"4800", "9600", "19200", "38400", "57600", "115200"};
    const Case cases[] = {
        {7, 33, 15, 0, 0, 0, "Serial", "page_Serial", serial, 4, aux, true},
        {7, 33, 15, 2, 2, 0, "Hub ArcNet", "page_ArcNet", arcNet, 1, arcNet, false},
        {26, 1, 15, 1, 0, 0, "Serial", "page_Serial", serial, 4, aux, true},
        {26, 39, 15, 2, 0, 1, "Ethernet (localhost)", "page_Ethernet", {}, -1, aux, true},
        {26, 39, 15, 2, 2, 0, "Hub ArcNet", "page_ArcNet", arcNet, 1, arcNet, false},
        // Not a user block of the usual kind, on the local Ethernet port: the hub instead.
        {26, 1, 9, 0, 0, 0, "Hub ArcNet", "page_ArcNet", serial, 4, aux, true},
    };
    for (const Case& c : cases) {
        sonar = std::make_shared<Sonar>(gui::DeviceCatalogue().findType(c.deviceType));
        mechsonar::DigSonarBBUserMsg reply = block(c.headType);
        std::uint8_t* b = reply.config.bytes.data();
        b[6] = c.blockKind;
        b[153] = c.mainMode;
        b[154] = c.auxMode;
        b[226] = c.ethernet;
        mechsonar::putAt<std::uint16_t>(b, 14, 4);   // ArcNet 156
        if (c.blockKind != 15)
            sonar->onSetConnectionPort(0);
        sonar->onProcessDigSonarBBUserMsg(reply);
        open();
        const std::string what = "type " + std::to_string(c.deviceType) + ", head " + std::to_string(c.headType) +
                                 ", modes " + std::to_string(c.mainMode) + "/" + std::to_string(c.auxMode);
        EXPECT_EQ(panel->control<QComboBox>("comboBox_ConnPort")->currentText(), c.connection) << what;
        EXPECT_EQ(panel->control<QStackedWidget>("stackedWidget_Port")->currentWidget()->objectName(), c.portPage)
            << what;
        const auto items = [this](const char* name) {
            QStringList texts;
            auto* combo = panel->control<QComboBox>(name);
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
            return texts;
        };
        EXPECT_EQ(items("comboBox_MainBaudRate"), c.mainBauds) << what;
        EXPECT_EQ(panel->control<QComboBox>("comboBox_MainBaudRate")->currentIndex(), c.mainBaud) << what;
        if (c.mainMode != 2) {
            EXPECT_EQ(panel->control<QComboBox>("comboBox_SerBaud")->currentIndex(), c.mainBaud) << what;
        }
        EXPECT_EQ(items("comboBox_AuxBaudRate"), c.auxBauds) << what;
        EXPECT_EQ(enabled("comboBox_AuxBaudRate"), c.auxBaudEnabled) << what;
        EXPECT_EQ(panel->control<QComboBox>("comboBox_AuxBaudRate")->currentText(), c.auxBaudEnabled ? "9600" : "156")
            << what;
        panel.reset();
    }
}

TEST_F(SetupDisplay, ATypeSevenHeadOffersItsChartImageAndAModeNotListedShowsNone)
{
    struct Case {
        int deviceType;
        std::uint8_t mainMode;
        bool chartImage;
        int modeShown;
    };
    const Case cases[] = {{7, 0, true, 0}, {8, 0, false, 0}, {26, 1, false, 1}, {7, 9, true, -1}};
    for (const Case& c : cases) {
        sonar = std::make_shared<Sonar>(gui::DeviceCatalogue().findType(c.deviceType));
        mechsonar::DigSonarBBUserMsg reply = block(33);
        reply.config.bytes[6] = 15;
        reply.config.bytes[153] = c.mainMode;
        sonar->onProcessDigSonarBBUserMsg(reply);
        open();
        const std::string what = "type " + std::to_string(c.deviceType) + ", mode " + std::to_string(c.mainMode);
        EXPECT_EQ(!hidden("groupBox_ChartImage"), c.chartImage) << what;
        EXPECT_EQ(panel->control<QComboBox>("comboBox_MainPortMode")->currentIndex(), c.modeShown) << what;
        panel.reset();
    }
}

TEST_F(SetupDisplay, AV7HeadsComPageShowsItsBoardsLanModeAddressesAndCalibration)
{
    mechsonar::DigSonarBBUserMsg reply = block(39);
    boards(reply, {13 << 9 | 1 << 5 | 2, 16 << 9 | 3 << 5 | 4, 0x1E31, 7 << 9});
    const std::uint8_t address[4] = {10, 20, 30, 40};
    std::copy(address, address + 4, reply.config.bytes.begin() + 227);
    const std::uint8_t mac[6] = {0x00, 0x1F, 0xA0, 0x0B, 0xC3, 0xFF};
    std::copy(mac, mac + 6, reply.config.bytes.begin() + 231);
    reply.config.bytes[237] = 1;   // aux port off
    mechsonar::putAt<std::uint32_t>(reply.config.bytes.data(), 210, 700000);
    mechsonar::FpgaCalibrationMsg calibration;
    mechsonar::putAt<std::int16_t>(calibration.bytes.data(), 10, -1234);
    mechsonar::putAt<std::int16_t>(calibration.bytes.data(), 12, 567);
    mechsonar::putAt<std::int16_t>(calibration.bytes.data(), 42, 89);
    mechsonar::putAt<std::int16_t>(calibration.bytes.data(), 44, -3);
    sonar->onProcessSonarFpgaCalibrationMsg(calibration);
    sonar->onProcessDigSonarBBUserMsg(reply);
    open();

    EXPECT_EQ(page(), panel->control<QWidget>("pageChannels"));
    QTest::mouseClick(panel->control<QRadioButton>("radioButton_v7"), Qt::LeftButton);
    ASSERT_EQ(page(), panel->control<QWidget>("pageComV7")) << "the COMV7 button shows the board page";
    keep(QStringLiteral("panel-setup-comv7"));
    const char* kinds[4] = {"CPU", "PSU", "COM", "SOAP"};
    const char* versions[4] = {"1 / 2", "3 / 4", "1 / 17", "0 / 0"};
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        EXPECT_EQ(label(("label_brdType" + n).c_str()), kinds[i]) << n;
        EXPECT_EQ(plain(("plainTextEdit_brdType" + n).c_str()), versions[i]) << n;
    }
    EXPECT_EQ(plain("plainTextEdit_LanMode"), "Ethernet");
    const QString dotted = line("plainTextEdit_IP4") + "." + line("plainTextEdit_IP3") + "." +
                           line("plainTextEdit_IP2") + "." + line("plainTextEdit_IP1");
    EXPECT_EQ(dotted, "10.20.30.40") << "the fields read the address as the device address does";
    EXPECT_FALSE(panel->control<QLineEdit>("plainTextEdit_IP1")->isReadOnly());
    const char* macs[6] = {"00", "1F", "A0", "0B", "C3", "FF"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(plain(("plainTextEdit_MAC" + std::to_string(i + 1)).c_str()), macs[i]) << i;
    EXPECT_EQ(panel->control<widgets::IpAddressWidget>("widget_DeviceIP")->address(), 0x0A141E28u);
    EXPECT_TRUE(panel->control<QRadioButton>("radioButton_AuxOff")->isChecked());
    EXPECT_EQ(line("lineEdit_RunTime"), "700000s (1w1d)");
    auto* adc = panel->control<QTableWidget>("tableWidget_Calibration");
    const char* cells[2][3] = {{"0", "-1234", "89"}, {"1", "567", "-3"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(adc->item(r, c)->text(), cells[r][c]) << r << ", " << c;

    // An ArcNet COM board: no addresses.
    boards(reply, {13 << 9, 16 << 9, 14 << 9, 7 << 9});
    sonar->onProcessDigSonarBBUserMsg(reply);
    QTest::mouseClick(panel->control<QRadioButton>("radioButton_v7"), Qt::LeftButton);
    EXPECT_EQ(plain("plainTextEdit_LanMode"), "ArcNet");
    EXPECT_EQ(line("plainTextEdit_IP2"), "---");
    EXPECT_TRUE(panel->control<QLineEdit>("plainTextEdit_IP2")->isReadOnly());
    EXPECT_EQ(plain("plainTextEdit_MAC3"), "--");
    EXPECT_EQ(panel->control<widgets::IpAddressWidget>("widget_DeviceIP")->address(), 0x0A141E28u)
        << "the device address still follows the block";

    // No COM board at all: the LAN mode stays what it was.
    boards(reply, {13 << 9, 16 << 9, 0, 0});
    sonar->onProcessDigSonarBBUserMsg(reply);
    EXPECT_EQ(plain("plainTextEdit_LanMode"), "ArcNet");
    EXPECT_EQ(label("label_brdType3"), "---");

    QTest::mouseClick(panel->control<QRadioButton>("radioButton_ch1"), Qt::LeftButton);
    EXPECT_EQ(page(), panel->control<QWidget>("pageChannels"));
}

TEST_F(SetupDisplay, AHeadWithAnAttitudeSensorBringsItsPageAndCalibrationReadings)
{
    mechsonar::DigSonarBBUserMsg plainHead = block(1);
    sonar->onProcessDigSonarBBUserMsg(plainHead);
    open();
    auto* tabs = panel->control<QTabWidget>("tabWidget");
    EXPECT_LT(tabs->indexOf(panel->control<QWidget>("tabAttitude")), 0) << "no sensor, no page";
    EXPECT_FALSE(sonar->auxPort().enabled);

    mechsonar::DigSonarBBUserMsg reply = block(1);
    reply.config.bytes[161] = 1;
    mechsonar::putAt<std::uint32_t>(reply.config.bytes.data(), 202, 123456789);
    const std::int16_t minimum[8] = {-101, -102, -103, -201, -202, -203, 900, -15};
    const std::int16_t maximum[8] = {101, 102, 103, 201, 202, 203, 1100, 45};
    for (int i = 0; i < 8; ++i) {
        mechsonar::putAt<std::int16_t>(reply.config.bytes.data(), 170 + 2 * std::size_t(i), minimum[i]);
        mechsonar::putAt<std::int16_t>(reply.config.bytes.data(), 186 + 2 * std::size_t(i), maximum[i]);
    }
    sonar->onProcessDigSonarBBUserMsg(reply);
    const int display = tabs->indexOf(panel->control<QWidget>("tabDisplay"));
    ASSERT_EQ(tabs->indexOf(panel->control<QWidget>("tabAttitude")), display + 1);
    EXPECT_EQ(tabs->tabText(display + 1), "Attitude");
    EXPECT_TRUE(sonar->auxPort().enabled) << "the sensor takes aux port 0";
    EXPECT_TRUE(panel->control<QCheckBox>("checkBox_SonarAuxEnabled")->isChecked());
    EXPECT_FALSE(enabled("comboBox_AuxMode")) << "outside engineering mode";
    EXPECT_EQ(line("lineEdit_SerialNoAtt"), "1234567-89");

    tabs->setCurrentWidget(panel->control<QWidget>("tabAttitude"));
    auto* table = panel->control<QTableWidget>("tableWidget_CalibrationAtt");
    auto* select = panel->control<QComboBox>("comboBox_AttCalSelect");
    struct Group {
        int index;
        std::vector<QString> headers;   // columns 1 to 3
        std::vector<QString> min, max;
    };
    const Group groups[] = {{0, {"X-Axis", "Y-Axis", "Z-Axis"}, {"-101", "-102", "-103"}, {"101", "102", "103"}},
                            {1, {"X-Axis", "Y-Axis", "Z-Axis"}, {"-201", "-202", "-203"}, {"201", "202", "203"}},
                            {2, {"Pressure", "", ""}, {"900", "", ""}, {"1100", "", ""}},
                            {3, {"T_Ext", "", ""}, {"-15", "", ""}, {"45", "", ""}}};
    for (const Group& g : groups) {
        // Chosen as a user does: the combo's list opened and an entry picked with the keys.
        select->setFocus();
        select->setCurrentIndex(g.index == 0 ? 1 : 0);
        QTest::keyClick(select, g.index == 0 ? Qt::Key_Up : Qt::Key_Down);
        for (int k = 1; k < g.index; ++k)
            QTest::keyClick(select, Qt::Key_Down);
        ASSERT_EQ(select->currentIndex(), g.index);
        for (int c = 1; c <= 3; ++c) {
            EXPECT_EQ(table->horizontalHeaderItem(c)->text(), g.headers[std::size_t(c - 1)]) << g.index << ", " << c;
            EXPECT_EQ(table->item(0, c)->text(), g.min[std::size_t(c - 1)]) << g.index << ", " << c;
            EXPECT_EQ(table->item(1, c)->text(), g.max[std::size_t(c - 1)]) << g.index << ", " << c;
        }
        EXPECT_EQ(table->item(0, 0)->text(), "Min");
        EXPECT_EQ(table->item(1, 0)->text(), "Max");
    }
    keep(QStringLiteral("panel-attitude-temperature"));
}

} // namespace devset

namespace devset {
namespace {

mechsonar::SonarBBUserMsg v5Block()
{
    mechsonar::SonarBBUserMsg reply;
    std::uint8_t* b = reply.config.bytes.data();
    mechsonar::putAt<std::uint16_t>(b, 4, 186);
    b[46] = 1;   // has a motor
    b[80] = 1;   // aux polled once a second
    b[86] = 1;   // half duplex
    b[76] = 6;   // DF5
    const std::uint16_t pan[4] = {400, 50, 100, 6000}, tilt[4] = {200, 25, 10, 20};
    for (std::size_t i = 0; i < 4; ++i) {
        mechsonar::putAt<std::uint16_t>(b, 110 + 2 * i, pan[i]);
        mechsonar::putAt<std::uint16_t>(b, 118 + 2 * i, tilt[i]);
    }
    b[184] = 60;
    b[185] = 70;
    mechsonar::putAt<std::uint16_t>(b, 100, 40000);   // above the signed range
    mechsonar::putAt<std::uint16_t>(b, 106, 65535);
    mechsonar::putAt<std::uint16_t>(b, 88, 1100);
    mechsonar::putAt<std::uint16_t>(b, 94, 2900);
    mechsonar::putAt<std::uint16_t>(b, 96, 200);
    mechsonar::putAt<std::int16_t>(b, 126, -1200);         // POfs A, channel 0
    mechsonar::putAt<std::int16_t>(b, 126 + 16, 9);        // Type B, channel 0
    mechsonar::putAt<std::int16_t>(b, 150 + 2, -6399);     // TOfs A, channel 1
    mechsonar::putAt<std::int16_t>(b, 150 + 22, 3200);     // VBm B, channel 1
    b[179] = 77;
    b[180] = 3;
    b[181] = 12;
    b[182] = 7;
    b[183] = 3;   // 24 V
    mechsonar::putAt<std::uint16_t>(b, 14, 4);   // ArcNet 156
    mechsonar::putAt<std::uint16_t>(b, 36, 3);   // aux 9600
    return reply;
}

} // namespace

TEST_F(SetupDisplay, AV5HeadsPageTakesTheSetupPlaceShowsItsBlockAndAppliesItsEdits)
{
    sonar->getStatus().onSetEnabled(true);
    sonar->getStatus().onSetAlive(true);
    sonar->onProcessSonarBBUserMsg(v5Block());
    sonar->onProcessSonarVersionMsg(version(7));
    sonar->onProcessSonarFpgaVersionMsg(mechsonar::FpgaVersionMsg{});
    DeviceMechanicalSonarProps::Asks asks;
    QStringList confirmations;
    asks.confirmation = [&confirmations](QWidget*, const QString& title, const QString& text) {
        confirmations << title + ": " + text;
        return true;
    };
    DeviceMechanicalSonarProps::setAsks(asks);
    panel = std::make_unique<DeviceMechanicalSonarProps>(sonar);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));

    auto* tabs = panel->control<QTabWidget>("tabWidget");
    ASSERT_EQ(tabs->indexOf(panel->control<QWidget>("tabSetupV5")), 3);
    EXPECT_EQ(tabs->tabText(3), "Setup");
    EXPECT_LT(tabs->indexOf(panel->control<QWidget>("tabSetup")), 0) << "the digital page made way";
    const int pages = tabs->count();
    tabs->setCurrentIndex(3);
    QApplication::processEvents();
    keep(QStringLiteral("panel-tabSetupV5"));
    EXPECT_EQ(panel->control<QGroupBox>("groupBox_MechanicalSonar")->title(), "Duskfin Sonar V5");

    const std::pair<const char*, int> shown[] = {
        {"spinBox_SpRPan", 400}, {"spinBox_SpdPan", 50},   {"spinBox_LLPan", 100},     {"spinBox_RLPan", 6000},
        {"spinBox_SpRTilt", 200}, {"spinBox_SpdTilt", 25}, {"spinBox_LLTilt", 10},     {"spinBox_RLTilt", 20},
        {"spinBox_GainPan", 60}, {"spinBox_GainTilt", 70}, {"spinBox_PRFCal0", 40000}, {"spinBox_SONCal1", 65535},
        {"spinBox_TxF0", 1100},  {"spinBox_RxF1", 2900},   {"spinBox_Slope0", 200},    {"spinBox_POfsA0", -1200},
        {"spinBox_TypeB0", 9},   {"spinBox_TOfsA1", -6399}, {"spinBox_VBmB1", 3200},   {"spinBox_ADLow1", 77},
        {"spinBox_CFStart", 3},  {"spinBox_CFEnd", 12},    {"spinBox_CFOpCycles", 7},  {"spinBox_POfsB1", 0}};
    for (const auto& [name, value] : shown)
        EXPECT_EQ(panel->control<QSpinBox>(name)->value(), value) << name;
    EXPECT_EQ(panel->control<QSpinBox>("spinBox_PRFCal1")->maximum(), 65536);
    EXPECT_TRUE(panel->control<QCheckBox>("checkBox_HasMotor_2")->isChecked());
    EXPECT_FALSE(panel->control<QCheckBox>("checkBox_HasAuxOrCompass")->isChecked());
    EXPECT_TRUE(panel->control<QCheckBox>("checkBox_HalfDuplex_2")->isChecked());
    EXPECT_TRUE(panel->control<QCheckBox>("checkBox_AuxComm1Sec")->isChecked());
    EXPECT_EQ(panel->control<QComboBox>("comboBox_BoardRev")->currentText(), "DF5");
    EXPECT_EQ(panel->control<QComboBox>("comboBox_TxVolts")->currentText(), "24V");
    EXPECT_EQ(panel->control<QComboBox>("comboBox_MainPortMode")->currentText(), "ArcNet");
    EXPECT_EQ(panel->control<QComboBox>("comboBox_MainBaudRate")->currentText(), "156");
    EXPECT_EQ(panel->control<QComboBox>("comboBox_AuxMode")->currentText(), "Serial (Async 1)");
    EXPECT_EQ(panel->control<QComboBox>("comboBox_AuxBaudRate")->currentText(), "9600");
    EXPECT_TRUE(hidden("spinBox_AuxRate"));
    EXPECT_TRUE(panel->control<QSpinBox>("spinBox_SpRPan")->isReadOnly()) << "outside engineering mode";
    EXPECT_FALSE(panel->control<QPushButton>("pushButton_ApplyChanges_3")->isEnabled()) << "the copy is the head's";

    // Edits reach the copy; Apply sends it whole.
    panel->control<QSpinBox>("spinBox_SpRPan")->setValue(500);
    auto* auxOrCompass = panel->control<QCheckBox>("checkBox_HasAuxOrCompass");
    // On its box: the row is wider than the box and its text.
    QTest::mouseClick(auxOrCompass, Qt::LeftButton, {}, QPoint(8, auxOrCompass->height() / 2));
    ASSERT_TRUE(auxOrCompass->isChecked());
    panel->control<QSpinBox>("spinBox_CFEnd")->setValue(20);   // past its limit of 15
    auto* apply = panel->control<QPushButton>("pushButton_ApplyChanges_3");
    ASSERT_TRUE(apply->isEnabled());
    QSignalSpy sent(sonar.get(), &Sonar::setSonUserConfig);
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_EQ(confirmations.size(), 1);
    EXPECT_EQ(confirmations[0], "Make Changes?: Are you sure you want to make these changes to " +
                                    sonar->displayName(true) + "?");
    ASSERT_EQ(sent.size(), 1);
    mechsonar::SonUserCfg expected = v5Block().config;
    mechsonar::putAt<std::uint16_t>(expected.bytes.data(), 110, 500);
    expected.bytes[48] = 1;
    expected.bytes[181] = 15;
    const auto block = sent.at(0).at(0).value<mechsonar::SonUserCfg>();
    for (std::size_t i = 0; i < mechsonar::SonUserCfg::kSize; ++i)
        EXPECT_EQ(int(block.bytes[i]), int(expected.bytes[i])) << "byte " << i;
    EXPECT_FALSE(apply->isEnabled());

    // The head's next report fills the page again in its place.
    sonar->onProcessSonarBBUserMsg(v5Block());
    EXPECT_EQ(tabs->count(), pages);
    EXPECT_EQ(tabs->indexOf(panel->control<QWidget>("tabSetupV5")), 3);
    EXPECT_EQ(panel->control<QSpinBox>("spinBox_SpRPan")->value(), 400);
    DeviceMechanicalSonarProps::setAsks({});
}

} // namespace devset
