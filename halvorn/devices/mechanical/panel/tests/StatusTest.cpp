// What the scanning-sonar panel shows about the head over a real model: the
// online status, the firmware button, the bins of a scan reply, the
// diagnostics log, the programming progress, the head's title and firmware
// text, the node change, the device name and the firmware update's gate.
#include "devices/mechanical/panel/DeviceMechanicalSonarProps.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "framework/firmware/FirmwareUpdateDialog.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/mechanical/model/MechanicalSonarSurroundings.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace devset {
namespace {

using Sonar = gui::DeviceMechanicalSonar;

// Fills in just the fields these tests depend on and leaves the rest of the message as it is
// constructed. The head type sits in byte 46, the main port mode in byte 153 and the attitude flag
// in byte 161. The baud word at offset 24 is the same in each block, so tests that compare links
// vary the port mode alone.
mechsonar::DigSonarBBUserMsg digitalBlock(std::uint8_t headType, std::uint8_t mainPortMode = 0, bool attitude = false)
{
    mechsonar::DigSonarBBUserMsg reply;
    reply.config.bytes[46] = headType;
    reply.config.bytes[153] = mainPortMode;
    reply.config.bytes[161] = attitude ? 1 : 0;
    mechsonar::putAt<std::uint16_t>(reply.config.bytes.data(), 24, 4);   // 19200 baud
    return reply;
}

// Byte 8 is the software number the panel prints after an S, and byte 18 is the node it puts in
// the spin box: version(3, 4) gives S3 and node 4.
mechsonar::VersionMsg version(std::uint8_t software, std::uint8_t node)
{
    mechsonar::VersionMsg reply;
    reply.bytes[8] = software;
    reply.bytes[18] = node;
    return reply;
}

// Fixture with one real sonar model and a panel that is built only when a test calls open(). A
// test first brings the model into the state it wants, or swaps in a sonar of another type, and
// then opens. The panel's questions and notices go to recorders here, so no message box waits for
// a user.
class Status : public testing::Test {
protected:
    void SetUp() override
    {
        DeviceMechanicalSonarProps::Asks asks;
        // The question is stored as "title: text" and answered from the member at that moment, so
        // a test can decline first and accept later on the same panel.
        asks.confirmation = [this](QWidget*, const QString& title, const QString& text) {
            confirmations << title + ": " + text;
            return answer;
        };
        asks.information = [this](QWidget*, const QString& title, const QString& text) {
            informations << title + ": " + text;
        };
        DeviceMechanicalSonarProps::setAsks(asks);
        gui::MechanicalSonarSurroundings surroundings;
        // The list is built at each call from the current members. A test may therefore replace
        // the sonar or fill the other devices after SetUp and the panel still sees them.
        surroundings.listedDevices = [this] {
            std::vector<gui::ListedDevice> listed;
            for (const auto& d : others)
                listed.push_back({d, 255});
            // The sonar under test is in the list too, after the others, so a search for a taken
            // name also meets the device being named.
            listed.push_back({sonar, 255});
            return listed;
        };
        gui::setMechanicalSonarSurroundings(surroundings);
    }
    void TearDown() override
    {
        // The panel goes first, while the hooks it may call are still in place. The hooks are then
        // replaced by empty ones because their lambdas hold a pointer to this fixture, which is
        // destroyed after the test.
        panel.reset();
        gui::setMechanicalSonarSurroundings({});
        DeviceMechanicalSonarProps::setAsks({});
    }
    // The head comes or goes; the model announces it once.
    void online(bool alive)
    {
        // The spy tells whether the two setters already announced a change. If they did not, the
        // signal is raised by hand, so the panel hears of the state even when the head was in it
        // before. Raising it regardless could announce twice, and the panel treats a second
        // offline notice differently.
        QSignalSpy announced(sonar.get(), &Sonar::sonarStatusChanged);
        sonar->getStatus().onSetEnabled(true);
        sonar->getStatus().onSetAlive(alive);
        if (announced.isEmpty())
            emit sonar->sonarStatusChanged();
    }
    // Builds the panel on the current sonar, so whatever the model holds by now is what the panel
    // starts from. A test that opens twice resets the panel first; otherwise the new one would be
    // built while the old one still exists. The ASSERT leaves only this helper, not the calling
    // test.
    void open()
    {
        panel = std::make_unique<DeviceMechanicalSonarProps>(sonar);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    // Looks a control up by its name and expected type. A miss is reported with the name before
    // the caller uses the null pointer, which shows which control was absent.
    template <typename T>
    T* w(const char* name) const
    {
        T* found = panel->control<T>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Type 26 is the default device; tests for other types assign a new sonar before they open the
    // panel.
    std::shared_ptr<Sonar> sonar = std::make_shared<Sonar>(gui::DeviceCatalogue().findType(26));
    std::vector<std::shared_ptr<gui::DeviceBase>> others;
    // Declared after the sonar, so it is also destroyed before it, as members go in reverse order.
    std::unique_ptr<DeviceMechanicalSonarProps> panel;
    QStringList confirmations, informations;
    bool answer = true;
};

} // namespace

TEST_F(Status, OnlineAndOfflineFollowTheHead)
{
    sonar->onProcessDigSonarBBUserMsg(digitalBlock(39, 0, true));
    sonar->onProcessSonarAuxMsg("attitude");   // the head tells it has the sensor
    online(false);
    open();
    EXPECT_EQ(w<QLineEdit>("lineEdit_Status")->text(), "Offline");
    EXPECT_FALSE(w<QSpinBox>("spinBox_DeviceNode")->isEnabled());
    EXPECT_FALSE(w<QToolButton>("toolButton_LoadConfigV7")->isEnabled());
    // The version reply comes before the head goes online, so node 4 is already known when the
    // status change enables the spin box.
    sonar->onProcessSonarVersionMsg(version(3, 4));
    online(true);
    EXPECT_EQ(w<QLineEdit>("lineEdit_Status")->text(), "Online");
    EXPECT_TRUE(w<QSpinBox>("spinBox_DeviceNode")->isEnabled());
    EXPECT_EQ(w<QSpinBox>("spinBox_DeviceNode")->value(), 4) << "the head's node";
    EXPECT_EQ(w<QLineEdit>("lineEdit_Status_2")->text(), "Online") << "a head with an attitude sensor";
    for (const char* name :
         {"toolButton_LoadConfig", "toolButton_SaveConfig", "toolButton_LoadConfigV7", "toolButton_SaveConfigV7"})
        EXPECT_TRUE(w<QWidget>(name)->isEnabled()) << name;
    EXPECT_TRUE(w<QPushButton>("pushButton_ApplyChanges_4")->isHidden()) << "only a Zephal changes its node";
    // The attitude status has two offline stages: the first notice turns Online into Offline, the
    // next one turns that into N/A. This works only because online(false) announces once; a second
    // signal would already show N/A at the first check.
    online(false);
    EXPECT_EQ(w<QLineEdit>("lineEdit_Status")->text(), "Offline");
    EXPECT_EQ(w<QLineEdit>("lineEdit_Status_2")->text(), "Offline");
    emit sonar->sonarStatusChanged();
    EXPECT_EQ(w<QLineEdit>("lineEdit_Status_2")->text(), "N/A") << "offline twice";
    for (const char* name :
         {"toolButton_LoadConfig", "toolButton_SaveConfig", "toolButton_LoadConfigV7", "toolButton_SaveConfigV7"})
        EXPECT_FALSE(w<QWidget>(name)->isEnabled()) << name;
}

TEST_F(Status, TheFirmwareButtonFollowsTheHeadTypeTheNewerFileAndEngineeringMode)
{
    // The update button needs a head type that suits the device type, and then either a newer file
    // or engineering mode. Head type 3 is refused on device 26 but accepted on device 8, and 39 is
    // accepted on 26 but refused on 7. The icons depend on the newer file alone: {26, 3, true,
    // true, false} sets the icon on a button that stays hidden.
    struct Case {
        int deviceType;
        std::uint8_t headType;
        bool newer;
        bool engineering;
        bool shown;
    } cases[] = {{26, 39, true, false, true},  {26, 39, false, false, false}, {26, 39, false, true, true},
                 {26, 1, true, false, true},   {26, 3, true, true, false},    {8, 3, true, false, true},
                 {10, 2, false, true, true},   {7, 33, true, false, true},    {7, 39, true, true, false}};
    for (const Case& c : cases) {
        // The guard lives for one round of the loop, so each case runs in its own mode.
        devicestest::ScopedRunMode engineering(app::RunMode::engineering, c.engineering);
        sonar = std::make_shared<Sonar>(gui::DeviceCatalogue().findType(c.deviceType));
        sonar->onProcessDigSonarBBUserMsg(digitalBlock(c.headType));
        // Set before open(), so the panel finds the newer-file state while it is being built.
        sonar->firmware().forceCheck = c.newer;
        open();
        auto* button = w<QPushButton>("pushButton_UpdateFirmware");
        const auto tabs = w<QTabWidget>("tabWidget");
        // isHidden() reports whether the button itself was hidden. isVisible() would also be false
        // when its tab page is not the current one.
        EXPECT_EQ(!button->isHidden(), c.shown) << c.deviceType << "/" << int(c.headType);
        EXPECT_EQ(!button->icon().isNull(), c.newer) << c.deviceType << "/" << int(c.headType);
        EXPECT_EQ(!tabs->tabIcon(tabs->indexOf(w<QWidget>("tabGeneral"))).isNull(), c.newer);
        // The panel is removed before the next round swaps the sonar it shows.
        panel.reset();
    }
    // Without a digital block there is no button at all.
    sonar = std::make_shared<Sonar>(gui::DeviceCatalogue().findType(26));
    devicestest::ScopedRunMode engineering(app::RunMode::engineering, true);
    open();
    EXPECT_TRUE(w<QPushButton>("pushButton_UpdateFirmware")->isHidden());
}

TEST_F(Status, AScanReplyShowsTheRequestedAndActualBins)
{
    devicestest::ScopedRunMode engineering(app::RunMode::engineering, true);
    open();
    mechsonar::SonarDataReplyMsg reply;
    // The word at offset 37 counts data bytes. With bit 0 of byte 13 clear each byte carries two
    // bins, so 250 bytes give 500; with the bit set each byte is one bin and the count stays 250.
    mechsonar::putAt<std::uint16_t>(reply.head.data(), 37, 250);
    emit sonar->processSonarDataReplyMsg(reply);
    // The requested number comes from the sonar's settings, not from the reply.
    EXPECT_EQ(w<QSpinBox>("spinBox_RequestedBins")->value(), int(sonar->settings().head.numBins));
    EXPECT_EQ(w<QSpinBox>("spinBox_ActualBins")->value(), 500) << "two nibbles a byte";
    reply.head[13] |= 0x01;
    emit sonar->processSonarDataReplyMsg(reply);
    EXPECT_EQ(w<QSpinBox>("spinBox_ActualBins")->value(), 250) << "eight-bit data";
    // The same reply is sent again after each switch, so the panel has an occasion to refill the
    // two limits or, with the dynamic range off, to empty them.
    sonar->dynamicRange().setEnabled(true);
    emit sonar->processSonarDataReplyMsg(reply);
    EXPECT_EQ(w<QPlainTextEdit>("plainTextEdit_MinDynRange")->toPlainText(),
              QString::number(sonar->dynamicRange().minimum()));
    EXPECT_EQ(w<QPlainTextEdit>("plainTextEdit_MaxDynRange")->toPlainText(),
              QString::number(sonar->dynamicRange().maximum()));
    sonar->dynamicRange().setEnabled(false);
    emit sonar->processSonarDataReplyMsg(reply);
    EXPECT_TRUE(w<QPlainTextEdit>("plainTextEdit_MinDynRange")->toPlainText().isEmpty());
}

TEST_F(Status, TheDiagnosticsLogIsTimedPausedAndKeepsTwentyLines)
{
    open();
    auto* log = w<QPlainTextEdit>("plainTextEdit_RawData");
    for (int i = 1; i <= 21; ++i)
        emit sonar->displayDiagnosticsString(QStringLiteral("line %1").arg(i));
    const QStringList lines = log->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 20);
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d line 2$").match(lines.first()).hasMatch())
        << lines.first().toStdString();
    EXPECT_TRUE(lines.last().endsWith(" line 21"));
    w<QAbstractButton>("pauseDisplayCheckBox")->setChecked(true);
    emit sonar->displayDiagnosticsString("paused");
    EXPECT_FALSE(log->toPlainText().contains("paused"));
    // Pausing keeps new text out of the log, but clearing still works while it is paused.
    QTest::mouseClick(w<QPushButton>("clearButton"), Qt::LeftButton);
    EXPECT_TRUE(log->toPlainText().isEmpty());
}

TEST_F(Status, ProgrammingProgressShowsOnTheSetupAndIoPages)
{
    open();
    // The steps run in order on one panel, so each also checks that the previous look is undone:
    // the bar is up at 100 percent while rebooting and must vanish on failure, where only the
    // label stays. Success still sets its text although the label is hidden. A null label means
    // the text is not checked.
    struct Step {
        std::int32_t state;
        std::uint32_t percent;
        bool barShown;
        bool labelShown;
        const char* label;
    } steps[] = {{1, 10, true, true, "Programming..."}, {5, 40, true, true, "Programming..."},
                 {4, 100, true, true, "Rebooting..."},   {3, 60, false, true, "Failed!"},
                 {2, 100, false, false, "Success"},      {0, 0, false, false, nullptr}};
    for (const Step& s : steps) {
        mechsonar::FirmwareUpgradeStatus status;
        mechsonar::putAt<std::uint32_t>(status.bytes.data(), 48, s.percent);
        mechsonar::putAt<std::int32_t>(status.bytes.data(), 52, s.state);
        sonar->onProcessSonarProgStatusMsg(status);
        // Both pages carry their own bar and label, and one status message must update the two
        // pairs alike.
        for (const auto& [bar, label] : {std::pair<const char*, const char*>{"progressBar_ProgramStatus", "label_ProgramStatus"},
                                         {"progressBar_ProgramStatus_3", "label_ProgramStatus_3"}}) {
            EXPECT_EQ(!w<QProgressBar>(bar)->isHidden(), s.barShown) << s.state << " " << bar;
            // A hidden bar's value is left open, so the 60 percent of the failed step is not
            // compared.
            if (s.barShown) {
                EXPECT_EQ(w<QProgressBar>(bar)->value(), int(s.percent));
            }
            EXPECT_EQ(!w<QLabel>(label)->isHidden(), s.labelShown) << s.state << " " << label;
            if (s.label) {
                EXPECT_EQ(w<QLabel>(label)->text(), s.label) << s.state;
            }
        }
    }
}

TEST_F(Status, TheTitleAndFirmwareTextNameTheHead)
{
    sonar->onProcessDigSonarBBUserMsg(digitalBlock(39));
    sonar->onProcessSonarVersionMsg(version(3, 2));
    mechsonar::FpgaVersionMsg fpga;
    fpga.bytes[8] = 10;
    fpga.bytes[17] = 12;
    fpga.bytes[18] = 2;
    // All three replies arrive before the panel opens, so the text is complete from the start:
    // software 3 gives S3 and the 12 in byte 17 gives F12.
    sonar->onProcessSonarFpgaVersionMsg(fpga);
    open();
    EXPECT_EQ(w<QLineEdit>("lineEdit_FirmwareVersionSonar")->text(), "S3 F12[A]");
    EXPECT_EQ(w<QGroupBox>("groupBox_MechanicalSonar")->title(), "Duskfin Sonar V7");
    EXPECT_EQ(w<QSpinBox>("spinBox_DeviceNode")->value(), 2);
    panel.reset();

    sonar = std::make_shared<Sonar>(gui::DeviceCatalogue().findType(26));
    // Head type 77 has no name of its own, so the title falls back to plain Sonar. Its software
    // number is shown without an FPGA version, and a zero is printed as S0 rather than left out.
    sonar->onProcessDigSonarBBUserMsg(digitalBlock(77));
    sonar->onProcessSonarVersionMsg(version(0, 2));
    open();
    EXPECT_EQ(w<QLineEdit>("lineEdit_FirmwareVersionSonar")->text(), "S0") << "no FPGA version yet";
    EXPECT_EQ(w<QGroupBox>("groupBox_MechanicalSonar")->title(), "Sonar");
}

TEST_F(Status, AnFpgaIdentityAfterTheVersionReplyIsShownAtTheNextPropertyTheSonarAnnounces)
{
    sonar->onProcessDigSonarBBUserMsg(digitalBlock(39));
    sonar->onProcessSonarVersionMsg(version(3, 2));
    open();
    auto* firmware = w<QLineEdit>("lineEdit_FirmwareVersionSonar");
    auto* group = w<QGroupBox>("groupBox_MechanicalSonar");
    // Unlike head type 77, which shows its software number alone, type 39 leaves the text empty
    // until the FPGA version is known.
    EXPECT_EQ(firmware->text(), "") << "no FPGA version yet";
    mechsonar::FpgaVersionMsg fpga;
    fpga.bytes[8] = 10;
    fpga.bytes[17] = 12;
    fpga.bytes[18] = 2;
    sonar->onProcessSonarFpgaVersionMsg(fpga);
    EXPECT_EQ(firmware->text(), "") << "the FPGA reply alone does not name the head";
    // The sonar announces a property, as when a project brings its settings back.
    sonar->onSetProperty(gui::EPropertyType(Sonar::KeyDrawGrid), !sonar->drawGrid());
    // The grid setting was flipped from its current value, so it is a real change. It has nothing
    // to do with the identity, yet the refresh it causes brings in the firmware text and the
    // title.
    EXPECT_EQ(firmware->text(), "S3 F12[A]");
    EXPECT_EQ(group->title(), "Duskfin Sonar V7");
    EXPECT_EQ(w<QSpinBox>("spinBox_DeviceNode")->value(), 2);
}

TEST_F(Status, SwitchingTheSetupChannelReloadsTheHeadsBlockWithItsIdentity)
{
    sonar->onProcessDigSonarBBUserMsg(digitalBlock(39));
    sonar->onProcessSonarVersionMsg(version(3, 2));
    open();
    mechsonar::FpgaVersionMsg fpga;
    fpga.bytes[8] = 10;
    fpga.bytes[17] = 12;
    fpga.bytes[18] = 2;
    sonar->onProcessSonarFpgaVersionMsg(fpga);
    auto* firmware = w<QLineEdit>("lineEdit_FirmwareVersionSonar");
    // The empty text is asserted first; if it were already filled, the check after the click would
    // pass without any reload.
    ASSERT_EQ(firmware->text(), "");
    w<QRadioButton>("radioButton_ch2")->click();
    EXPECT_EQ(firmware->text(), "S3 F12[A]") << "the reload names the head";
    EXPECT_EQ(w<QGroupBox>("groupBox_MechanicalSonar")->title(), "Duskfin Sonar V7");
}

TEST_F(Status, ANodeChangeIsMarkedConfirmedAndSent)
{
    // Replaced before the panel opens, because the default type 26 hides the button that applies a
    // node change.
    sonar = std::make_shared<Sonar>(gui::DeviceCatalogue().findType(8));
    sonar->onProcessDigSonarBBUserMsg(digitalBlock(3));
    sonar->onProcessSonarVersionMsg(version(14, 3));
    online(true);
    open();
    auto* node = w<QSpinBox>("spinBox_DeviceNode");
    auto* apply = w<QPushButton>("pushButton_ApplyChanges_4");
    EXPECT_FALSE(apply->isHidden()) << "a Zephal";
    EXPECT_EQ(node->minimum(), 2);
    EXPECT_EQ(node->value(), 3);
    EXPECT_FALSE(apply->isEnabled());
    // The change is pending only while the spin box differs from the head's node 3: 6 enables and
    // frames the button, going back to 3 clears both.
    node->setValue(6);
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_EQ(apply->styleSheet(), "QPushButton{border:2px solid #00ff00;}");
    node->setValue(3);
    EXPECT_FALSE(apply->isEnabled()) << "the node the head has";
    EXPECT_TRUE(apply->styleSheet().isEmpty());
    node->setValue(6);
    std::vector<rdx::UInt16> sent;
    QObject::connect(sonar.get(), &Sonar::setNodeChange, [&sent](rdx::UInt16 n, QString) { sent.push_back(n); });
    // Declining still records the question but sends nothing, and the edited 6 stays in the box
    // ready for another try.
    answer = false;
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_EQ(confirmations.size(), 1);
    EXPECT_EQ(confirmations[0], "Make Changes?: This will program a new node number into the Sonar. Are you sure you "
                                "want to make this change to the " + sonar->displayName(true) + "?");
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(apply->isEnabled()) << "declined: still pending";
    // After acceptance 6 is sent once and the button goes off at once, without waiting for the
    // head to report its new node.
    answer = true;
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], 6);
    EXPECT_FALSE(apply->isEnabled());
}

