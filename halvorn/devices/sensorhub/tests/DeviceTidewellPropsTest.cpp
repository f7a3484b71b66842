// The hub's properties panel on a real display: the configuration edited
// through its widgets, Apply with and without the question, the status,
// firmware, progress, diagnostics and port fields.
#include "HubFixture.h"
#include "ScopedRunMode.h"

#include "framework/alerts/DeviceAlertsWidget.h"
#include "framework/firmware/FirmwareUpdateDialog.h"
#include "devices/sensorhub/panel/DeviceTidewellProps.h"

#include "application/project/ProjectSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBlock>
#include <QTest>
#include <QTimer>

#include <map>

using namespace gui;
using namespace gui::sensorhub;
using namespace hubtest;

namespace {

const char* const kHighlight = "QPushButton{border:2px solid #00ff00;}";

// Drives one panel over the fixture's device. The port lookup and the confirmation question are
// answered from members here, so a test sets `ports` and `answer` and then reads `questions`
// instead of facing a modal box.
class HubPanel : public HubFixture {
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        // Covers a usable number, one too high to be shown and zero; "Hub C" is left out so that
        // its lookup fails.
        ports = {{"Hub A", 3}, {"Hub B", 250}, {"Hub D", 0}};
    }
    // Every panel remembers its tab for the next one: leave the tab the program starts with.
    void TearDown() override
    {
        // The tab is reset while the form still exists; a test that never opened a panel, or has
        // closed it, has nothing to reset.
        if (panel)
            f().tabWidget->setCurrentIndex(0);
        panel.reset();
    }

    // The hub reports `config` before the panel opens.
    void hubReports(const TidewellUserCfg& config) { deliverReply(configReply(config)); }

    // Builds and shows a panel and waits up to a minute for its window, since focus and key events
    // need one that is really on screen. A failed assertion in here ends only this helper, not the
    // calling test.
    void open()
    {
        // The map is searched at each call, so an entry added after opening is found at the next
        // lookup. An unknown name returns false and leaves `n` untouched.
        panel = std::make_unique<DeviceTidewellProps>(device, nullptr, [this](const std::string& name, std::uint16_t& n) {
            const auto at = ports.find(name);
            if (at == ports.end())
                return false;
            n = at->second;
            return true;
        });
        panel->setConfirm([this](const QString& title, const QString& text) {
            questions.emplace_back(title, text);
            return answer;
        });
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get(), 60000));
    }
    const DeviceTidewellPropsForm& f() const { return panel->form(); }
    void showHubTab() { f().tabWidget->setCurrentWidget(f().tabHub); }
    // Picks an entry of a closed list from the keyboard, as a user would.
    void choose(QComboBox* combo, const QString& text)
    {
        // Key events go to the widget given here, and focus first puts it in the state it has when
        // a user types.
        combo->setFocus();
        const int target = combo->findText(text);
        ASSERT_GE(target, 0) << text.toStdString();
        // One key press moves the selection by one entry, so entries in between are selected on
        // the way and the panel reacts to each. Going from index 1 to 3 takes two Down presses.
        while (combo->currentIndex() != target) {
            const int before = combo->currentIndex();
            QTest::keyClick(combo, before < target ? Qt::Key_Down : Qt::Key_Up);
            // A key that moves nothing, as on a disabled list, would otherwise keep this loop
            // running for ever.
            ASSERT_NE(combo->currentIndex(), before);
        }
    }
    // The check box has no text to click on: the keyboard toggles it.
    void toggle(QCheckBox* box)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
    }
    // Both signs of a pending change must agree: the button can be pressed and it carries exactly
    // the green border style.
    bool highlighted() const
    {
        return f().pushButton_ApplyChanges->isEnabled() && f().pushButton_ApplyChanges->styleSheet() == kHighlight;
    }

    std::map<std::string, std::uint16_t> ports;
    std::unique_ptr<DeviceTidewellProps> panel;
    std::vector<std::pair<QString, QString>> questions;
    bool answer = true;
};

