// The acoustic modem's panel over its model: building it calls no slot; each
// control writes its byte of the working copy (a table of byte differences);
// Apply sends exactly the working copy, asks first unless confirmations are
// off, and a declined Apply sends nothing; .UserBBCfg files are written with
// their 250 bytes and loaded with their size, format and merge rules; the
// version, run-time, battery, programming and diagnostics displays; the name
// and the find-device sequence.
#include "devices/positioning/panel/PanelTexts.h"
#include "devices/positioning/panel/modem/DeviceZephalModemProps.h"

#include "devices/positioning/modem/DeviceZephalModem.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/tests/ManualTimers.h"
#include "widgets/ColourButton.h"

#include "application/cmdline/RunModes.h"
#include "application/project/ProjectSettings.h"
#include "application/threading/DiskWork.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include "framework/controller/DeviceController.h"
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <iterator>

namespace {

using gui::DeviceZephalModem;
using gui::DeviceZephalModemProps;
using positioning::ModemUserCfg;
using Bytes = std::vector<std::uint8_t>;

// Wraps a block as the message the model receives from the modem. Byte 7 carries 85, the ID that
// SetUp gives the model, and the block starts at byte 8.
positioning::MurmelBBUserMsg modemReplyOf(const ModemUserCfg& block)
{
    positioning::MurmelBBUserMsg m;
    m.bytes[5] = 6;
    m.bytes[7] = 85;
    std::copy(block.bytes.begin(), block.bytes.end(), m.bytes.begin() + 8);
    return m;
}

// The offsets at which two blocks differ, with the new value.
std::map<int, int> modemDifferences(const ModemUserCfg& before, const ModemUserCfg& after)
{
    // Equal blocks give an empty map. Comparing the whole map with an expected one also catches a
    // change to a byte that should have stayed.
    std::map<int, int> d;
    for (std::size_t i = 0; i < before.bytes.size(); ++i)
        if (before.bytes[i] != after.bytes[i])
            d[static_cast<int>(i)] = after.bytes[i];
    return d;
}

// Holds one modem model with ID 85 and, once makePanel is called, a panel over it. The panel is
// built separately so that a test can first prepare the model, for example with ports or signal
// counters. Messages are handed straight to the model's handlers, so no serial line is involved.
class ModemPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        model = std::make_shared<DeviceZephalModem>(gui::DeviceCatalogue().findType(22));
        model->setDeviceID(85);
        // Model and panel take their step timers from the same manual clock, so a wait ends only
        // when a test advances it.
        model->setStepTimerFactory(timers.factory());
    }
    void makePanel()
    {
        panel = std::make_unique<DeviceZephalModemProps>(model);
        // Stands in for the modal question, which would block the test. It records title and text
        // joined by "|" and reads answerYes at the time of the call, so a test can change the
        // answer between clicks.
        panel->setConfirm([this](QWidget*, const QString& title, const QString& text) {
            asked << title + "|" + text;
            return answerYes;
        });
        panel->setStepTimerFactory(timers.factory());
        panel->show();
    }
    // The modem in its configuration mode: alive, its version, FPGA version and block.
    void answer(const ModemUserCfg& block)
    {
        // This status is what brings the model online; the versions and the block follow. The
        // numbers chosen here reappear in the version test: 2, 3 and 10 in "S2 F3[A]", where A is
        // 10 in hex, and 3054 as 00000bee.
        model->onSetV4Status({QByteArray(20, '\0')});
        positioning::VersionMsg version;
        version.bytes[8] = 2;
        version.bytes[18] = 85;
        model->onProcessModemVersionMsg(version);
        positioning::FpgaVersionMsg fpga;
        fpga.bytes[8] = 10;
        fpga.bytes[17] = 3;
        const std::uint32_t userCode = 3054;
        std::memcpy(fpga.bytes.data() + 18, &userCode, 4);
        model->onProcessModemFpgaVersionMsg(fpga);
        model->onProcessModemBBUserMsg(modemReplyOf(block));
    }
    template <typename W>
    W* child(const char* name) const
    {
        // EXPECT is used because gtest's ASSERT macros need a function returning void. A wrong
        // name is thus reported before the caller uses the null pointer.
        W* w = panel->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    // The panel's confirmation setting is read from and written to this object, so each test
    // starts with its own settings.
    app::ProjectSettings project;
    QTemporaryDir folder;
    std::shared_ptr<DeviceZephalModem> model;
    std::unique_ptr<DeviceZephalModemProps> panel;
    QStringList asked;
    bool answerYes = true;
    devicestest::ManualTimers timers;
};