TEST_F(Status, TheNameLabelsTheDeviceUnlessAnotherScanningSonarHasIt)
{
    // The two neighbours differ in kind: type 10 is a scanning sonar and blocks its name, type 34
    // is a GPS and does not. The name compared is the part of the label after the dash, Bow or
    // Stern.
    auto other = std::make_shared<gui::DeviceBase>(gui::DeviceCatalogue().findType(10));
    other->setLabel("Super Brightgill - Bow");
    auto gps = std::make_shared<gui::DeviceBase>(gui::DeviceCatalogue().findType(34));
    gps->setLabel("GPS - Stern");
    others = {other, gps};
    open();
    auto* name = w<QLineEdit>("lineEdit_Name");
    EXPECT_EQ(name->text(), sonar->labelSuffix(sonar->displayName(true)));
    const QString before = sonar->displayName(true);
    name->setText("Bow");
    // setText() does not emit editingFinished, so the end of the edit is signalled by hand. A
    // refused name empties the field and leaves both the label and the stored setting as they
    // were.
    emit name->editingFinished();
    EXPECT_TRUE(name->text().isEmpty()) << "another scanning sonar is called Bow";
    EXPECT_EQ(sonar->displayName(true), before);
    EXPECT_TRUE(sonar->settings().name.empty());
    name->setText("Stern");
    emit name->editingFinished();
    EXPECT_EQ(sonar->displayName(true), "Super Duskfin - Stern") << "a GPS may share it";
    EXPECT_EQ(sonar->settings().name, "Stern");
    // An empty name is accepted and takes the suffix off again, leaving the bare device name.
    name->setText("");
    emit name->editingFinished();
    EXPECT_EQ(sonar->displayName(true), "Super Duskfin");
    panel.reset();
    // This time the name reaches the model with no panel open, and the new panel has to pick it
    // up.
    sonar->onSetSonarName("Port");
    open();
    EXPECT_EQ(w<QLineEdit>("lineEdit_Name")->text(), "Port");
    EXPECT_EQ(sonar->displayName(true), "Super Duskfin - Port") << "a stored name labels the device";
}