TEST_F(HubPanel, SettingsStayDisabledUntilTheHubsBlockIsShown)
{
    // The panel opens before any reply, so the first checks see it with no block from the hub.
    open();
    EXPECT_FALSE(f().groupBox_HubSettings->isEnabled());
    EXPECT_FALSE(f().comboBox_ArcNetBaud->isEnabled());
    // A page that has not been added has index -1, so this checks that the engineering tab is
    // absent, not merely hidden behind another.
    EXPECT_FALSE(f().tabWidget->indexOf(f().tabEngineering) >= 0);
    EXPECT_EQ(f().tabWidget->count(), 3);
    EXPECT_TRUE(f().progressBar_ProgramStatus->isHidden());
    EXPECT_TRUE(f().label_ProgramStatus->isHidden());

    TidewellUserCfg config;
    config.bytes[52] = 4;
    hubReports(config);
    EXPECT_TRUE(f().groupBox_HubSettings->isEnabled());
    EXPECT_TRUE(f().comboBox_ArcNetBaud->isEnabled());
    EXPECT_EQ(f().comboBox_ControlBrightness->currentText(), "4");
    // Filling the widgets from the block must not count as an edit, or Apply would light up as
    // soon as the hub reports.
    EXPECT_FALSE(f().pushButton_ApplyChanges->isEnabled());
}

TEST_F(HubPanel, ControlsShowTheBlockAndWriteTheirBytesBack)
{
    TidewellUserCfg config;
    // The low four bits, 1, select RS485; the high four, 3, are there to show that an edit
    // preserves them.
    config.bytes[47] = 0x31;
    config.bytes[53] = 0;
    // The LEDs start on, so that one toggle in the table below has to write 0.
    config.bytes[69] = 1;
    hubReports(config);
    open();
    showHubTab();

    // One user action with the single byte it should change: `offset` is the position in the
    // 70-byte block and `written` the whole new value of that byte.
    struct Edit {
        const char* name;
        std::function<void()> act;
        std::size_t offset;
        std::uint8_t written;
    };
    // Each edit starts from the hub's block: a reply that arrives replaces the panel's copy.
    const std::vector<Edit> edits = {
        {"port A RS232 keeps the high bits", [this] { choose(f().comboBox_PortMode[0], "RS232"); }, 47, 0x30},
        {"port B RS422", [this] { choose(f().comboBox_PortMode[1], "RS422"); }, 48, 0x02},
        {"port C ARCNET", [this] { choose(f().comboBox_PortMode[2], "ARCNET"); }, 49, 0x02},
        {"port D RS485", [this] { choose(f().comboBox_PortMode[3], "RS485"); }, 50, 0x01},
        {"brightness 7", [this] { choose(f().comboBox_ControlBrightness, "7"); }, 52, 7},
        {"panel LEDs off", [this] { toggle(f().checkBox_PanelLedsOn); }, 69, 0},
        {"aux baud 38400", [this] { choose(f().comboBox_AuxBaudRate, "38400"); }, 36, 5},
        {"ArcNet baud 78", [this] { choose(f().comboBox_ArcNetBaud, "78"); }, 14, 5},
        {"ArcNet normal analog", [this] { QTest::mouseClick(f().radioButton_NormalAnalog_2, Qt::LeftButton); }, 53, 1},
    };
    // Shown from the block first.
    EXPECT_EQ(f().comboBox_PortMode[0]->currentText(), "RS485");
    // A zero in byte 53 selects TTL, and any other value selects normal analog.
    EXPECT_TRUE(f().radioButton_TTL_2->isChecked());
    EXPECT_FALSE(f().radioButton_NormalAnalog_2->isChecked());
    // The default block's aux code 3 is shown as 9600, and its ArcNet code 4, checked next, as
    // 156.
    EXPECT_EQ(f().comboBox_AuxBaudRate->currentText(), "9600");
    EXPECT_EQ(f().comboBox_ArcNetBaud->currentText(), "156");
    EXPECT_TRUE(f().checkBox_PanelLedsOn->isChecked());
    EXPECT_TRUE(panel->configCopy() == device->userConfig());

    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        // Delivering the block again discards the previous edit, so every row starts from the same
        // bytes with Apply off.
        hubReports(config);
        ASSERT_TRUE(panel->configCopy() == config);
        ASSERT_FALSE(f().pushButton_ApplyChanges->isEnabled());
        edit.act();
        // Starting from the device's block and changing one byte makes the comparison cover all
        // 70: a stray write elsewhere fails too. For port A, 0x31 becomes 0x30. The baud codes fit
        // in their low byte, so the high byte stays 0.
        TidewellUserCfg expected = device->userConfig();
        expected.bytes[edit.offset] = edit.written;
        EXPECT_TRUE(panel->configCopy() == expected);
        EXPECT_TRUE(highlighted());
        EXPECT_TRUE(device->userConfig() == config);   // nothing sent before Apply
    }
}

