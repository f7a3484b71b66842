// The altimeter's properties panel on its model: the pages each generation
// and mode shows, the Apply buttons that light while an edit is pending, the
// serial-line questions of Apply, the firmware guard and the programming
// feedback on every Apply row; the Engineering page's active channel, sent at
// once and once a choice, and its calibration data; the parent sonar of an
// altimeter on a sonar's port.
#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/altimeter/model/DeviceAuxAltimeter.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/altimeter/panel/DeviceAltimeterProps.h"
#include "devices/altimeter/views/DeviceAltimeterToolBar.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/controller/DeviceController.h"
#include "framework/base/tests/ScopedRunMode.h"

#include "application/units/DoubleSpinBoxUnits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QSignalSpy>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace gui;

namespace {

// The device is built from the catalogue entry for the type number, so the same helper serves both
// generations. Shared ownership lets the fixture, the panel and a device list hold one altimeter.
std::shared_ptr<DeviceAltimeter> makeAltimeter(int type)
{
    return std::make_shared<DeviceAltimeter>(DeviceCatalogue().findType(type));
}

// applyLit() compares this with the button's style sheet as a plain string, so even a changed
// space or colour case in the panel's sheet makes the comparison fail.
const QString kHighlight = QStringLiteral("QPushButton{border:2px solid #00ff00;}");

// One recorded message box. Both the confirmation questions and the warnings are stored in this
// form, in the order the panel raised them.
struct Asked {
    QString title;
    QString text;
};

// Marks every text asked for in one translation context, while it lives.
class MarkingTranslator : public QTranslator {
public:
    // Widgets take their texts when they are built or when a text is set, so the translator has to
    // be installed before the code under test runs.
    explicit MarkingTranslator(const char* context) : m_context(context) { QCoreApplication::installTranslator(this); }
    ~MarkingTranslator() override { QCoreApplication::removeTranslator(this); }
    // A text of the watched context comes back in angle brackets, "General" as "<General>". For
    // another context the null string tells Qt that nothing was found here, and the lookup goes on
    // until the source text itself is used.
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        return m_context == context ? QStringLiteral("<%1>").arg(source) : QString();
    }
    // A QTranslator with no file loaded counts as empty. Answering false makes Qt treat this one
    // as having texts, although they are made up on request.
    bool isEmpty() const override { return false; }

private:
    // Holds its own copy of the name, so comparing it with the context passed to translate()
    // compares the characters and not two pointers.
    const QByteArray m_context;
};

// Builds an altimeter and its panel, with the panel's questions, warnings and dialogs replaced by
// hooks that record the call and return at once, so that no test waits for a user.
class AltimeterPanel : public ::testing::Test {
protected:
    // May be called several times in one test, each time replacing altimeter and panel. The
    // recorded questions, warnings and dialog count are kept, so a test that counts them across
    // several openings has to clear them itself.
    void open(int type)
    {
        // The record is handed back to the altimeter as its own report before the panel exists, so
        // the panel is built with the unit's record already known and its controls usable.
        altimeter = makeAltimeter(type);
        // The second generation as it has reported its configuration.
        if (type == DeviceAltimeter::kMk2TypeId && reported)
            altimeter->onProcessAltimeterCfg(altimeter->configuration());
        panel = std::make_unique<DeviceAltimeterProps>(altimeter, nullptr);
        // The hook reads the answer when the question is asked, not when the panel is opened, so a
        // test can change its reply between two clicks.
        panel->setQuestion([this](const QString& title, const QString& text, bool) {
            asked.push_back({title, text});
            return answer;
        });
        panel->setWarning([this](const QString& title, const QString& text) { warned.push_back({title, text}); });
        // The dialog is counted but not run. Returning 0, the value of QDialog::Rejected, lets the
        // panel carry on as if the dialog had been closed.
        panel->setDialogRunner([this](QDialog&) {
            ++dialogs;
            return 0;
        });
    }
    const DeviceAltimeterPropsForm& f() const { return panel->form(); }
    // True when all four Apply buttons are enabled and highlighted. False means that at least one
    // is not, so a test that needs every button dark must look at each of them.
    bool applyLit() const
    {
        for (QPushButton* b : {f().pushButton_ApplyChanges, f().pushButton_ApplyChanges_2, f().pushButton_ApplyChanges_3,
                               f().pushButton_ApplyChanges_4})
            if (!b->isEnabled() || b->styleSheet() != kHighlight)
                return false;
        return true;
    }