TEST_F(Status, AFirmwareUpdateNeedsAFastEnoughLinkAndRunsTheDialogWiredToTheSonar)
{
    devicestest::ScopedRunMode engineering(app::RunMode::engineering, true);   // shows the button
    sonar->onProcessDigSonarBBUserMsg(digitalBlock(39, 1));   // RS485 at 19200
    online(true);
    open();
    auto* update = w<QPushButton>("pushButton_UpdateFirmware");
    ASSERT_FALSE(update->isHidden());
    bool dialogSeen = false;
    QSignalSpy reboot(sonar.get(), &Sonar::rebootSonar);
    // Must be called before the click. A modal dialog keeps the click from returning, so the zero
    // timer is queued beforehand and fires inside the dialog's own event loop. There it asks for a
    // reboot and then rejects the dialog, which lets the click return. With no modal dialog it
    // does nothing.
    const auto watchForDialog = [&] {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<gui::FirmwareUpdateDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialogSeen = true;
            emit dialog->requestReboot();
            dialog->reject();
        });
    };
    watchForDialog();
    QTest::mouseClick(update, Qt::LeftButton);
    // Runs the queued timer when no dialog opened. Without this the check that no dialog was seen
    // could pass too early, and the leftover timer could fire during the second half.
    QApplication::processEvents();
    EXPECT_FALSE(dialogSeen);
    ASSERT_EQ(informations.size(), 1);
    EXPECT_EQ(informations[0], "Programming Information: The device serial baud rate is too low. Set a baud rate of "
                               "38400 or above to update the firmware.");
    EXPECT_EQ(reboot.count(), 0);

    // The baud word is still 19200, below the 38400 limit; only the port mode changed. The limit
    // therefore applies to the serial link and not to ArcNet.
    sonar->onProcessDigSonarBBUserMsg(digitalBlock(39, 2));   // ArcNet
    watchForDialog();
    QTest::mouseClick(update, Qt::LeftButton);
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(informations.size(), 1);
    EXPECT_EQ(reboot.count(), 1) << "the dialog's reboot request reaches the sonar";
}

} // namespace devset