TEST_F(HubPanel, ChoosingTheHubsValueAgainTurnsApplyOff)
{
    hubReports(TidewellUserCfg());
    open();
    showHubTab();
    EXPECT_EQ(f().comboBox_AuxBaudRate->currentText(), "9600");
    // The code goes from 3 to 5 here and back to 3 below.
    choose(f().comboBox_AuxBaudRate, "38400");
    EXPECT_EQ(panel->configCopy().auxBaudCode(), 5);
    EXPECT_TRUE(highlighted());
    choose(f().comboBox_AuxBaudRate, "9600");
    // Apply depends on whether the copy differs from the hub's block, not on whether something was
    // touched, so undoing an edit by hand turns it off again.
    EXPECT_TRUE(panel->configCopy() == device->userConfig());
    EXPECT_FALSE(f().pushButton_ApplyChanges->isEnabled());
    EXPECT_TRUE(f().pushButton_ApplyChanges->styleSheet().isEmpty());
}

TEST_F(HubPanel, ValuesTheListsDoNotOfferLeaveTheBlockAlone)
{
    TidewellUserCfg config;
    // Code 2 has no entry in the ArcNet list, just as the two bytes below have none in theirs.
    config.setArcNetBaudCode(2);
    config.bytes[48] = 0x07;   // no such port mode
    config.bytes[52] = 0;      // no such brightness
    hubReports(config);
    open();
    EXPECT_EQ(f().comboBox_ArcNetBaud->currentIndex(), 1);   // as the form had it
    // The port mode and brightness lists show no selection for an unknown value, while the ArcNet
    // list keeps the one it had.
    EXPECT_EQ(f().comboBox_PortMode[1]->currentIndex(), -1);
    EXPECT_EQ(f().comboBox_ControlBrightness->currentIndex(), -1);
    // The shown selection of ArcNet baud was not written back either.
    EXPECT_TRUE(panel->configCopy() == config);
    EXPECT_FALSE(f().pushButton_ApplyChanges->isEnabled());
}

TEST_F(HubPanel, ApplyAsksAndSendsOnlyOnYes)
{
    hubReports(TidewellUserCfg());
    node->setNodeID(kNode);
    // No must run first. It leaves the hub's LEDs off, so the Yes round can toggle them on from
    // the same start; after a Yes the same key press would turn them off.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        // The old panel goes before the records are cleared, so what is counted below belongs to
        // this round alone.
        panel.reset();
        questions.clear();
        requests.clear();
        answer = yes;
        open();
        showHubTab();
        toggle(f().checkBox_PanelLedsOn);
        ASSERT_TRUE(highlighted());
        QTest::mouseClick(f().pushButton_ApplyChanges, Qt::LeftButton);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].first, "Make Changes?");
        EXPECT_EQ(questions[0].second, "Are you sure you want to make these changes to Tidewell?");
        // Either answer ends the pending state: after No the button is off although the copy still
        // differs from the hub's block.
        EXPECT_FALSE(f().pushButton_ApplyChanges->isEnabled());
        EXPECT_TRUE(f().pushButton_ApplyChanges->styleSheet().isEmpty());
        // On Yes the device's own block changes at once, without waiting for the hub to report it
        // back.
        EXPECT_EQ(device->userConfig().panelLedsOn(), yes);
        EXPECT_TRUE(panel->configCopy().panelLedsOn());   // the user's value stays in the copy
        ASSERT_EQ(requests.size(), yes ? 1u : 0u);
        if (yes) {
            EXPECT_EQ(requests[0].request.code, SetUserConfig);
            // The request carries the configuration from its first byte, so the panel LED flag
            // sits at the same offset 69 as in the block.
            EXPECT_EQ(requests[0].request.data[69], 1);
        }
    }
}