TEST_F(ModemPanel, BuildingItCallsNoSlotAndShowsAnOfflineModem)
{
    int opened = 0, rates = 0, sent = 0;
    // The counters are connected before the panel exists, so a signal caused by filling its
    // controls would be counted.
    QObject::connect(model.get(), &DeviceZephalModem::openDevice, [&](std::string, int) { ++opened; });
    QObject::connect(model.get(), &DeviceZephalModem::setBaudRate, [&](int) { ++rates; });
    QObject::connect(model.get(), &DeviceZephalModem::sendConfig, [&](ModemUserCfg) { ++sent; });
    model->onPortsUpdated({"<None>", "COM1", "COM3"});
    makePanel();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(rates, 0);
    EXPECT_EQ(sent, 0);
    // With no block received, the working copy equals a default-constructed one.
    EXPECT_EQ(panel->workingConfig(), ModemUserCfg()) << "the defaults";
    EXPECT_EQ(child<QLineEdit>("lineEdit_Status")->text(), "Offline");
    EXPECT_TRUE(child<QLineEdit>("lineEdit_DeviceNode")->text().isEmpty());
    EXPECT_FALSE(child<QGroupBox>("groupBox_Settings")->isEnabled());
    for (const char* apply : {"pushButton_ApplyChanges", "pushButton_ApplyChanges_2", "pushButton_ApplyChanges_3"})
        EXPECT_FALSE(child<QPushButton>(apply)->isEnabled()) << apply;
    // The codes run from 0 to 16, and the index is the value written, as the next test shows with
    // 16.
    EXPECT_EQ(child<QComboBox>("comboBox_IDCode")->count(), 17);
    EXPECT_EQ(child<QComboBox>("comboBox_BitRate")->count(), 2);
    EXPECT_EQ(child<QComboBox>("comboBox_MainBaudRate")->itemText(4), "57600");
    EXPECT_EQ(child<QComboBox>("comboBox_Port")->count(), 3);
    // isHidden looks at the widget's own flag. isVisible would also be false for a widget on a tab
    // that isn't current.
    EXPECT_TRUE(child<QToolButton>("toolButton_RebootDevice")->isHidden());
}