namespace devset {

TEST_F(Status, InEngineeringModeTheEngineeringPageIsKeptAndEachLowerPageIsShot)
{
    devicestest::ScopedRunMode engineering(app::RunMode::engineering, true);
    open();
    auto* tabs = w<QTabWidget>("tabWidget");
    // indexOf() gives -1 for a page that is not among the tabs, so these two checks tell a kept
    // page from a removed one. The removed page's widget can still be found by name.
    ASSERT_GE(tabs->indexOf(w<QWidget>("tabEngineering")), 0);
    EXPECT_LT(tabs->indexOf(w<QWidget>("tabAttitude")), 0) << "no attitude sensor reported";
    auto* attitude = w<QTableWidget>("tableWidget_CalibrationAtt");
    EXPECT_EQ(attitude->columnCount(), 4);
    // The fourth column has the plain number a table shows when no header text is set, so it is
    // read through the model rather than from a header item.
    EXPECT_EQ(attitude->model()->headerData(3, Qt::Horizontal).toString(), "4");
    EXPECT_EQ(attitude->item(1, 0)->text(), "Max");
    auto* adc = w<QTableWidget>("tableWidget_Calibration");
    EXPECT_EQ(adc->horizontalHeaderItem(0)->text(), "Adc Channel");
    auto* transparency = w<QDoubleSpinBox>("doubleSpinBox_Transparency");
    EXPECT_DOUBLE_EQ(transparency->singleStep(), 0.01);
    EXPECT_EQ(w<QGroupBox>("groupBox_DynamicRange")->title(), " Dynamic Range");
    EXPECT_EQ(w<QComboBox>("comboBox_DynamicRangeContrast")->itemText(2), "High");
    // The artefact folder is a string macro joined to the literal at compile time. mkpath() also
    // succeeds when the folder is already there.
    const QString folder = QStringLiteral(HALVORN_TEST_ARTEFACTS "/mechanical");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* page : {"tabDisplay", "tabDiagnostics", "tabEngineering", "tabGeneral"}) {
        tabs->setCurrentWidget(w<QWidget>(page));
        // Lets the newly chosen page be laid out and painted before it is grabbed.
        QApplication::processEvents();
        EXPECT_TRUE(panel->grab().save(folder + "/panel-engineering-" + page + ".png"));
    }
}

} // namespace devset