    // Declared before the panel and therefore destroyed after it, so the model is still there
    // while the panel is being torn down.
    std::shared_ptr<DeviceAltimeter> altimeter;
    std::unique_ptr<DeviceAltimeterProps> panel;
    std::vector<Asked> asked;
    std::vector<Asked> warned;
    bool answer = true;
    int dialogs = 0;
    // Read by open(), so it has to be cleared before that call to get a second-generation unit
    // that has not yet told its record.
    bool reported = true;
};

TEST_F(AltimeterPanel, EachGenerationAndModeShowsItsPages)
{
    open(DeviceAltimeter::kTypeId);
    EXPECT_EQ(panel->pageTitles(), (QStringList{"General", "Configuration", "Display", "Diagnostics"}));
    open(DeviceAltimeter::kMk2TypeId);
    EXPECT_EQ(panel->pageTitles(),
              (QStringList{"General", "Configuration", "Setup", "IO", "Display", "Standalone", "Diagnostics"}));

    // Replayed, the altimeter can only be looked at.
    altimeter = makeAltimeter(DeviceAltimeter::kMk2TypeId);
    // Replay mode is set before the panel is built, because the pages are expected to follow from
    // the mode the panel finds at construction.
    altimeter->setReplayMode(true);
    DeviceAltimeterProps passive(altimeter, nullptr);
    EXPECT_EQ(passive.pageTitles(), (QStringList{"Display", "Diagnostics"}));

    // In engineering mode the second generation shows its Engineering page and both channels.
    {
        // The run mode holds for this block, and both panels are opened inside it. The open()
        // after the block then gives a panel built outside engineering mode.
        devicestest::ScopedRunMode engineering(app::RunMode::engineering, true);
        open(DeviceAltimeter::kMk2TypeId);
        EXPECT_EQ(panel->pageTitles(), (QStringList{"General", "Configuration", "Setup", "IO", "Display", "Standalone",
                                                    "Diagnostics", "Engineering"}));
        // isHidden() tells whether the widget itself was hidden. isVisible() would be false for
        // every control here, since the panel is not shown on a screen.
        EXPECT_FALSE(f().radioButton_ch2->isHidden()) << "both channels can be edited";
        // Engineering mode adds nothing to the first generation: it keeps the same four pages as
        // in the normal mode.
        open(DeviceAltimeter::kTypeId);
        EXPECT_EQ(panel->pageTitles(), (QStringList{"General", "Configuration", "Display", "Diagnostics"}));
    }

    // The Setup page's configuration-file buttons are never offered.
    open(DeviceAltimeter::kMk2TypeId);
    ASSERT_NE(f().toolButton_LoadConfig, nullptr);
    EXPECT_TRUE(f().toolButton_LoadConfig->isHidden());
    EXPECT_TRUE(f().toolButton_SaveConfig->isHidden());
    EXPECT_FALSE(f().toolButton_LoadConfig->isEnabled());
}

// An edit is pending as long as the panel's record differs from the model's, which is why
// returning a value by hand puts the buttons out again without an Apply.
TEST_F(AltimeterPanel, ApplyLightsWhileAnEditIsPendingAndSendsTheWholeRecord)
{
    open(DeviceAltimeter::kMk2TypeId);
    EXPECT_FALSE(f().pushButton_ApplyChanges->isEnabled());
    f().doubleSpinBox_EndRange->setValue(42.5);
    EXPECT_TRUE(applyLit());
    // The box shows the range in units a thousand times larger than the record's whole numbers, so
    // 42.5 in the box becomes 42500 in the record.
    EXPECT_EQ(panel->pendingConfig().mk2.endRange, 42500u);
    // 100.0 is the range the model starts with. Setting it again leaves no difference to apply, so
    // both the enabling and the highlight have to go.
    f().doubleSpinBox_EndRange->setValue(100.0);
    EXPECT_FALSE(f().pushButton_ApplyChanges_3->isEnabled()) << "back to the model's value";
    EXPECT_TRUE(f().pushButton_ApplyChanges_3->styleSheet().isEmpty());

    QSignalSpy configured(altimeter.get(), &DeviceAltimeter::configureAltimeter);
    f().doubleSpinBox_EndRange->setValue(42.5);
    // The edit was made on one page and the fourth page's button is pressed: the four buttons act
    // on the same pending record.
    f().pushButton_ApplyChanges_4->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "Make Changes?");
    EXPECT_EQ(asked[0].text, "Are you sure you want to make these changes to Altimeter MKII?\n");
    ASSERT_EQ(configured.count(), 1);
    // The signal's argument is read straight from the QVariant's storage. The cast is unchecked,
    // so the type named here must be the one the signal carries, and the reference is good while
    // the spy keeps that entry.
    const auto& sent = *static_cast<const Processor::AltimeterConfig*>(configured.last().at(0).constData());
    EXPECT_EQ(sent.mk2.endRange, 42500u);
    EXPECT_EQ(altimeter->configuration().mk2.endRange, 42500u);
    EXPECT_FALSE(f().pushButton_ApplyChanges->isEnabled());
}