TEST_F(ModemPanel, EachControlWritesItsByteOfTheWorkingCopy)
{
    makePanel();
    // The settings group is disabled until the modem's block arrives, so an answer comes before
    // any edit.
    answer(ModemUserCfg());
    ASSERT_TRUE(child<QGroupBox>("groupBox_Settings")->isEnabled());
    const ModemUserCfg before = panel->workingConfig();
    // The expected map holds every byte that may differ after the edit. Most combos write their
    // index, but the baud combos write the index plus 2, so item 4, "57600", is stored as 6, and
    // bit rate item 1 is stored as 2. The check boxes start ticked, so a click writes 0.
    struct Case {
        const char* what;
        std::function<void()> edit;
        std::map<int, int> changed;
    } cases[] = {
        {"power supply", [&] { child<QComboBox>("comboBox_PSU")->setCurrentIndex(2); }, {{47, 2}}},
        {"operating mode", [&] { child<QComboBox>("comboBox_OpMode")->setCurrentIndex(3); }, {{49, 3}}},
        {"bit rate", [&] { child<QComboBox>("comboBox_BitRate")->setCurrentIndex(1); }, {{53, 2}}},
        {"ID bits", [&] { child<QComboBox>("comboBox_IDBits")->setCurrentIndex(8); }, {{54, 8}}},
        {"ID code", [&] { child<QComboBox>("comboBox_IDCode")->setCurrentIndex(16); }, {{56, 16}}},
        {"aux port", [&] { child<QComboBox>("comboBox_AuxPort")->setCurrentIndex(2); }, {{63, 2}}},
        {"duty cycle", [&] { child<QSpinBox>("spinBox_DutyCycle")->setValue(15); }, {{64, 15}}},
        {"test message", [&] { child<QCheckBox>("checkBox_enableSTM")->click(); }, {{57, 0}}},
        {"ranging", [&] { child<QCheckBox>("checkBox_enableRNG")->click(); }, {{58, 0}}},
        {"responder", [&] { child<QCheckBox>("checkBox_enablePNG")->click(); }, {{59, 0}}},
        {"force V4", [&] { child<QCheckBox>("checkBox_forceV4Mode")->click(); }, {{60, 0}}},
        {"receive time-out", [&] { child<QCheckBox>("checkBox_comRxTMO")->click(); }, {{62, 0}}},
        {"mixed protocol", [&] { child<QRadioButton>("radioButton_AcousticProtocol_Mixed")->click(); }, {{65, 1}}},
        {"main configuration rate", [&] { child<QComboBox>("comboBox_MainBaudRate")->setCurrentIndex(2); }, {{24, 4}}},
        {"main operating rate", [&] { child<QComboBox>("comboBox_MainBaudRate_Operating")->setCurrentIndex(4); },
         {{22, 6}}},
        {"aux configuration rate", [&] { child<QComboBox>("comboBox_AuxBaudRate")->setCurrentIndex(0); }, {{36, 2}}},
        {"aux operating rate", [&] { child<QComboBox>("comboBox_AuxBaudRate_Operating")->setCurrentIndex(3); },
         {{34, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to the modem's block without touching the buttons.
        model->onProcessModemBBUserMsg(modemReplyOf(before));
        // The reply resets the controls along with the working copy. This matters because a combo
        // set to the index it already has emits no change, and the edit would then test nothing.
        ASSERT_EQ(panel->workingConfig(), before);
        c.edit();
        EXPECT_EQ(modemDifferences(before, panel->workingConfig()), c.changed);
        EXPECT_TRUE(child<QPushButton>("pushButton_ApplyChanges")->isEnabled());
        // All Apply buttons follow the same state, so one is checked for being enabled and another
        // for its border.
        EXPECT_EQ(child<QPushButton>("pushButton_ApplyChanges_3")->styleSheet(), "QPushButton{border:2px solid #00ff00;}");
    }
    // An edit that comes back to the modem's block leaves nothing to apply.
    model->onProcessModemBBUserMsg(modemReplyOf(before));
    // Going to 5 and back to 0 shows that Apply depends on comparing the working copy with the
    // modem's block, not on whether a control was touched.
    child<QComboBox>("comboBox_IDCode")->setCurrentIndex(5);
    child<QComboBox>("comboBox_IDCode")->setCurrentIndex(0);
    EXPECT_FALSE(child<QPushButton>("pushButton_ApplyChanges")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("pushButton_ApplyChanges")->styleSheet().isEmpty());
}

TEST_F(ModemPanel, ApplyAsksThenSendsTheWorkingCopyAndADeclineSendsNothing)
{
    makePanel();
    answer(ModemUserCfg());
    std::vector<ModemUserCfg> sent;
    QObject::connect(model.get(), &DeviceZephalModem::sendConfig, [&](ModemUserCfg c) { sent.push_back(c); });
    child<QComboBox>("comboBox_IDCode")->setCurrentIndex(7);
    // The first round declines. Nothing may be sent, and both the working copy and the combo must
    // go back to the modem's values.
    answerYes = false;
    QTest::mouseClick(child<QPushButton>("pushButton_ApplyChanges"), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], "Make Changes?|Are you sure you want to make these changes to Zephal Modem?\n(Note: after "
                        "programming changes, modem will go offline into its operating mode)");
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(panel->workingConfig(), model->userConfig()) << "restored from the modem's block";
    EXPECT_EQ(child<QComboBox>("comboBox_IDCode")->currentIndex(), 0);

    answerYes = true;
    // The code has to be chosen again, because the decline put it back to 0.
    child<QComboBox>("comboBox_IDCode")->setCurrentIndex(7);
    QTest::mouseClick(child<QPushButton>("pushButton_ApplyChanges"), Qt::LeftButton);
    ASSERT_EQ(sent.size(), 1u);
    // No reply has come from the modem yet, so the model still holds the old block and the
    // difference is exactly the edit.
    EXPECT_EQ(modemDifferences(model->userConfig(), sent[0]), (std::map<int, int>{{56, 7}}));
    // Apply goes off as soon as the block is sent, without waiting for the modem to report it
    // back.
    EXPECT_FALSE(child<QPushButton>("pushButton_ApplyChanges")->isEnabled());

    // Confirmations off: no question.
    project.display.disableChangeConfirmations = true;
    asked.clear();
    // The value differs from the 7 sent before, and another Apply button is clicked, so the second
    // block can't be mistaken for the first.
    child<QComboBox>("comboBox_IDCode")->setCurrentIndex(9);
    QTest::mouseClick(child<QPushButton>("pushButton_ApplyChanges_3"), Qt::LeftButton);
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].field(ModemUserCfg::IdCode), 9);
}

