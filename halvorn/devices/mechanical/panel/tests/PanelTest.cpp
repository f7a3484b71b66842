// The scanning sonar's settings panel over a real model: its controls under
// their object names, the byte each control writes into the digital working
// copy, the change border, the Apply questions and the restore of a declined
// Apply, and the configuration file's load and save through the panel;
// screenshots of each tab kept.
#include "devices/mechanical/panel/DeviceMechanicalSonarProps.h"
#include "devices/mechanical/panel/UserConfigFile.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/controller/DeviceController.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include "application/testsupport/FileSizeLimit.h"
#include "application/threading/DiskWork.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QGroupBox>
#include <QToolButton>

#include <gtest/gtest.h>

namespace devset {
namespace {

using Sonar = gui::DeviceMechanicalSonar;

mechsonar::DigSonarBBUserMsg reportedBlock()
{
    mechsonar::DigSonarBBUserMsg reply;
    reply.config.bytes[46] = 39;           // the newest digital head
    reply.config.bytes[214] = 1;           // AutoComms disabled
    mechsonar::putAt<std::uint16_t>(reply.config.bytes.data(), 24, 7);
    mechsonar::putAt<std::uint16_t>(reply.config.bytes.data(), 36, 3);
    reply.config.bytes[227] = 10;
    reply.config.bytes[228] = 0;
    reply.config.bytes[229] = 0;
    reply.config.bytes[230] = 1;
    // An Ethernet COM board in slot 3: the head's address is shown.
    mechsonar::putAt<std::uint16_t>(reply.config.bytes.data(), 222, 0x1E31);
    return reply;
}

// The fixture replaces the panel's dialogs with functions that record their text and return at
// once, so no test waits on a modal box. A test steers them through answer and fileName before it
// clicks, and afterwards reads questions, confirmations and criticals, which grow over the whole
// test unless it clears them.
class Panel : public testing::Test {
protected:
    void SetUp() override
    {
        // The model is enabled, alive and holds a reported block before the panel is built, so the
        // panel has the head's values to show from its first moment.
        sonar->getStatus().onSetEnabled(true);
        sonar->getStatus().onSetAlive(true);
        sonar->onProcessDigSonarBBUserMsg(reportedBlock());
        DeviceMechanicalSonarProps::Asks asks;
        // Title and text are joined with ": ", which is why expected strings below read like "Make
        // Changes?: Are you sure ...". The reply is looked up when the question comes, so a test
        // can change answer between two clicks.
        asks.question = [this](QWidget*, const QString& title, const QString& text) {
            questions << title + ": " + text;
            return answer;
        };
        asks.confirmation = [this](QWidget*, const QString& title, const QString& text) {
            confirmations << title + ": " + text;
            return answer;
        };
        asks.critical = [this](const QString& title, const QString& text) { criticals << title + ": " + text; };
        // Opening and saving return the same fileName, so a save followed by a load with no change
        // in between goes through one file.
        asks.openFile = [this](const QString&, const QString&) { return fileName; };
        asks.saveFile = [this](const QString&, const QString&) { return fileName; };
        DeviceMechanicalSonarProps::setAsks(asks);
        panel = std::make_unique<DeviceMechanicalSonarProps>(sonar);
        panel->show();
        // A failed assertion in SetUp keeps the test body from running, so no test clicks into a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    void TearDown() override
    {
        // The panel goes first, by hand: the lists, answer and fileName are declared after it and
        // would otherwise be destroyed before it, while the dialog functions still refer to them.
        // Those functions are held statically and capture this fixture, so they are dropped next
        // and cannot reach into the following test.
        panel.reset();
        DeviceMechanicalSonarProps::setAsks({});
    }
    // Pending events are run after the page change so that the layout has its real sizes before a
    // test clicks at a position or takes a picture.
    void showTab(QWidget* page)
    {
        auto* tabs = panel->control<QTabWidget>("tabWidget");
        tabs->setCurrentWidget(page);
        QApplication::processEvents();
    }
    // True just when the button is enabled and carries exactly this style sheet. A different
    // colour, width or spacing in the panel's text makes it false, and so does a disabled button
    // with the border still on.
    bool marked(const char* name) const
    {
        auto* b = panel->control<QPushButton>(name);
        return b->isEnabled() && b->styleSheet() == "QPushButton{border:2px solid #00ff00;}";
    }

    std::shared_ptr<Sonar> sonar = std::make_shared<Sonar>(gui::DeviceCatalogue().findType(26));
    std::unique_ptr<DeviceMechanicalSonarProps> panel;
    QStringList questions, confirmations, criticals;
    bool answer = true;
    QString fileName;
};

} // namespace

TEST_F(Panel, EveryBoundControlIsFoundByItsObjectNameAndEachTabIsKept)
{
    // Controls are looked up by object name, so a control renamed in the form fails here by name
    // instead of as a null pointer deep in another test.
    const char* names[] = {
        "tabWidget", "lineEdit_Name", "spinBox_DeviceNode", "pushButton_ApplyChanges_4", "lineEdit_Status",
        "lineEdit_FirmwareVersionSonar", "pushButton_UpdateFirmware", "comboBox_ConnPort", "stackedWidget_Port",
        "widget_DeviceIP", "comboBox_SerPort", "comboBox_SerBaud", "checkBox_8Bit", "doubleSpinBox_Lockout",
        "checkBox_Invert", "checkBox_Detects", "checkBox_ScreenLock", "checkBox_Flyback", "comboBox_MainPortMode",
        "comboBox_MainBaudRate", "checkBox_SonarAuxEnabled", "comboBox_AuxMode", "comboBox_AuxBaudRate",
        "comboBox_Processor", "spinBox_AuxRate", "pushButton_ApplyChanges_2", "pushButton_ApplyChanges",
        "radioButton_ch1", "radioButton_ch2", "spinBox_FiltStartFreq", "doubleSpinBox_FiltAlphaShading",
        "lineEdit_SerialNo", "plainTextEdit_IP1", "plainTextEdit_IP4", "toolButton_LoadConfigV7",
        "toolButton_SaveConfigV7", "checkBox_DrawGrid", "groupBox_DynamicRange", "doubleSpinBox_Transparency",
        "plainTextEdit_RawData", "clearButton", "widget_DeviceAlerts", "pauseDisplayCheckBox", "groupBox_DiagInput",
        "groupBox_Alerts", "checkBox_NoSense", "checkBox_TransmitOff", "plainTextEdit_MinDynRange",
        "plainTextEdit_MaxDynRange", "tableWidget_Calibration", "comboBox_AttCalSelect", "lineEdit_SerialNoAtt",
        "tableWidget_CalibrationAtt", "groupBox_Display", "widget_CheckOptions", "label_Contrast", "groupBox_ChartImage",
        "comboBox_PlatformType", "lineEdit_Lat", "comboBox_NS", "lineEdit_Lon", "comboBox_EW",
        "pushButton_SetFixedCoord", "doubleSpinBox_Easting", "doubleSpinBox_Northing", "lineEdit_MGRSZone",
        "lineEdit_MarkerA_Latitude", "lineEdit_MarkerB_Longitude", "label_MarkersMsg", "pushButton_UpdateFixedPosition",
        "doubleSpinBox_MarkerA_Easting", "doubleSpinBox_MarkerB_Northing", "label_MarkersMsg_EN",
        "lineEdit_MGRSZone_Markers", "lineEdit_MarkersFixedPosition_EN", "pushButton_UpdateFixedPosition_EN",
        "comboBox_UseHeading", "comboBox_UseGPS", "comboBox_UseModem", "lineEdit_GpsX", "lineEdit_GpsY",
        "lineEdit_GpsZ", "toolButton_GPSOffsets"};
    // The lookup asks for the base class QWidget, so it proves presence and not the kind of
    // control. EXPECT lets one run report all the missing names.
    for (const char* name : names)
        EXPECT_NE(panel->control<QWidget>(name), nullptr) << name;
    auto* tabs = panel->control<QTabWidget>("tabWidget");
    // count() also includes pages hidden with setTabVisible, so the comparison demands that a page
    // which does not apply is absent from the tab widget. The order of the pages counts too.
    QStringList shown;
    for (int i = 0; i < tabs->count(); ++i)
        shown << tabs->widget(i)->objectName();
    EXPECT_EQ(shown, (QStringList{"tabGeneral", "tabPosition", "tabConfiguration", "tabSetup", "tabIO", "tabDisplay",
                                  "tabDiagnostics"}))
        << "outside engineering mode, for a digital head without attitude";
    const QString folder = QStringLiteral(HALVORN_TEST_ARTEFACTS "/mechanical");
    // mkpath creates missing parents and succeeds when the folder is already there, so repeated
    // runs work. The pictures are for looking at; no expectation depends on them.
    QDir().mkpath(folder);
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        panel->grab().save(folder + "/panel-" + tabs->widget(i)->objectName() + ".png");
    }
    EXPECT_EQ(panel->control<QLineEdit>("plainTextEdit_IP4")->text(), "10") << "the address reads IP4.IP3.IP2.IP1";
    EXPECT_EQ(panel->control<QLineEdit>("plainTextEdit_IP1")->text(), "1");
}

// Values go in through the controls and are read back as raw bytes, which pins the layout of the
// record without help from the panel's own reading code. The threshold, for example, lies at byte
// 71 for channel 1 and at 71 + 43 = 114 for channel 2.
TEST_F(Panel, EachControlWritesItsOwnBytesOfTheWorkingCopyAndChannelTwoLies43BytesOn)
{
    showTab(panel->control<QWidget>("tabSetup"));
    // value is what the test sets and stored what it expects back; they differ where the spin box
    // clamps. width picks the reading below: one byte as unsigned, two or four as signed integers.
    struct Case {
        const char* name;
        int value;
        std::size_t at;   // of channel 1
        int width;
        int stored;       // within the control's range
    };
    // Two cases go past the top of their control: 201 is cut to 100 and 33 to 16. The -7 shows
    // that the sign survives in a two-byte field.
    const Case cases[] = {{"spinBox_FiltStartFreq", 123456, 47, 4, 123456}, {"spinBox_TVGSlope", 250, 65, 2, 250},
                          {"spinBox_Threshold", 201, 71, 1, 100},           {"spinBox_PulseLen", 2500, 84, 4, 2500},
                          {"spinBox_DutyCycle", 33, 88, 1, 16},             {"spinBox_RxDetOffset", -7, 74, 2, -7}};
    // The same controls serve both channels, and the radio button decides which block they write.
    // Channel 2 comes last and stays selected, which the alpha shading check after the loop relies
    // on.
    for (bool second : {false, true}) {
        QTest::mouseClick(panel->control<QRadioButton>(second ? "radioButton_ch2" : "radioButton_ch1"), Qt::LeftButton);
        for (const Case& c : cases) {
            panel->control<QSpinBox>(c.name)->setValue(c.value);
            const std::size_t at = c.at + (second ? 43 : 0);
            const std::uint8_t* b = panel->digitalCopy().bytes.data();
            long stored = c.width == 1 ? b[at] : c.width == 2 ? mechsonar::getAt<std::int16_t>(b, at)
                                                             : mechsonar::getAt<std::int32_t>(b, at);
            EXPECT_EQ(stored, c.stored) << c.name << (second ? " on channel 2" : "");
        }
    }
    // Channel 2 is still chosen, so the value is read at 63 + 43 = 106. The fraction is expected
    // to drop to 0 and not to round up to 1.
    panel->control<QDoubleSpinBox>("doubleSpinBox_FiltAlphaShading")->setValue(0.999);
    EXPECT_EQ(mechsonar::getAt<std::int16_t>(panel->digitalCopy().bytes.data(), 63 + 43), 0) << "0.999 stores 0";

    // Serial numbers: digits only; an empty text stores 0.
    auto* serial = panel->control<QLineEdit>("lineEdit_SerialNo");
    serial->setReadOnly(false);
    serial->setText("4321");
    EXPECT_EQ(mechsonar::getAt<std::uint32_t>(panel->digitalCopy().bytes.data(), 202), 4321u);
    // One letter makes the whole text invalid: the stored number stays 4321 and becomes neither 43
    // nor 431.
    serial->setText("43a1");
    EXPECT_EQ(mechsonar::getAt<std::uint32_t>(panel->digitalCopy().bytes.data(), 202), 4321u);
    serial->setText("");
    EXPECT_EQ(mechsonar::getAt<std::uint32_t>(panel->digitalCopy().bytes.data(), 202), 0u);

    // The address fields IP4.IP3.IP2.IP1 = 192.168.7.20: stored first octet first, as the model stores the
    // General page's address; an invalid address the head's.
    panel->control<QLineEdit>("plainTextEdit_IP4")->setText("192");
    panel->control<QLineEdit>("plainTextEdit_IP3")->setText("168");
    panel->control<QLineEdit>("plainTextEdit_IP2")->setText("7");
    panel->control<QLineEdit>("plainTextEdit_IP1")->setText("20");
    // ip points into the panel's working copy, so it shows later edits as well. The four bytes are
    // copied into typed at once, because the next edit changes them and the comparison at the end
    // still needs them.
    const std::uint8_t* ip = panel->digitalCopy().bytes.data() + 227;
    const std::vector<int> typed(ip, ip + 4);
    EXPECT_EQ(typed, (std::vector<int>{192, 168, 7, 20}));
    // With the last octet 0 all four bytes return to the reported 10.0.0.1. Had just the last byte
    // been refused, the copy would mix two addresses, such as 192.168.7.1.
    panel->control<QLineEdit>("plainTextEdit_IP1")->setText("0");
    EXPECT_EQ(std::vector<int>(ip, ip + 4), (std::vector<int>{10, 0, 0, 1})) << "x.x.x.0 is no address: the head's";

    QSignalSpy written(sonar.get(), &Sonar::setDigSonUserConfig);
    // The first octet sits in the top byte: C0, A8, 07 and 14 are 192, 168, 7 and 20.
    sonar->onSetSonarIpAddress(0xC0A80714u);   // the General page's path, 192.168.7.20
    ASSERT_EQ(written.count(), 1);
    const mechsonar::DigSonUserCfg byModel = written.at(0).at(0).value<mechsonar::DigSonUserCfg>();
    // Compared with typed and not with the panel's present bytes, which went back to the head's
    // address a few lines above.
    EXPECT_EQ(std::vector<int>(byModel.bytes.begin() + 227, byModel.bytes.begin() + 231), typed)
        << "both paths store the address alike";
}

// The mark follows a comparison with the head's record and not the fact that something was edited:
// putting the old value back clears it without an Apply.
TEST_F(Panel, TheBorderMarksAChangedCopyAndGoesWhenTheCopyIsTheHeadsAgain)
{
    showTab(panel->control<QWidget>("tabSetup"));
    EXPECT_FALSE(marked("pushButton_ApplyChanges"));
    auto* slope = panel->control<QSpinBox>("spinBox_Threshold");
    const int before = slope->value();
    // The step has to stay within the spin box's range, which ends at 100. From the top value the
    // box would clamp back to the same number and no change would be marked.
    slope->setValue(before + 5);
    EXPECT_TRUE(marked("pushButton_ApplyChanges"));
    slope->setValue(before);
    EXPECT_FALSE(marked("pushButton_ApplyChanges"));
    // marked() is false for a disabled button too, so the empty style sheet is checked separately
    // to show that the border itself is gone.
    EXPECT_TRUE(panel->control<QPushButton>("pushButton_ApplyChanges")->styleSheet().isEmpty());
}

// Three kinds of dialog are told apart by the list they land in: the ordinary Apply asks through
// confirmation, the restart and AutoComms cases through question, and the port mode warning
// through critical. The lists are not cleared here, so the sizes count up.
TEST_F(Panel, ApplyAsksItsQuestionSendsOnYesAndRestoresTheCopyOnNo)
{
    showTab(panel->control<QWidget>("tabSetup"));
    QSignalSpy sent(sonar.get(), &Sonar::setDigSonUserConfig);
    auto* slope = panel->control<QSpinBox>("spinBox_TVGSlope");
    slope->setValue(17);
    answer = true;
    QTest::mouseClick(panel->control<QPushButton>("pushButton_ApplyChanges"), Qt::LeftButton);
    ASSERT_EQ(confirmations.size(), 1);
    EXPECT_EQ(confirmations[0], "Make Changes?: Are you sure you want to make these changes to " +
                                    sonar->displayName(true) + "?");
    ASSERT_EQ(sent.count(), 1);
    // Bytes 65 and 66 are the channel 1 slope, the same place the byte test uses, so the record
    // sent carries the edit and not the head's old value.
    EXPECT_EQ(mechsonar::getAt<std::int16_t>(sent.at(0).at(0).value<mechsonar::DigSonUserCfg>().bytes.data(), 65), 17);

    // The main port to ArcNet with AutoComms disabled: the restart question; declined, the copy is the head's.
    showTab(panel->control<QWidget>("tabIO"));
    panel->control<QComboBox>("comboBox_MainPortMode")->setCurrentIndex(2);
    // The mode's list index is stored as it is, so index 2 becomes a 2 in byte 153. Checking it
    // before the click proves there is an edit for the declined Apply to undo.
    EXPECT_EQ(panel->digitalCopy().bytes[153], 2);
    answer = false;
    QTest::mouseClick(panel->control<QPushButton>("pushButton_ApplyChanges_2"), Qt::LeftButton);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains("may require an Application restart")) << questions[0].toStdString();
    // Still the one record from the first Apply: declining sent nothing.
    EXPECT_EQ(sent.count(), 1);
    EXPECT_EQ(panel->digitalCopy().bytes[153], sonar->digSonUserConfig().bytes[153]);
    // The copy and the control are restored separately, so both are checked. A control left at
    // index 2 would show a mode the copy no longer holds.
    EXPECT_EQ(panel->control<QComboBox>("comboBox_MainPortMode")->currentIndex(), 0) << "the control shows it again";