// Each case runs twice on one panel: first declined, which must send nothing and restore the
// model's record, then accepted, which must send exactly one record.
TEST_F(AltimeterPanel, SerialLineChangesAskTheirQuestionAndADeclineKeepsTheModelsRecord)
{
    struct Case {
        const char* what;
        std::function<void(const DeviceAltimeterPropsForm&)> change;
        const char* question;
        // True for the one case in which accepting the change must also switch scan data off in
        // the record that is sent.
        bool scanDataCleared;
    } cases[] = {
        {"parity", [](const DeviceAltimeterPropsForm& f) { f.comboBox_UARTParity->setCurrentIndex(2); },
         "Note: Halvorn is fixed for No Parity and 1 Stop Bit. You will lose connection after making this "
         "change.\nAre you sure you want to make these changes to Altimeter MKII?",
         false},
        {"stop bits", [](const DeviceAltimeterPropsForm& f) { f.comboBox_UARTStopBits->setCurrentIndex(1); },
         "Note: Halvorn is fixed for No Parity and 1 Stop Bit. You will lose connection after making this "
         "change.\nAre you sure you want to make these changes to Altimeter MKII?",
         false},
        {"slower line with scan data",
         [](const DeviceAltimeterPropsForm& f) { f.comboBox_UARTBaud->setCurrentIndex(5); },
         "Note: A Baud Rate of 115,200 is required to operate Scan Data which is currently enabled. Proceeding "
         "will disable Scan Data.\nAre you sure you want to make these changes to Altimeter MKII?",
         true},
        {"physical mode", [](const DeviceAltimeterPropsForm& f) { f.comboBox_PhyMode->setCurrentIndex(1); },
         "Note: After making this change you will lose communications and need to re-configure Port.\nAre you "
         "sure you want to make these changes to Altimeter MKII?",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // open() keeps earlier questions, so without this the second case would count the first
        // one's question as well.
        asked.clear();
        open(DeviceAltimeter::kMk2TypeId);
        // Scan data is on in every case, so the baud-rate case has something to clear and the
        // other three can show that they leave it alone.
        Processor::AltimeterConfig withScans = altimeter->configuration();
        withScans.mk2.scanDataEnabled = true;
        altimeter->onProcessAltimeterCfg(withScans);   // as the unit reports it
        QSignalSpy configured(altimeter.get(), &DeviceAltimeter::configureAltimeter);
        c.change(f());
        answer = false;
        f().pushButton_ApplyChanges->click();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, QString::fromUtf8(c.question));
        EXPECT_EQ(configured.count(), 0) << "declined: nothing sent";
        // The comparison covers the whole record byte by byte, so a decline that restored the
        // edited field but disturbed another would be caught too.
        EXPECT_EQ(std::memcmp(&panel->pendingConfig(), &withScans, sizeof withScans), 0);

        // The same change works a second time because the decline put the controls back. A combo
        // box sends no change signal when it is set to the index it already has, and Apply would
        // then stay dark.
        c.change(f());
        answer = true;
        asked.clear();
        f().pushButton_ApplyChanges->click();
        ASSERT_EQ(configured.count(), 1);
        const auto& sent = *static_cast<const Processor::AltimeterConfig*>(configured.last().at(0).constData());
        // With the slower line the flag must arrive as false, and with parity, stop bits or
        // physical mode as the true that the unit reported.
        EXPECT_EQ(sent.mk2.scanDataEnabled, !c.scanDataCleared);
    }
}