TEST_F(ModemPanel, TheQuestionOffersDoNotShowThisAgain)
{
    makePanel();
    answer(ModemUserCfg());
    panel->setConfirm(nullptr);
    // A new panel has no replacement for the question, and the model already holds the block from
    // the first one's answer.
    panel = std::make_unique<DeviceZephalModemProps>(model);   // the real question box
    panel->show();
    child<QComboBox>("comboBox_IDCode")->setCurrentIndex(3);
    QString text;
    // Queued before the click, because the box runs its own event loop inside mouseClick. The
    // timer fires in that loop and closes the box; without it the click would never return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->windowTitle();
        ASSERT_NE(box->checkBox(), nullptr);
        // The box is ticked but answered with No, so the setting must be stored independently of
        // the answer.
        box->checkBox()->click();
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>("pushButton_ApplyChanges"), Qt::LeftButton);
    EXPECT_EQ(text, "Make Changes?");
    EXPECT_TRUE(project.display.disableChangeConfirmations) << "ticked, even with No";
}

TEST_F(ModemPanel, SavedFilesHoldTheBlockAndZerosAndLoadedOnesAreChecked)
{
    makePanel();
    ModemUserCfg block;
    // Serial number and run time differ from those in the file loaded later, so the merge shows
    // which side each value came from.
    block.setSerialNumber(4242);
    block.setRunTime(7200);
    answer(block);
    // This edit isn't applied, so the saved file matches only if it is written from the working
    // copy and not from the modem's block.
    child<QComboBox>("comboBox_IDCode")->setCurrentIndex(11);
    QString saved = path("modem.UserBBCfg");
    QString openTitle, saveTitle, filter;
    QString toOpen;
    // The choosers replace the file dialogs and capture their paths by reference, so changing
    // saved or toOpen redirects the next click.
    panel->setFileChoosers(
        [&](QWidget*, const QString& title, const QString& f) {
            openTitle = title;
            filter = f;
            return toOpen;
        },
        [&](QWidget*, const QString& title, const QString&) {
            saveTitle = title;
            return saved;
        });
    QTest::mouseClick(child<QToolButton>("toolButton_SaveConfig"), Qt::LeftButton);
    app::diskwork::finish();   // written on the disk worker
    EXPECT_EQ(saveTitle, "Save UserBB Config File");
    std::ifstream in(saved.toStdString(), std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 76 bytes of the block are followed by 174 zeros, which makes 250.
    ASSERT_EQ(file.size(), 250u);
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + 76, panel->workingConfig().bytes.begin()));
    EXPECT_TRUE(std::all_of(file.begin() + 76, file.end(), [](std::uint8_t b) { return b == 0; }));

    // A file that cannot be written is told, not passed over in silence.
    saved = path("no such folder/modem.UserBBCfg");
    QString failedTitle;
    // Armed before the click, since the failure box is modal and holds the test until it is
    // closed.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        failedTitle = box->windowTitle();
        box->close();
    });
    QTest::mouseClick(child<QToolButton>("toolButton_SaveConfig"), Qt::LeftButton);
    app::diskwork::finish();   // written on the disk worker
    EXPECT_EQ(failedTitle, "Config Save Failed");
    EXPECT_FALSE(QFileInfo::exists(saved));

    // Loading: refused sizes and formats, with their texts.
    const auto write = [&](const char* name, Bytes bytes) {
        // Binary mode keeps bytes that look like line ends unchanged. The stream closes when the
        // lambda returns, so the file is complete before the panel reads it.
        std::ofstream out(path(name).toStdString(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path(name);
    };
    // The first file is one byte short. The second has the right size, so only its content can be
    // the reason for the refusal.
    struct Refused {
        Bytes bytes;
        const char* text;
    } refused[] = {{Bytes(249, 0xFF), "Unexpected file size"}, {Bytes(250, 0x00), "Invalid UserBBCfg format"}};
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.text);
        toOpen = write("bad.UserBBCfg", r.bytes);
        // The copy still contains the unsaved ID code 11, so the comparison below also shows that
        // a refused file doesn't discard pending edits.
        const ModemUserCfg kept = panel->workingConfig();
        QString title, text;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            box->close();
        });
        QTest::mouseClick(child<QToolButton>("toolButton_LoadConfig"), Qt::LeftButton);
        app::diskwork::finish();   // read on the disk worker
        EXPECT_EQ(title, "Config Load Failed");
        EXPECT_EQ(text, r.text);
        EXPECT_EQ(panel->workingConfig(), kept);
    }
    EXPECT_EQ(openTitle, "Open UserBB Config File");
    EXPECT_EQ(filter, "UserBB Config File (*.UserBBCfg)");

    // A file of the same unit kind (byte 6 = 15) and the modem's kind (byte 46 = 22) keeps serial and run time.
    ModemUserCfg other;
    other.setSerialNumber(999);
    other.setRunTime(1);
    other.bytes[46] = 22;
    // The duty cycle is the value that must come from the file, while the file's serial number 999
    // and run time 1 must not.
    other.setField(ModemUserCfg::DutyCycle, 3);
    const QByteArray otherFile = positioning::userBBFileBytes(other);
    toOpen = write("other.UserBBCfg", Bytes(otherFile.begin(), otherFile.end()));
    QTest::mouseClick(child<QToolButton>("toolButton_LoadConfig"), Qt::LeftButton);
    app::diskwork::finish();   // read on the disk worker
    EXPECT_EQ(panel->workingConfig().serialNumber(), 4242u);
    EXPECT_EQ(panel->workingConfig().runTime(), 7200u);
    EXPECT_EQ(panel->workingConfig().field(ModemUserCfg::DutyCycle), 3);
    EXPECT_EQ(panel->workingConfig().byte46(), 22);
    // Loading only changes the working copy. The result differs from the modem's block, so it
    // still has to be applied.
    EXPECT_TRUE(child<QPushButton>("pushButton_ApplyChanges")->isEnabled());

    // Byte 6 = 15 but byte 46 not 22: nothing changes.
    model->onProcessModemBBUserMsg(modemReplyOf(block));
    // Taken after the modem's block has come in again, so nothing of the previous load is left in
    // it.
    const ModemUserCfg current = panel->workingConfig();
    // Byte 46 is the only change from the file accepted above, so that byte alone decides the
    // outcome.
    other.bytes[46] = 0;
    const QByteArray plainFile = positioning::userBBFileBytes(other);
    toOpen = write("plain.UserBBCfg", Bytes(plainFile.begin(), plainFile.end()));
    QTest::mouseClick(child<QToolButton>("toolButton_LoadConfig"), Qt::LeftButton);
    app::diskwork::finish();   // read on the disk worker
    EXPECT_EQ(panel->workingConfig(), current);
}