    // With AutoComms enabled on a type other than 8: the AutoComms question.
    mechsonar::DigSonarBBUserMsg autoComms = reportedBlock();
    // In this byte 1 means disabled, as in reportedBlock, so 0 turns AutoComms on.
    autoComms.config.bytes[214] = 0;
    sonar->onProcessDigSonarBBUserMsg(autoComms);
    // answer is still false, so this Apply is declined as well. What matters is which question
    // appears, and the main port mode returns to the head's value for the step that follows.
    panel->control<QComboBox>("comboBox_MainPortMode")->setCurrentIndex(1);
    QTest::mouseClick(panel->control<QPushButton>("pushButton_ApplyChanges_2"), Qt::LeftButton);
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions[1].contains("overriden as AutoComms is Enabled")) << questions[1].toStdString();

    // Aux ArcNet while the main port is RS232: warned, and still stored.
    panel->control<QComboBox>("comboBox_AuxMode")->setCurrentIndex(2);
    // Choosing the mode is enough to bring the warning; no Apply is clicked. The choice is kept
    // all the same, in byte 154 beside the main port's byte 153.
    ASSERT_EQ(criticals.size(), 1);
    EXPECT_EQ(criticals[0], "Unsupported combination: Main Port Mode must also be ArcNet to support this change!");
    EXPECT_EQ(panel->digitalCopy().bytes[154], 2);
}