TEST_F(HubPanel, ApplyWithoutTheQuestionWhenTheProjectTurnedItOff)
{
    app::ProjectSettings project;
    project.display.disableChangeConfirmations = true;
    hubReports(TidewellUserCfg());
    // If the panel did ask, this No would keep the brightness from reaching the device, and the
    // last check would fail as well.
    answer = false;
    open();
    showHubTab();
    choose(f().comboBox_ControlBrightness, "3");
    QTest::mouseClick(f().pushButton_ApplyChanges, Qt::LeftButton);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(device->userConfig().brightness(), 3);
}

TEST_F(HubPanel, PassiveHubsSettingsCannotBeEdited)
{
    // Replay mode is set before the block arrives, because an arriving block is what enables the
    // settings of a live hub.
    device->setReplayMode(true);
    hubReports(TidewellUserCfg());
    open();
    EXPECT_FALSE(f().groupBox_HubSettings->isEnabled());
    EXPECT_FALSE(f().comboBox_ArcNetBaud->isEnabled());
    // An alive status refreshes the panel too and must not enable the settings by that route.
    deliverAlive(0);
    EXPECT_FALSE(f().groupBox_HubSettings->isEnabled());
}

TEST_F(HubPanel, StatusNodeAndFirmwareFields)
{
    open();
    EXPECT_EQ(f().lineEdit_Status->text(), "Offline");
    EXPECT_TRUE(f().lineEdit_DeviceNode->text().isEmpty());
    EXPECT_TRUE(f().pushButton_UpdateFirmware->isHidden());

    // Version 0 is a real version: it is held back while no configuration is known and then
    // appears as "S0" rather than as an empty field.
    deliverReply(versionReply(0));
    EXPECT_TRUE(f().lineEdit_FirmwareVersionHub->text().isEmpty());   // no configuration yet
    deliverAlive(0x80);
    EXPECT_EQ(f().lineEdit_Status->text(), "Online");
    EXPECT_EQ(f().lineEdit_DeviceNode->text(), "252");
    EXPECT_FALSE(f().lineEdit_DeviceNode->isEnabled());
    hubReports(TidewellUserCfg());
    EXPECT_EQ(f().lineEdit_FirmwareVersionHub->text(), "S0");
    deliverReply(versionReply(3));
    // The FPGA version is 7 and the value 2 goes in the brackets, giving "F7[2]"; the checksum is
    // not shown.
    deliverReply(fpgaReply(2, 7, 0x1234));
    EXPECT_EQ(f().lineEdit_FirmwareVersionHub->text(), "S3 F7[2]");

    // This message takes the hub offline; the signal emitted next makes the panel read the changed
    // status.
    deliver(2, statusMessage(29, static_cast<std::uint16_t>(device->getDeviceID()), 0));
    emit device->tidewellStatusChanged();
    EXPECT_EQ(f().lineEdit_Status->text(), "Offline");
    EXPECT_TRUE(f().lineEdit_DeviceNode->text().isEmpty());
    EXPECT_TRUE(f().lineEdit_DeviceNode->isEnabled());
}