TEST_F(ModemPanel, VersionsRunTimeAndSerialAsTheModemGivesThem)
{
    makePanel();
    ModemUserCfg block;
    // 1000000 s is 11 whole days and some hours, shown as 1 week and 4 days.
    block.setRunTime(1000000);
    block.setSerialNumber(12345);
    answer(block);
    EXPECT_EQ(child<QLineEdit>("lineEdit_FirmwareVersionModem")->text(), "S2 F3[A]");
    EXPECT_EQ(child<QLineEdit>("lineEdit_Fpga")->text(), "Fpga OK, UC=00000bee ID=[10:3]");
    EXPECT_EQ(child<QLineEdit>("lineEdit_RunTime")->text(), "1000000s (1w4d)");
    EXPECT_EQ(child<QLineEdit>("lineEdit_SerialNumber")->text(), "12345");
    EXPECT_EQ(child<QLineEdit>("lineEdit_Status")->text(), "Online");
    EXPECT_EQ(child<QLineEdit>("lineEdit_DeviceNode")->text(), "85");
    // The reboot button appears once the modem answers, while Find Device is off as long as it is
    // online.
    EXPECT_FALSE(child<QToolButton>("toolButton_RebootDevice")->isHidden());
    EXPECT_FALSE(child<QToolButton>("toolButton_FindDevice")->isEnabled());
    // Outside engineering mode the serial number is only shown.
    EXPECT_TRUE(child<QLineEdit>("lineEdit_SerialNumber")->isReadOnly());
}