// Saving, a failed save, loading and refused files are run in one sequence, each step starting
// from the file or the copy the step before left. The threshold at byte 71 serves as the marker
// that tells the versions apart.
TEST_F(Panel, TheConfigurationFileLoadsSavesAndRefusesThroughThePanel)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    showTab(panel->control<QWidget>("tabSetup"));
    panel->control<QSpinBox>("spinBox_Threshold")->setValue(99);
    // The dialog function reads fileName at the moment of the click, so it has to be set
    // beforehand.
    fileName = folder.path() + "/head.UserBBCfg";
    QTest::mouseClick(panel->control<QToolButton>("toolButton_SaveConfigV7"), Qt::LeftButton);
    // finish() has to come before the result is looked at. Without it the file might not yet exist
    // when the test opens it, or a load might not yet have reached the panel.
    app::diskwork::finish();   // written on the disk worker
    QFile saved(fileName);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    ASSERT_EQ(bytes.size(), 250);
    // char may be signed, so the byte is converted before the comparison.
    EXPECT_EQ(std::uint8_t(bytes[71]), 99);
    saved.close();

    // A save that fails part-way (the file may grow no further, as on a full disk) leaves it whole.
    panel->control<QSpinBox>("spinBox_Threshold")->setValue(98);
    {
        // 100 bytes is less than the 250 of a record, so the write stops part-way. The limit
        // belongs to this block and ends with it.
        apptest::FileSizeLimit limit(100);
        // If the limit were not in force the save would succeed, and the checks after it would
        // blame the panel.
        ASSERT_TRUE(limit.applied());
        QTest::mouseClick(panel->control<QToolButton>("toolButton_SaveConfigV7"), Qt::LeftButton);
        // This wait must stay inside the block: the write happens on the worker, and after the
        // closing brace it could run with the limit already lifted.
        app::diskwork::finish();
    }
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The refused save held 98 in byte 71 and the earlier one 99, so a replaced or partly written
    // file cannot pass as the old one.
    EXPECT_EQ(saved.readAll(), bytes) << "the earlier file is whole";
    saved.close();
    ASSERT_EQ(criticals.size(), 1);
    EXPECT_EQ(criticals[0], "Config Save Failed: The configuration could not be written to " + fileName);
    // Emptied so that the check after the load speaks for the load alone.
    criticals.clear();
    panel->control<QSpinBox>("spinBox_Threshold")->setValue(99);

    // Back into a panel whose copy is the head's: the same kind (15) on head type 39 keeps the serial number.
    panel->control<QRadioButton>("radioButton_ch2")->click();
    panel->control<QRadioButton>("radioButton_ch1")->click();   // reloads the head's copy
    // The edit to 99 has been dropped by the reload. When 99 appears again below it can have come
    // from the file and not from the control.
    EXPECT_EQ(panel->digitalCopy().bytes[71], sonar->digSonUserConfig().bytes[71]);
    QTest::mouseClick(panel->control<QToolButton>("toolButton_LoadConfigV7"), Qt::LeftButton);
    app::diskwork::finish();   // read on the disk worker
    EXPECT_TRUE(criticals.isEmpty()) << criticals.join('|').toStdString();
    EXPECT_EQ(panel->digitalCopy().bytes[71], 99);
    EXPECT_EQ(panel->control<QSpinBox>("spinBox_Threshold")->value(), 99);
    EXPECT_TRUE(marked("pushButton_ApplyChanges")) << "the loaded record differs from the head's";

    // A cut file and a file that is no configuration.
    QFile cut(folder.path() + "/cut.UserBBCfg");
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // One byte short of 250, the smallest cut the size check has to notice.
    cut.write(bytes.left(249));
    cut.close();
    fileName = cut.fileName();
    QTest::mouseClick(panel->control<QToolButton>("toolButton_LoadConfigV7"), Qt::LeftButton);
    app::diskwork::finish();   // read on the disk worker
    QFile junk(folder.path() + "/junk.UserBBCfg");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // This file has the right length, so it gets past the size check and is refused for its
    // content.
    junk.write(QByteArray(250, '\0'));
    junk.close();
    fileName = junk.fileName();
    QTest::mouseClick(panel->control<QToolButton>("toolButton_LoadConfigV7"), Qt::LeftButton);
    app::diskwork::finish();   // read on the disk worker
    // The messages are compared in order. Waiting for the worker after the first load put its
    // message in the list before the second load began.
    EXPECT_EQ(criticals, (QStringList{"Config Load Failed: Unexpected file size",
                                      "Config Load Failed: Invalid UserBBCfg format"}));
    EXPECT_EQ(panel->digitalCopy().bytes[71], 99) << "nothing changed";

    // A save that cannot be written is said so.
    fileName = folder.path() + "/no-such-folder/head.UserBBCfg";
    // The save does not create the missing folder; it reports the failure as the third message,
    // after the two refused loads.
    QTest::mouseClick(panel->control<QToolButton>("toolButton_SaveConfigV7"), Qt::LeftButton);
    app::diskwork::finish();
    ASSERT_EQ(criticals.size(), 3);
    EXPECT_TRUE(criticals[2].startsWith("Config Save Failed")) << criticals[2].toStdString();
}