TEST_F(HubPanel, UpdateButtonShowsForAnUpdateOrInEngineeringMode)
{
    open();
    EXPECT_TRUE(f().pushButton_UpdateFirmware->isHidden());
    {
        // The inner block ends engineering mode before the update case, so the button's later
        // appearance can only come from the update flag.
        devicestest::ScopedRunMode engineering(app::RunMode::engineering, true);
        emit device->tidewellStatusChanged();
        EXPECT_FALSE(f().pushButton_UpdateFirmware->isHidden());
        // Engineering mode offers the button without claiming an update: the icon is reserved for
        // the flagged case below.
        EXPECT_TRUE(f().pushButton_UpdateFirmware->icon().isNull());
    }
    device->firmware().forceCheck = true;
    // The flag is a plain assignment that notifies nobody, so the signal is emitted to make the
    // panel look at it again.
    emit device->tidewellStatusChanged();
    EXPECT_FALSE(f().pushButton_UpdateFirmware->isHidden());
    EXPECT_FALSE(f().pushButton_UpdateFirmware->icon().isNull());
    EXPECT_FALSE(f().tabWidget->tabIcon(f().tabWidget->indexOf(f().tabGeneral)).isNull());
    device->firmware().forceCheck = false;
    emit device->tidewellStatusChanged();
    EXPECT_TRUE(f().pushButton_UpdateFirmware->isHidden());
    EXPECT_TRUE(f().pushButton_UpdateFirmware->icon().isNull());
    EXPECT_TRUE(f().tabWidget->tabIcon(f().tabWidget->indexOf(f().tabGeneral)).isNull());
}

TEST_F(HubPanel, UpdateRunsTheFirmwareDialogWiredToTheHub)
{
    devicestest::ScopedRunMode engineering(app::RunMode::engineering, true);   // shows the button
    open();
    QSignalSpy reboot(device.get(), &DeviceTidewell::rebootTidewell);
    QString message;
    bool seen = false;
    // Runs once the dialog's own event loop is up: reads it, asks for the reboot, closes it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<FirmwareUpdateDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Set only when the modal window really is the firmware dialog, so the checks after the
        // click cannot pass on an empty run.
        seen = true;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            message += label->text() + "\n";
        emit dialog->requestReboot();
        // The click that opened the dialog returns only after the dialog closes. The reboot
        // request has to come before this, while the dialog and its connections still exist.
        dialog->reject();
    });
    QTest::mouseClick(f().pushButton_UpdateFirmware, Qt::LeftButton);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(message.contains("Tidewell")) << message.toStdString();
    EXPECT_EQ(reboot.count(), 1);
    // The request went the whole way to the device, which marks itself busy for the reboot.
    EXPECT_TRUE(device->getStatus().isBusy());
}

TEST_F(HubPanel, ProgrammingProgress)
{
    open();
    struct Step {
        std::int32_t state;
        std::uint32_t percent;
        bool barShown;
        int barValue;
        bool labelShown;
        const char* label;
    };
    // The order matters. State 7 is unknown: the bar still moves to 45 but the label keeps the
    // text of the step before it. State 2 hides both and puts the bar back to 0, even though the
    // message says 100.
    const Step steps[] = {
        {5, 10, true, 10, true, "Erasing..."},   {1, 40, true, 40, true, "Programming..."},
        {7, 45, true, 45, true, "Programming..."}, {3, 50, true, 50, true, "Failed!"},
        {4, 100, true, 100, true, "Rebooting..."}, {2, 100, false, 0, false, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.state);
        const ProgrammingStatusRecord record = programmingRecord("", s.percent, s.state);
        // The record is delivered as raw memory with its exact size, as the length given with the
        // message is checked against the record's layout.
        const auto* b = reinterpret_cast<const std::uint8_t*>(&record);
        deliverBlock(17, 0x67, Bytes(b, b + sizeof(record)));
        EXPECT_EQ(!f().progressBar_ProgramStatus->isHidden(), s.barShown);
        EXPECT_EQ(f().progressBar_ProgramStatus->value(), s.barValue);
        EXPECT_EQ(!f().label_ProgramStatus->isHidden(), s.labelShown);
        if (s.label) {
            EXPECT_EQ(f().label_ProgramStatus->text(), s.label);
        }
    }
}