TEST(PanelTexts, RunTimesSerialsAndHex)
{
    // Parts are cut, not rounded: 3599 s is still 0 hours. Exactly 7 days, 604800 s, stays in days
    // and hours, while one hour more, 608400 s, switches to weeks and days and the hour is no
    // longer shown.
    const struct {
        std::uint32_t seconds;
        const char* text;
    } times[] = {{7200, "7200s (0d2h)"},      {3700, "3700s (0d1h)"},       {3599, "3599s (0d0h)"},
                 {604800, "604800s (7d0h)"}, {608400, "608400s (1w0d)"}, {1000000, "1000000s (1w4d)"}};
    for (const auto& t : times)
        EXPECT_EQ(positioning::runTimeText(t.seconds), t.text) << t.seconds;
    // Zero consists only of leading zeros, so the text is empty.
    EXPECT_EQ(positioning::hexNoLeadingZeros(0), "");
    EXPECT_EQ(positioning::hexNoLeadingZeros(0x0A), "A");
    EXPECT_EQ(positioning::hexNoLeadingZeros(0xB3), "B3");
    // This form is padded to eight digits and in lower case, unlike the one above.
    EXPECT_EQ(positioning::hex8(3054), "00000bee");
    EXPECT_EQ(positioning::attitudeSerialText(999998), "999998");
    // The longer number has its last two digits set off by a dash, while the six-digit one above
    // is shown as it is.
    EXPECT_EQ(positioning::attitudeSerialText(1234567), "12345-67");
}

TEST_F(ModemPanel, ABatteryModemShowsItsLampsVoltageAndSwitch)
{
    makePanel();
    // This status has 19 bytes and gives its length in byte 0, unlike the zero-filled one in
    // answer. The voltage is at bytes 13 and 14, the lamp bits at 17 and the switch position at
    // 18.
    QByteArray status(19, '\0');
    status[0] = 19;
    const std::uint16_t mv = 11800;
    std::memcpy(status.data() + 13, &mv, 2);
    // Three bits are set and three of the four lamps light up; the charging lamp stays grey.
    status[17] = char(0x01 | 0x08 | 0x10);
    status[18] = 6;
    model->onSetV4Status({status});
    model->onProcessModemBBUserMsg(modemReplyOf(ModemUserCfg()));
    EXPECT_EQ(child<QGroupBox>("groupBox_Modem")->title(), "Battery Modem");
    EXPECT_FALSE(child<QGroupBox>("groupBox_BatteryStatus")->isHidden());
    EXPECT_EQ(child<widgets::ColourButton>("led_PCBDetected")->colour(), QColor(0, 143, 0));
    EXPECT_EQ(child<widgets::ColourButton>("led_fault")->colour(), QColor(143, 0, 0));
    EXPECT_EQ(child<widgets::ColourButton>("led_charging")->colour(), QColor(127, 127, 127));
    EXPECT_EQ(child<widgets::ColourButton>("led_ExtPowerDetected")->colour(), QColor(0, 143, 0));
    // The voltage appears as the number received, without conversion.
    EXPECT_EQ(child<QTextEdit>("textEdit_Voltage")->toPlainText(), "11800");
    EXPECT_EQ(child<QTextEdit>("textEdit_EncoderSwitch")->toPlainText(), "6");
    EXPECT_EQ(model->displayName(false), "Battery Modem");
}