// The record is saved, altered in one byte and loaded again. The change of title can therefore be
// put down to byte 46 alone.
TEST_F(Panel, ALoadedBlockOfAnotherHeadTypeRetitlesThePanel)
{
    mechsonar::VersionMsg version;
    version.bytes[8] = 3;
    version.bytes[18] = 2;
    sonar->onProcessSonarVersionMsg(version);
    mechsonar::FpgaVersionMsg fpga;
    fpga.bytes[8] = 10;
    fpga.bytes[17] = 12;
    fpga.bytes[18] = 2;
    sonar->onProcessSonarFpgaVersionMsg(fpga);
    // Passing the opposite of the current setting makes this a real change whatever the default
    // is.
    sonar->onSetProperty(gui::EPropertyType(Sonar::KeyDrawGrid), !sonar->drawGrid());
    auto* group = panel->control<QGroupBox>("groupBox_MechanicalSonar");
    // The title has to start as V7, otherwise finding V6 at the end would prove nothing.
    ASSERT_EQ(group->title(), "Duskfin Sonar V7");

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    fileName = folder.path() + "/head.UserBBCfg";
    QTest::mouseClick(panel->control<QToolButton>("toolButton_SaveConfigV7"), Qt::LeftButton);
    app::diskwork::finish();
    QFile file(fileName);
    // ReadWrite keeps the content, whereas opening for writing alone would empty the file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 250);
    bytes[46] = 1;   // an older digital head
    // Reading left the position at the end. Without the seek the record would be appended, giving
    // 500 bytes that the size check refuses.
    file.seek(0);
    file.write(bytes);
    // Closing flushes the altered record to disk before the panel's worker reads it.
    file.close();
    QTest::mouseClick(panel->control<QToolButton>("toolButton_LoadConfigV7"), Qt::LeftButton);
    app::diskwork::finish();
    EXPECT_EQ(panel->digitalCopy().bytes[46], 1);
    EXPECT_EQ(group->title(), "Duskfin Sonar V6");
}