// Each control of the unit's own record edits its field of the pending
// record and lights Apply; the first generation's go to the model at once.
TEST_F(AltimeterPanel, EachConfigurationControlEditsItsFieldAndLightsApply)
{
    devicestest::ScopedRunMode engineering(app::RunMode::engineering, true);
    struct Case {
        const char* what;
        std::function<void(const DeviceAltimeterPropsForm&)> change;
        // Tested on two records after the change: it must hold for the pending one and fail for
        // the model's. It therefore has to be false for the starting record, or the case proves
        // nothing.
        std::function<bool(const Processor::AltimeterConfig&)> edited;
    };
    // The check boxes are clicked, so each of those cases counts on its box starting unchecked.
    // The speed-of-sound case also shows rounding: 1510.257 is entered and 1510.26 is expected in
    // the record, two decimals.
    const Case cases[] = {
        {"optimise for range", [](const DeviceAltimeterPropsForm& f) { f.checkBox_OptimiseForRange->click(); },
         [](const Processor::AltimeterConfig& c) { return c.mk2.optimiseForRange; }},
        {"max no echo", [](const DeviceAltimeterPropsForm& f) { f.checkBox_MaxNoEcho->click(); },
         [](const Processor::AltimeterConfig& c) { return c.mk2.maxNoEcho; }},
        {"RS-485 termination", [](const DeviceAltimeterPropsForm& f) { f.checkBox_RS485TerminationEnable->click(); },
         [](const Processor::AltimeterConfig& c) { return c.mk2.rs485Termination; }},
        {"analogue output", [](const DeviceAltimeterPropsForm& f) { f.checkBox_AnalogOutputEnable->click(); },
         [](const Processor::AltimeterConfig& c) { return c.mk2.analogOutputEnabled; }},
        {"TTL trigger", [](const DeviceAltimeterPropsForm& f) { f.comboBox_TTLTriggerMode->setCurrentIndex(1); },
         [](const Processor::AltimeterConfig& c) { return c.mk2.ttlTriggerMode == 1; }},
        {"mode", [](const DeviceAltimeterPropsForm& f) { f.comboBox_Mode->setCurrentIndex(1); },
         [](const Processor::AltimeterConfig& c) { return c.mode == 1; }},
        {"second speed of sound", [](const DeviceAltimeterPropsForm& f) { f.doubleSpinBox_VOS_2->setValue(1510.257); },
         [](const Processor::AltimeterConfig& c) { return c.manualVos == 1510.26; }},
        {"DLE node 5", [](const DeviceAltimeterPropsForm& f) {
             // The output format is chosen before the node button, and both must end up in the
             // same pending record: button 5 under format 10 gives node 13.
             f.comboBox_OutputFormat->setCurrentIndex(10);
             f.radioButton_Dle[5]->click();
         },
         [](const Processor::AltimeterConfig& c) { return c.mk2.asciiNode == 13 && c.mk2.outputFormat == 10; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new altimeter and panel for each case keep the edit of one case from being pending in
        // the next.
        open(DeviceAltimeter::kMk2TypeId);
        ASSERT_FALSE(applyLit());
        c.change(f());
        EXPECT_TRUE(c.edited(panel->pendingConfig()));
        EXPECT_FALSE(c.edited(altimeter->configuration())) << "applied before Apply";
        EXPECT_TRUE(applyLit());
    }
    open(DeviceAltimeter::kMk2TypeId);
    // Format 9 brings up the LAN choices and hides the DLE ones, while the DLE case above uses
    // format 10. The two frames share the ASCII node group.
    f().comboBox_OutputFormat->setCurrentIndex(9);
    EXPECT_FALSE(f().groupBox_AsciiNodes->isHidden());
    EXPECT_FALSE(f().frame_LANInterrogate->isHidden());
    EXPECT_TRUE(f().frame_DLEInterrogate->isHidden());

    // The first generation: the model takes the speed-of-sound choice at once.
    open(DeviceAltimeter::kTypeId);
    // The click below inverts the box, so the test stops here if it does not start checked.
    ASSERT_TRUE(f().checkBox_UseDeviceVOS->isChecked());
    EXPECT_FALSE(f().doubleSpinBox_VOS->isEnabled());
    f().checkBox_UseDeviceVOS->click();
    // The box and the setting are opposites: unchecking the device's own speed of sound turns the
    // manual one on, and with it the box to enter it.
    EXPECT_TRUE(altimeter->settings().useManualVos);
    EXPECT_TRUE(f().doubleSpinBox_VOS->isEnabled());
    f().doubleSpinBox_VOS->setValue(1490.0);
    EXPECT_EQ(altimeter->settings().manualVos, 1490.0);
    EXPECT_EQ(f().doubleSpinBox_VOS_2->value(), 1490.0) << "both boxes show one value";
}

// A name another altimeter has is refused: the field empties and neither
// the label nor the unit's name changes; the name of a device of another
// family is taken.
TEST_F(AltimeterPanel, AnotherAltimetersNameIsRefusedAndAnotherFamilysIsTaken)
{
    DeviceController controller;
    auto other = makeAltimeter(DeviceAltimeter::kTypeId);
    other->setLabel(QStringLiteral("Altimeter - Keel"));
    // A device of a type other than the altimeters, labelled in the same "kind - name" form, so
    // that the family is what decides whether its name may be reused.
    auto gps = std::make_shared<DeviceBase>(DeviceCatalogue().findType(34));
    gps->setLabel(QStringLiteral("GPS - Mast"));
    open(DeviceAltimeter::kMk2TypeId);
    // All three devices must be in the list, since that is where the panel can find the names in
    // use. The conversions give the list's elements one common pointer type.
    for (const DeviceBasePtr& d : {DeviceBasePtr(other), DeviceBasePtr(gps), DeviceBasePtr(altimeter)})
        controller.deviceList().addDevice(d, false);
    const QString before = altimeter->displayName(false);
    f().lineEdit_Name->setText(QStringLiteral("Keel"));
    // setText() does not raise editingFinished, so the signal is emitted by hand to stand for the
    // user leaving the field.
    emit f().lineEdit_Name->editingFinished();
    EXPECT_TRUE(f().lineEdit_Name->text().isEmpty());
    EXPECT_EQ(altimeter->displayName(false), before);
    // The refused name must not reach the settings either. The clash is found although the other
    // altimeter is of the first generation and its label reads "Altimeter - Keel", not just
    // "Keel".
    EXPECT_NE(altimeter->settings().name, "Keel") << "the unit would be told the other's name";

    f().lineEdit_Name->setText(QStringLiteral("Mast"));
    emit f().lineEdit_Name->editingFinished();
    // The accepted name is stored alone in the settings, while the display name puts the
    // altimeter's type in front: "Altimeter MKII - Mast".
    EXPECT_EQ(altimeter->displayName(false), "Altimeter MKII - Mast");
    EXPECT_EQ(altimeter->settings().name, "Mast");
}

TEST_F(AltimeterPanel, FirmwareNeeds115200AndProgressShowsOnEveryApplyRow)
{
    open(DeviceAltimeter::kMk2TypeId);
    // The update button is expected to be enabled once the unit is alive. click() does nothing on
    // a disabled button, so the checks below would otherwise say nothing about the baud rate.
    altimeter->getStatus().onSetAlive(true);
    ASSERT_TRUE(f().pushButton_UpdateFirmware->isEnabled());
    // The slower rate is chosen but not applied, and the guard must still stop the update: a
    // warning is raised and no dialog opens.
    f().comboBox_UARTBaud->setCurrentIndex(5);   // 57600
    f().pushButton_UpdateFirmware->click();
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(warned[0].title, "Baud Rate too low for Firmware Programming!");
    EXPECT_EQ(warned[0].text, "A Baud Rate of 115,200 is required for firmware programming.\nSwitch to a higher "
                              "communications baud rate in the 'IO' tab page before re-attempting.\n");
    EXPECT_EQ(dialogs, 0);

    // Index 6 is the 115200 entry, which lets the update go on to its dialog.
    f().comboBox_UARTBaud->setCurrentIndex(6);
    QSignalSpy online(altimeter.get(), &DeviceAltimeter::setOnline);
    f().pushButton_UpdateFirmware->click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(altimeter->firmwareUpdating());
    // One signal stops the readings before the dialog and one restores the earlier state after it.
    // The unit was not online, so the restored state is false as well.
    ASSERT_EQ(online.count(), 2);
    EXPECT_FALSE(online.at(0).at(0).toBool());
    EXPECT_FALSE(online.at(1).at(0).toBool()) << "it was not transmitting before";

    altimeter::FirmwareUpgradeStatus status;
    status.state = 1;
    status.percent = 40;
    // The progress message is passed to the panel directly, so the rows can be checked without a
    // unit or a running update.
    panel->onProcessAltMk2ProgStatusMsg(&status);
    for (auto [bar, label] : {std::pair{f().progressBar_ProgramStatus, f().label_ProgramStatus},
                              std::pair{f().progressBar_ProgramStatus_3, f().label_ProgramStatus_3},
                              std::pair{f().progressBar_ProgramStatus_4, f().label_ProgramStatus_4},
                              std::pair{f().progressBar_ProgramStatus_5, f().label_ProgramStatus_5}}) {
        EXPECT_EQ(label->text(), "Programming...");
        EXPECT_EQ(bar->value(), 40);
    }
}

// Until the second-generation unit has told its own record, none of it can
// be edited on any page and no Apply is offered, even for a control changed
// from code; its report makes every page's record controls editable.
TEST_F(AltimeterPanel, NothingOfTheUnitsRecordIsOfferedBeforeItsReport)
{
    // Has to come before open(), which otherwise reports the configuration on the unit's behalf.
    reported = false;
    open(DeviceAltimeter::kMk2TypeId);
    const auto groups = [this] {
        return std::vector<QWidget*>{f().groupBox_Parameters, f().groupBox_Accelerometer, f().frame_IO,
                                     f().groupBox_MkIParameters, f().groupBox_TTLMode, f().groupBox_AnalogOutput,
                                     f().groupBox_StringOptions};
    };
    for (QWidget* w : groups())
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString() << " before the report";
    // A disabled control still sends its change signal when code changes it, so this reaches the
    // panel's edit handling even though a user could not get at the control.
    f().comboBox_TTLTriggerMode->setCurrentIndex(1);
    // Setting the opposite of the present state guarantees a real change, whatever the box starts
    // with.
    f().checkBox_AnalogOutputEnable->setChecked(!f().checkBox_AnalogOutputEnable->isChecked());
    // Each button is looked at by itself, because applyLit() would already be false with a single
    // dark button.
    for (QPushButton* b : {f().pushButton_ApplyChanges, f().pushButton_ApplyChanges_2, f().pushButton_ApplyChanges_3,
                           f().pushButton_ApplyChanges_4})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString() << " offered before the report";

    // The reported record equals the one the model already holds, so it is the arrival of a report
    // that opens the controls and not a difference in its values.
    altimeter->onProcessAltimeterCfg(altimeter->configuration());
    for (QWidget* w : groups())
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString() << " after the report";
    // The trigger was set to 1 before the report. The report replaces that early edit, so the box
    // goes back to 0 and nothing stays pending from it.
    EXPECT_EQ(f().comboBox_TTLTriggerMode->currentIndex(), 0) << "the unit's own trigger is shown";
    f().comboBox_TTLTriggerMode->setCurrentIndex(1);
    EXPECT_TRUE(applyLit());
}

// Another port may hold another unit: once the port changes, the record the
// last unit reported is neither offered nor sent, the strip's Online goes,
// and the next reading asks the unit on the new port for its own record.
TEST_F(AltimeterPanel, AnotherPortsUnitIsAskedForItsOwnRecordBeforeAnyIsOffered)
{
    open(DeviceAltimeter::kMk2TypeId);
    DeviceAltimeterToolBar strip(nullptr, [](int) {});
    strip.addDevice(altimeter);
    // The first port is set before the first report, so the later call is a change between two
    // ports with a reported record in between.
    altimeter->onSetConnectionPort("/dev/ttyFirst");
    Processor::AltimeterConfig first = altimeter->configuration();
    // The first unit has trigger 1 and the second will report 0, so the box shows which unit's
    // record it holds.
    first.mk2.ttlTriggerMode = 1;
    first.mk2.firmwareVersion[0] = 8;   // it offers the detection choice
    altimeter->onProcessAltimeterCfg(first);   // the unit on the first port
    ASSERT_TRUE(f().frame_IO->isEnabled());
    ASSERT_TRUE(strip.onlineButton()->isEnabled());
    ASSERT_TRUE(strip.detection()->isEnabled());
    altimeter->getStatus().onSetEnabled(true);

    // This spy hides the fixture's list of the same name: here it counts the requests for the
    // unit's configuration, not the questions put to the user.
    QSignalSpy asked(altimeter.get(), &DeviceAltimeter::queryUserCfg);
    QSignalSpy configured(altimeter.get(), &DeviceAltimeter::configureAltimeter);
    altimeter->onSetConnectionPort("/dev/ttySecond");
    EXPECT_FALSE(altimeter->configReceived());
    for (QWidget* w : std::initializer_list<QWidget*>{f().groupBox_Parameters, f().frame_IO, f().groupBox_TTLMode})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString() << " offers the first unit's record";
    EXPECT_FALSE(strip.onlineButton()->isEnabled());
    EXPECT_FALSE(strip.detection()->isEnabled()) << "the first unit's detection choice offered";
    // 0 differs from the first unit's 1, so this would count as an edit if the old record were
    // still in use, and the click would then send it.
    f().comboBox_TTLTriggerMode->setCurrentIndex(0);
    f().pushButton_ApplyChanges_4->click();
    EXPECT_EQ(configured.count(), 0) << "the first unit's record was sent to the second";

    // An empty reading is enough: its arrival shows that a unit is answering on the new port. The
    // count is checked as at least one, leaving room for a further request.
    altimeter->onProcessAltimeterRecordMk2(VQF::AltimeterDataRecordMk2{});
    EXPECT_GE(asked.count(), 1) << "the unit on the new port is asked";
    // The second record starts as a copy of the first and differs in the trigger. It keeps
    // firmware version 8, which is why the detection choice is expected back.
    Processor::AltimeterConfig second = altimeter->configuration();
    second.mk2.ttlTriggerMode = 0;
    altimeter->onProcessAltimeterCfg(second);
    EXPECT_TRUE(f().groupBox_TTLMode->isEnabled());
    EXPECT_EQ(f().comboBox_TTLTriggerMode->currentIndex(), 0) << "the second unit's own trigger";
    EXPECT_TRUE(strip.onlineButton()->isEnabled());
    EXPECT_TRUE(strip.detection()->isEnabled());
}

// What the panel and the readout strip write as they run is looked up in
// their forms' contexts, as the texts their forms are built with are.
TEST_F(AltimeterPanel, TheTextsSetAsThePanelRunsAreInTheFormsContext)
{
    {
        // The translator is in place before the panel is built, so it marks the texts of the form
        // as well as those set later.
        MarkingTranslator marking("DeviceAltimeterProps");
        open(DeviceAltimeter::kMk2TypeId);
        // Going alive and then offline makes the panel write its status while it runs, so
        // "<Offline>" tests a text set after construction.
        altimeter->getStatus().onSetAlive(true);
        altimeter->getStatus().onSetAlive(false);
    }
    const int general = f().tabWidget->indexOf(f().tabGeneral);
    ASSERT_GE(general, 0);
    // The translator is gone by now, but the widgets keep the strings they were given, so the
    // marks can still be read.
    EXPECT_EQ(f().tabWidget->tabText(general).toStdString(), "<General>") << "the form's own text";
    EXPECT_EQ(f().label_VOS->text().toStdString(), "<Device Speed Of Sound>");
    EXPECT_EQ(f().lineEdit_Status->text().toStdString(), "<Offline>");

    MarkingTranslator marking("DeviceAltimeterToolBar");
    DeviceAltimeterToolBar strip(nullptr, [](int) {});
    EXPECT_EQ(strip.onlineButton()->text().toStdString(), "<Online>");
}

// The channel buttons do not wait for Apply: a click sends the whole pending record, other edits
// included, and asks nothing. A report from the unit sets the same buttons and must not send.
TEST_F(AltimeterPanel, TheActiveChannelIsSentAtOnceOnceAChoiceWithTheCalibrationShown)
{
    reported = false;
    open(DeviceAltimeter::kMk2TypeId);
    EXPECT_FALSE(f().groupBox_AltimeterMk2Settings->isEnabled()) << "nothing reported yet";
    Processor::AltimeterConfig report = altimeter->configuration();
    report.mk2.activeChannel = 0;
    // The values differ between the channels and between value and quality, so a swapped row or
    // column in the table would show.
    report.mk2.calValue[0] = 1234;
    report.mk2.calValue[1] = 5678;
    report.mk2.calQuality[0] = 7;
    report.mk2.calQuality[1] = 9;
    report.mk2.isCalibrated = true;
    report.mk2.firmwareVersion[0] = 8;
    QSignalSpy configured(altimeter.get(), &DeviceAltimeter::configureAltimeter);
    altimeter->onProcessAltimeterCfg(report);
    // Counted after the report, so the checks below measure what the clicks add and do not depend
    // on anything sent before.
    const int before = configured.count();
    EXPECT_TRUE(f().groupBox_AltimeterMk2Settings->isEnabled());
    EXPECT_TRUE(f().groupBox_Calibration->isEnabled());
    EXPECT_TRUE(f().radioButton_ActiveCh0->isChecked());
    QTableWidget* table = f().tableWidget_Calibration;
    // Item (1, 2) is in the last row and column read here, and the test stops if it was not
    // filled, before the cells are dereferenced.
    ASSERT_NE(table->item(1, 2), nullptr);
    // The table numbers the channels from 1, while the record and the buttons count from 0: row 0
    // shows "1" for the channel that is activeChannel 0.
    EXPECT_EQ(table->item(0, 0)->text(), "1");
    EXPECT_EQ(table->item(1, 0)->text(), "2");
    EXPECT_EQ(table->item(0, 1)->text(), "1234");
    EXPECT_EQ(table->item(1, 1)->text(), "5678");
    EXPECT_EQ(table->item(1, 2)->text(), "9");
    EXPECT_TRUE(f().checkBox_isCalibrated->isChecked());
    // The calibration flag is shown as the unit reported it and cannot be edited.
    EXPECT_FALSE(f().checkBox_isCalibrated->isEnabled());

    // A pending edit goes with the choice: the buttons bypass Apply.
    f().doubleSpinBox_EndRange->setValue(42.5);
    // Choosing one radio button also switches the other off, so two toggles come from one click,
    // and the panel must turn them into one send.
    f().radioButton_ActiveCh1->click();
    ASSERT_EQ(configured.count(), before + 1) << "one send for the two buttons that toggled";
    // Returns a copy of the latest record sent, looked up on each call, so it follows the sends
    // made after it was defined.
    auto sent = [&] { return *static_cast<const Processor::AltimeterConfig*>(configured.last().at(0).constData()); };
    EXPECT_EQ(sent().mk2.activeChannel, 1u);
    EXPECT_EQ(sent().mk2.endRange, 42500u);
    EXPECT_TRUE(asked.empty()) << "without confirmation";
    f().radioButton_ActiveCh0->click();
    ASSERT_EQ(configured.count(), before + 2);
    EXPECT_EQ(sent().mk2.activeChannel, 0u);
    f().radioButton_ActiveCh0->click();
    EXPECT_EQ(configured.count(), before + 2) << "choosing the chosen channel again sends nothing";

    // The altimeter's own report fills the buttons without sending.
    report.mk2.activeChannel = 1;
    // The button changes from channel 0 to 1 here through the report. Sending on that change would
    // tell the unit what it has just told the panel.
    altimeter->onProcessAltimeterCfg(report);
    EXPECT_TRUE(f().radioButton_ActiveCh1->isChecked());
    EXPECT_EQ(configured.count(), before + 2);
}

} // namespace

namespace {

// Catalogue numbers of the two parent sonars. Each has to go with its class below: 41 with
// DeviceLumora and 8 with DeviceMechanicalSonar.
constexpr int kImagingSonarType = 41;
constexpr int kScanningSonarType = 8;

// Keeps an altimeter and its panel together, the panel declared last so that it is destroyed
// first. The readers look at the widgets on each call, so the same object can be asked again after
// the sonar is removed.
struct AuxPanel {
    std::shared_ptr<DeviceAuxAltimeter> altimeter;
    std::unique_ptr<DeviceAltimeterProps> panel;
    std::string id() const { return panel->form().label_SonarDeviceID->text().toStdString(); }
    std::string device() const { return panel->form().label_SonarDevice->text().toStdString(); }
    std::string baud() const { return panel->form().comboBox_ConnBaudRate->currentText().toStdString(); }
};

// The port is set before the panel is built, so the panel finds both the parent and the port at
// construction.
AuxPanel openOnPort(const std::shared_ptr<DeviceBase>& sonar, std::uint32_t port)
{
    AuxPanel a;
    a.altimeter = std::make_shared<DeviceAuxAltimeter>(DeviceCatalogue().findType(DeviceAuxAltimeter::kTypeId), sonar);
    a.altimeter->setPortIndex(port);
    a.panel = std::make_unique<DeviceAltimeterProps>(a.altimeter, nullptr);
    return a;
}

} // namespace

// An altimeter on a sonar's port shows the sonar's id and the line speed the
// sonar gives that port, and "N/A" once the sonar is removed or without a
// known port; the sonar's own port box is no choice of the altimeter's.
TEST(AltimeterAuxPanel, TheParentSonarAndItsPortSpeedAreShownUntilItIsRemoved)
{
    auto imaging = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(kImagingSonarType));
    imaging->setDeviceID(317);
    imaging->changeAuxPortBaudRate(1, 38400);
    AuxPanel a = openOnPort(imaging, 1);
    // The altimeter has a baud rate of its own. If that were 38400 too, the check of the box could
    // not tell which of the two is shown.
    ASSERT_NE(a.altimeter->settings().baudRate, 38400) << "the model's own copy would pass for the sonar's";
    EXPECT_EQ(a.id(), "317");
    EXPECT_EQ(a.device(), "Lumora Device");
    EXPECT_EQ(a.baud(), "38400");
    EXPECT_TRUE(a.panel->form().comboBox_ConnPort->isHidden());
    EXPECT_FALSE(a.panel->form().comboBox_ConnBaudRate->isEnabled());
    // The removal is announced while the test still holds the sonar, so "N/A" has to come from the
    // signal and not from the object's destruction.
    imaging->emitDeviceRemoved();
    EXPECT_EQ(a.id(), "N/A");

    auto scanning = std::make_shared<DeviceMechanicalSonar>(DeviceCatalogue().findType(kScanningSonarType));
    scanning->setDeviceID(42);
    AuxPanel s = openOnPort(scanning, 0);
    EXPECT_EQ(s.device(), "Sonar Node");
    EXPECT_EQ(s.id(), "42");
    // The expected speed is read from the sonar, since none was set for this port, so the check
    // holds for whatever rate the port starts with.
    EXPECT_EQ(s.baud(), std::to_string(scanning->auxPortBaudRate(0)));
    scanning->emitDeviceRemoved();
    EXPECT_EQ(s.id(), "N/A");

    // The largest 32-bit value serves as a port index that matches no port of the sonar.
    AuxPanel unknown = openOnPort(imaging, 0xFFFFFFFFu);
    EXPECT_EQ(unknown.id(), "N/A");
}