// The same status object is sent three times with only its state changed: 1 shows the progress, 3
// the failure, and 2 removes the label. The second half covers the limit, pause and clearing of
// the raw data lines.
TEST_F(ModemPanel, ProgrammingStatesAndDiagnosticLines)
{
    makePanel();
    answer(ModemUserCfg());
    positioning::ProgrammingStatus s;
    s.percent = 40;
    s.state = 1;
    model->onProcessModemProgStatusMsg(s);
    EXPECT_EQ(child<QLabel>("label_ProgramStatus")->text(), "Programming...");
    EXPECT_FALSE(child<QProgressBar>("progressBar_ProgramStatus")->isHidden());
    // The copies of the label and bar on the tabs are updated together, so the checks switch
    // between them.
    EXPECT_EQ(child<QProgressBar>("progressBar_ProgramStatus_3")->value(), 40);
    s.state = 3;
    model->onProcessModemProgStatusMsg(s);
    EXPECT_EQ(child<QLabel>("label_ProgramStatus_3")->text(), "Failed!");
    EXPECT_TRUE(child<QProgressBar>("progressBar_ProgramStatus")->isHidden());
    s.state = 2;
    model->onProcessModemProgStatusMsg(s);
    EXPECT_TRUE(child<QLabel>("label_ProgramStatus")->isHidden());
    // The message still says 40 percent, so the 0 comes from the panel resetting the bar at state
    // 2.
    EXPECT_EQ(child<QProgressBar>("progressBar_ProgramStatus")->value(), 0);

    auto* raw = child<QPlainTextEdit>("plainTextEdit_RawData");
    // Emptied first, so that lines written earlier don't count towards the limit.
    raw->clear();
    for (int i = 0; i < 25; ++i)
        emit model->displayDiagnosticsString(QStringLiteral("line %1").arg(i));
    EXPECT_EQ(raw->blockCount(), 20);
    EXPECT_TRUE(raw->toPlainText().endsWith(" line 24"));
    EXPECT_EQ(raw->toPlainText().section('\n', 0, 0).size(), QStringLiteral("hh:mm:ss line 5").size());
    child<QCheckBox>("pauseDisplayCheckBox")->click();
    emit model->displayDiagnosticsString("paused");
    EXPECT_FALSE(raw->toPlainText().contains("paused"));
    // Clearing works while the display is paused.
    QTest::mouseClick(child<QPushButton>("clearButton"), Qt::LeftButton);
    EXPECT_TRUE(raw->toPlainText().isEmpty());
}

TEST_F(ModemPanel, ANameAnotherModemUsesIsRefused)
{
    auto other = std::make_shared<DeviceZephalModem>(gui::DeviceCatalogue().findType(22));
    other->setDeviceID(86);
    // The name is the part of the label after the dash, so typing "Bow" in the other modem's panel
    // collides with this label.
    other->setLabel("Zephal Modem - Bow");
    // The list contains the model itself as well as the other modem, and a free name must still be
    // accepted.
    model->setDeviceSource([&] { return std::vector<gui::DeviceBasePtr>{model, other}; });
    makePanel();
    auto* name = child<QLineEdit>("lineEdit_Name");
    name->setText("Bow");
    // setText doesn't emit editingFinished, so the signal is emitted by hand as if the user had
    // left the field.
    emit name->editingFinished();
    EXPECT_TRUE(name->text().isEmpty()) << "refused";
    EXPECT_EQ(model->displayName(false), "Zephal Modem");
    name->setText("Stern");
    emit name->editingFinished();
    EXPECT_EQ(model->displayName(false), "Zephal Modem - Stern");
    EXPECT_EQ(model->settings().name, "Stern");
}

TEST_F(ModemPanel, PortsAnotherDeviceHoldsAreGreyedAndTheModemsOwnStaysChosen)
{
    // The controller is handed to neither the model nor the panel, yet its busy flags decide which
    // ports are greyed.
    gui::DeviceController controller;
    const auto entry = [](const char* name, std::uint16_t number, std::uint8_t busy) {
        rdx::CommPortEntry e;
        e.name = name;
        e.portNumber = number;
        e.busy = busy;
        return e;
    };
    // COM3 and COM5 are both busy, so the one difference between them is that the modem itself
    // uses COM5.
    controller.onUpdateComPortsOnDevices({entry("COM3", 3, 1), entry("COM4", 4, 0), entry("COM5", 5, 1)});
    model->onPortsUpdated({"<None>", "COM3", "COM4", "COM5"});
    makePanel();
    auto* port = child<QComboBox>("comboBox_Port");
    port->setCurrentIndex(port->findText("COM5"));
    // The list is sent again so that it is rebuilt with COM5 already chosen. The choice must
    // survive, and the busy port must stay enabled.
    model->onPortsUpdated({"<None>", "COM3", "COM4", "COM5"});
    // A combo's default model is a QStandardItemModel, whose items carry the enabled flag that
    // greys a single entry.
    auto* items = qobject_cast<QStandardItemModel*>(port->model());
    ASSERT_NE(items, nullptr);
    const auto enabled = [&](const char* name) {
        const int at = port->findText(QString::fromLatin1(name));
        EXPECT_GE(at, 0) << name;
        // The index is tested first, since item(-1) would give a null pointer.
        return at >= 0 && items->item(at)->isEnabled();
    };
    EXPECT_FALSE(enabled("COM3")) << "held by another device, not a modem";
    EXPECT_TRUE(enabled("COM4"));
    EXPECT_TRUE(enabled("COM5")) << "the modem's own port";
    EXPECT_EQ(port->currentText(), "COM5");
}