// Most steps go from a control to the model; the grid goes the other way, from the model to its
// check box.
TEST_F(Panel, ScanAndDisplayControlsReachTheModel)
{
    showTab(panel->control<QWidget>("tabConfiguration"));
    // On the box itself: a check box stretched by its layout takes clicks on its box and text only.
    auto* invert = panel->control<QCheckBox>("checkBox_Invert");
    QTest::mouseClick(invert, Qt::LeftButton, {}, QPoint(8, invert->height() / 2));
    // One click sets bit 0x0008, so the test counts on a new model having it clear.
    EXPECT_TRUE(sonar->settings().head.headControl & 0x0008);
    // The lockout reads in metres of range; the head keeps a two-way time count.
    panel->control<QDoubleSpinBox>("doubleSpinBox_Lockout")->setValue(0.6);
    // 0.6 m out and back is 1.2 m, which takes 0.0008 s at 1500 m/s. That is 800 microseconds, so
    // lockoutMm holds a time here and not the distance typed.
    EXPECT_EQ(sonar->settings().head.lockoutMm, 800) << "0.6 m at 1500 m/s";
    showTab(panel->control<QWidget>("tabDisplay"));
    auto* sweep = panel->control<QCheckBox>("checkBox_DrawSweep");
    QTest::mouseClick(sweep, Qt::LeftButton, {}, QPoint(8, sweep->height() / 2));
    EXPECT_FALSE(sonar->drawSweep());
    sonar->setDrawGrid(false);
    EXPECT_FALSE(panel->control<QCheckBox>("checkBox_DrawGrid")->isChecked()) << "the model's key 18 is mirrored";
    {
        // The chart draws the scan with the new transparency now, not at the next ping.
        QSignalSpy repaints(sonar.get(), &gui::DeviceBase::updated);
        panel->control<QDoubleSpinBox>("doubleSpinBox_Transparency")->setValue(0.35);
        EXPECT_FLOAT_EQ(sonar->imageTransparency(), 0.35f);
        // Exactly one signal: none would leave the old picture standing, and a second would paint
        // it twice.
        EXPECT_EQ(repaints.count(), 1);
    }
    // The automatic dynamic range's levels: chosen here, kept by the model, shown by the next panel.
    auto* contrast = panel->control<QComboBox>("comboBox_DynamicRangeContrast");
    auto* sensitivity = panel->control<QComboBox>("comboBox_DynamicRangeSensitivity");
    // The two lists get different values, so a mix-up between contrast and sensitivity would show.
    contrast->setCurrentIndex(2);
    sensitivity->setCurrentIndex(0);
    EXPECT_EQ(sonar->dynamicRange().contrast(), 2);
    EXPECT_EQ(sonar->dynamicRange().sensitivity(), 0);
    // The new panel is built before the assignment destroys the old one, so both exist for a
    // moment on the same model. The levels it shows come from the model, since nothing was set on
    // the new panel.
    panel = std::make_unique<DeviceMechanicalSonarProps>(sonar);
    EXPECT_EQ(panel->control<QComboBox>("comboBox_DynamicRangeContrast")->currentIndex(), 2);
    EXPECT_EQ(panel->control<QComboBox>("comboBox_DynamicRangeSensitivity")->currentIndex(), 0);
}