TEST_F(HubPanel, DiagnosticsLinesPauseClearAndKeepTheLastTwenty)
{
    open();
    f().tabWidget->setCurrentWidget(f().tabDiagnostics);
    QPlainTextEdit* raw = f().plainTextEdit_RawData;
    QTest::mouseClick(f().pauseDisplayCheckBox, Qt::LeftButton);
    // This line arrives while the display is paused and must not appear.
    deliverReply(versionReply(4));
    EXPECT_TRUE(raw->toPlainText().isEmpty());
    QTest::mouseClick(f().pauseDisplayCheckBox, Qt::LeftButton);
    deliverReply(versionReply(4));
    const QString text = raw->toPlainText();
    // The model's line starts at "<<". The panel puts text of its own and a space ahead of it, so
    // the result ends this way but does not begin with a space.
    EXPECT_TRUE(text.endsWith(" << Version Reply, Node = 252")) << text.toStdString();
    EXPECT_FALSE(text.startsWith(' '));

    for (int i = 0; i < 25; ++i)
        panel->onDisplayDiagnosticsString(QStringLiteral("line %1").arg(i));
    EXPECT_EQ(raw->blockCount(), 20);
    EXPECT_TRUE(raw->document()->firstBlock().text().endsWith(" line 5"));
    QTest::mouseClick(f().clearButton, Qt::LeftButton);
    EXPECT_TRUE(raw->toPlainText().isEmpty());
}

TEST_F(HubPanel, HubPortsShowTheControllersAssignment)
{
    open();
    EXPECT_EQ(f().lineEdit_PortComNum[0]->text(), "COM 3");
    // Number 250 is reported as an error, while a failed lookup and the number 0 both leave the
    // field empty.
    EXPECT_EQ(f().lineEdit_PortComNum[1]->text(), "Error");
    EXPECT_EQ(f().lineEdit_PortComNum[2]->text(), "");
    EXPECT_EQ(f().lineEdit_PortComNum[3]->text(), "");
    // Added before the update is announced, since the panel looks the names up again at that
    // moment. The list passed below has no influence on the text.
    ports["Hub C"] = 199;
    device->onPortsUpdated({"ignored"});
    EXPECT_EQ(f().lineEdit_PortComNum[2]->text(), "COM 199");
}

TEST_F(HubPanel, NextPanelOpensOnTheTabTheLastOneClosedOn)
{
    open();
    EXPECT_EQ(f().tabWidget->currentWidget(), f().tabGeneral);
    f().tabWidget->setCurrentWidget(f().tabDiagnostics);
    // The first panel is fully gone before the second is built, so the tab has to be remembered
    // outside the panel object.
    panel.reset();
    open();
    EXPECT_EQ(f().tabWidget->currentWidget(), f().tabDiagnostics);
}

TEST_F(HubPanel, AlertsOfTheDeviceAreShownOnTheDiagnosticsTab)
{
    open();
    // The alert is added with the panel already open, so the widget has to follow the device's
    // alerts and not just read them once.
    device->getStatus().alerts().onAddAlert(alert::FirmwareUpdate);
    EXPECT_FALSE(f().widget_DeviceAlerts->markIcon().isEmpty());
}

TEST_F(HubPanel, ScreenshotOfTheHubTab)
{
    TidewellUserCfg config;
    config.bytes[47] = 0x01;
    config.bytes[52] = 12;
    hubReports(config);
    deliverAlive(0);
    open();
    showHubTab();
    // Leaves an edit pending, so the picture also shows Apply in its highlighted state.
    choose(f().comboBox_AuxBaudRate, "57600");
    const QString folder = QStringLiteral(HALVORN_TEST_ARTEFACTS) + "/sensorhub";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/DeviceTidewellProps-hub.png";
    // A picture from an earlier run must not satisfy the checks below if saving fails to produce a
    // new one.
    QFile::remove(path);
    ASSERT_TRUE(panel->grab().save(path));
    const QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    // The grabbed image is measured in device pixels: a panel of 800 by 600 on a display with
    // ratio 2 gives 1600 by 1200.
    EXPECT_EQ(saved.size(), panel->size() * panel->devicePixelRatioF());
}

} // namespace