TEST_F(ModemPanel, FindDeviceUsesTheMenusRateAfterItsWait)
{
    model->onPortsUpdated({"<None>", "COM3"});
    makePanel();
    auto* port = child<QComboBox>("comboBox_Port");
    port->setCurrentIndex(port->findText("COM3"));
    EXPECT_EQ(model->settings().port, "COM3");
    // Choosing a rate stores it in the model's settings and moves the check mark, so that exactly
    // one of the five actions is ticked.
    panel->findActions()[2]->trigger();   // 19200
    EXPECT_EQ(model->settings().operatingBaudRate, 19200);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(panel->findActions()[static_cast<std::size_t>(i)]->isChecked(), i == 2);
    std::vector<std::pair<std::string, int>> found;
    QObject::connect(panel.get(), &DeviceZephalModemProps::findDevice,
                     [&](std::string p, int rate) { found.emplace_back(p, rate); });
    // The click lands at the left of the button, away from the right edge where Qt draws a menu
    // arrow.
    QTest::mouseClick(child<QToolButton>("toolButton_FindDevice"), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(found.empty()) << "the port moves to the search rate first";
    EXPECT_TRUE(panel->findPending());
    // Checking at 199 ms and again one later pins the wait to exactly 200 ms.
    timers.advance(199);
    EXPECT_TRUE(found.empty());
    timers.advance(1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].first, "COM3");
    EXPECT_EQ(found[0].second, 19200);
    // Without a port there is nothing to search, so the button goes off.
    port->setCurrentIndex(port->findText("<None>"));
    EXPECT_FALSE(child<QToolButton>("toolButton_FindDevice")->isEnabled());
}

TEST_F(ModemPanel, ClosingThePanelDuringFindDevicesWaitDropsTheSearch)
{
    model->onPortsUpdated({"<None>", "COM3"});
    makePanel();
    auto* port = child<QComboBox>("comboBox_Port");
    port->setCurrentIndex(port->findText("COM3"));
    int searches = 0;
    // Counted at the model and not at the panel, because what matters is whether the request gets
    // through after the panel has gone.
    QObject::connect(model.get(), &DeviceZephalModem::findDevice, [&](std::string, int) { ++searches; });
    QTest::mouseClick(child<QToolButton>("toolButton_FindDevice"), Qt::LeftButton, {}, QPoint(4, 4));
    timers.advance(100);
    // The panel goes halfway through the 200 ms wait. The clock then runs far past its end, so a
    // step that outlived the panel would show up as a search.
    panel.reset();
    timers.advance(1000);
    EXPECT_EQ(searches, 0);

    // The same search with the panel left open reaches the model.
    makePanel();
    child<QComboBox>("comboBox_Port")->setCurrentIndex(child<QComboBox>("comboBox_Port")->findText("COM3"));
    QTest::mouseClick(child<QToolButton>("toolButton_FindDevice"), Qt::LeftButton, {}, QPoint(4, 4));
    timers.advance(200);
    // This count shows that the zero above comes from closing the panel and not from a signal that
    // never arrives.
    EXPECT_EQ(searches, 1);
}

TEST_F(ModemPanel, TheLastTabOutlivesThePanel)
{
    makePanel();
    panel->tabWidget()->setCurrentIndex(3);
    panel.reset();
    // The index is read through the class while no panel exists, so it can't be kept in a panel
    // object.
    EXPECT_EQ(DeviceZephalModemProps::lastTabIndex(), 3);
    makePanel();
    EXPECT_EQ(panel->tabWidget()->currentIndex(), 3);
    // The remembered tab is shared by all panels in the process, so it is set back to 0 for the
    // tests that run later.
    panel->tabWidget()->setCurrentIndex(0);
}

} // namespace