// The scan is drawn through the dynamic range's window or through the fixed
// one: a switch the views did not paint would show at the next ping only.
TEST_F(Panel, SwitchingTheDynamicRangeRepaintsTheScan)
{
    showTab(panel->control<QWidget>("tabDisplay"));
    auto* box = panel->control<QGroupBox>("groupBox_DynamicRange");
    box->setFocus();
    QSignalSpy repaints(sonar.get(), &gui::DeviceBase::updated);
    // Both list values are worked out before the first pass, so the box's later state does not
    // alter them. Starting unchecked the passes expect true and then false, starting checked the
    // reverse; both directions are covered.
    for (const bool on : {!box->isChecked(), box->isChecked()}) {
        repaints.clear();
        // A key press toggles the box as a user does and emits clicked as well as toggled;
        // setChecked would emit toggled alone.
        QTest::keyClick(box, Qt::Key_Space);
        EXPECT_EQ(sonar->dynamicRange().enabled(), on);
        EXPECT_EQ(repaints.count(), 1) << on;
    }
}

TEST_F(Panel, PortsAnotherDeviceHoldsAreListedGreyedAndTheSonarsOwnStaysChosen)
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
    // The sonar's own port must be known before the list arrives, because ttyS5 is reported busy
    // and is kept selectable for being this sonar's.
    sonar->onSetSerialPort("/dev/ttyS5");
    controller.onUpdateComPortsOnDevices(
        {entry("/dev/ttyS3", 3, 1), entry("/dev/ttyS4", 4, 0), entry("/dev/ttyS5", 5, 1)});
    // The sonar was not added to this controller, so the test passes the table on itself.
    sonar->onPortsUpdated(controller.comPorts());   // as the controller hands them to its devices

    auto* ports = panel->control<QComboBox>("comboBox_SerPort");
    // A combo box can grey out single entries through its item model, so that is where the state
    // is read.
    auto* items = qobject_cast<QStandardItemModel*>(ports->model());
    ASSERT_NE(items, nullptr);
    // A missing port is recorded as a failure and answered with false; the test on at keeps a
    // result of -1 from being used as a row.
    const auto enabled = [&](const char* name) {
        const int at = ports->findText(QString::fromLatin1(name));
        EXPECT_GE(at, 0) << name;
        return at >= 0 && items->item(at)->isEnabled();
    };
    EXPECT_FALSE(enabled("/dev/ttyS3")) << "held by another device";
    EXPECT_TRUE(enabled("/dev/ttyS4"));
    EXPECT_TRUE(enabled("/dev/ttyS5")) << "the sonar's own port";
    EXPECT_EQ(ports->currentText(), "/dev/ttyS5");
    // QComboBox selects the first entry by itself when an empty list is filled. Taken for a user's
    // choice, that would have replaced the stored port with ttyS3.
    EXPECT_EQ(sonar->settings().port, "/dev/ttyS5") << "filling the list chose nothing";
}

} // namespace devset
