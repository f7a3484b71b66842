// The General, Engineering, IO and Display handlers of the sonar settings
// panel: an operator's click or choice reaches the model with the expected
// value, and the controls that mirror each other follow.

#include "devices/lumora/panel/DeviceLumoraProps.h"

#include "application/cmdline/RunModes.h"
#include "framework/base/DeviceCatalogue.h"
#include "widgets/IpAddressWidget.h"
#include "devices/lumora/panel/tests/PanelDriver.h"
#include "application/testsupport/TypeInto.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace gui {
namespace {

using namespace paneltest;

// One click on a switch: what the model holds before and after.
struct SwitchCase {
    // Used both to look up the widget and as the generated test's name, so it must be unique in
    // the list and hold only letters, digits and underscores.
    const char* name;
    int type;
    // Reads the switch back from the model as a bool; settings kept as numbers are compared with 0
    // so they can be matched against isChecked().
    std::function<bool(const DeviceLumora&)> read;
};

// Empty fixture: GoogleTest needs a class to carry the parameter, and runs the body once for each
// entry in the list.
class PanelSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(PanelSwitch, AClickFlipsTheModelsSwitch)
{
    // Declared before the panel and so destroyed after it, which keeps the mode object alive for
    // the panel's whole life.
    ModeFlag engineering(app::RunMode::engineering, true);
    const SwitchCase& c = GetParam();
    Panel p(modelOfType(c.type));
    auto* box = p.find<QAbstractButton>(c.name);
    ASSERT_NE(box, nullptr);
    // Read instead of assumed, so a case works whether its switch starts on or off.
    const bool before = c.read(*p.model);
    ASSERT_EQ(box->isChecked(), before) << "the box shows the model's value";
    p.click(box);
    EXPECT_NE(c.read(*p.model), before);
    // The first check shows that the click reached the model, this one that box and model still
    // agree; the second click then proves the way back.
    EXPECT_EQ(c.read(*p.model), box->isChecked());
    p.click(box);
    EXPECT_EQ(c.read(*p.model), before);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, PanelSwitch,
    ::testing::Values(
        SwitchCase {"checkBox_GainAssist", 11, [](const DeviceLumora& m) { return m.gainAssist(); }},
        SwitchCase {"checkBox_NoiseReduction", 56,
                    [](const DeviceLumora& m) { return m.lumoraConfig().noiseReduction != 0; }},
        SwitchCase {"checkBox_H264Compression", 15, [](const DeviceLumora& m) { return m.lumoraConfig().h264 != 0; }},
        SwitchCase {"checkBox_IncreaseLFUpdateRate", 41,
                    [](const DeviceLumora& m) { return m.lumoraConfig().longRangeLfRate != 0; }},
        SwitchCase {"checkBox_triggerSimultaneously", 41, [](const DeviceLumora& m) { return m.simultaneousPing(); }},
        SwitchCase {"checkBox_SimulateADC", 16,
                    [](const DeviceLumora& m) { return m.lumoraConfig().simulateAdc != 0; }},
        SwitchCase {"checkBox_DisableAHRS", 16, [](const DeviceLumora& m) { return m.ahrsDisabled(); }},
        SwitchCase {"checkBox_DrawGrid", 64, [](const DeviceLumora& m) { return m.gridDrawn(); }},
        SwitchCase {"checkBox_DrawLabels", 64, [](const DeviceLumora& m) { return m.labelsDrawn(); }}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

// One choice in a combo: the value the model then holds.
struct ChoiceCase {
    // Serves as widget name and test name, with the same limits on uniqueness and characters as in
    // SwitchCase.
    const char* name;
    int type;
    // The entry's visible text, not its index, so a case does not depend on the order of the list.
    const char* entry;
    int expected;
    // Reduces the setting to an int so that levels, modes and names fit one table; the renderer
    // case gives 1 when the name matches and 0 otherwise.
    std::function<int(const DeviceLumora&)> read;
};

class PanelChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PanelChoice, TheChosenEntryReachesTheModel)
{
    ModeFlag engineering(app::RunMode::engineering, true);
    const ChoiceCase& c = GetParam();
    Panel p(modelOfType(c.type));
    auto* combo = p.find<QComboBox>(c.name);
    ASSERT_NE(combo, nullptr);
    // If the model already held the expected value, the test would pass even when the choice did
    // nothing. The RS232 case expects 0, for example, so its model has to start in another mode.
    ASSERT_NE(c.read(*p.model), c.expected) << "the case must change something";
    p.choose(combo, QString::fromLatin1(c.entry));
    EXPECT_EQ(c.read(*p.model), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, PanelChoice,
    ::testing::Values(
        ChoiceCase {"comboBox_VDSLNoise", 11, "High Noise", 2, [](const DeviceLumora& m) { return m.vdslNoiseLevel(); }},
        ChoiceCase {"comboBox_BeamformOptions", 15, "PL Beamformer", 1,
                    [](const DeviceLumora& m) { return int(m.lumoraConfig().r140BeamFormerMode); }},
        ChoiceCase {"comboBox_Renderer", 16, "Sonar Terrain", 1,
                    [](const DeviceLumora& m) { return m.renderer() == QLatin1String("Sonar Terrain") ? 1 : 0; }},
        ChoiceCase {"comboBox_SerialMode", 15, "RS232", 0,
                    [](const DeviceLumora& m) { return int(m.serialConfig().mode); }}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// The TTL box and the ping mode combo drive the same setting, so each step changes one and checks
// the other. The run modes seen here are 2 for External TTL, 1 for Fixed Interval and 0 for
// Interrogate; Auto is a flag of its own.
TEST(DeviceLumoraPropsHandlers, ExternalTriggerAndPingModeFollowEachOther)
{
    ModeFlag engineering(app::RunMode::engineering, true);
    Panel p(modelOfType(16));
    const LumoraPanelForm& ui = p.panel.form();
    p.click(ui.checkBox_externalTTL);
    EXPECT_EQ(p.model->pingRunMode(), 2);
    EXPECT_FALSE(p.model->autoPingRunMode());
    EXPECT_EQ(ui.comboBox_PingMode->currentText(), "External TTL");
    // isHidden() reports the widget's own hidden state, so the check holds even while its tab is
    // not the current one; isVisible() would also depend on the parents.
    EXPECT_TRUE(ui.spinBox_InterPingPeriod->isHidden());

    // Clearing the box selects Auto, and the combo has to show that without being touched.
    p.click(ui.checkBox_externalTTL);
    EXPECT_TRUE(p.model->autoPingRunMode());
    EXPECT_EQ(ui.comboBox_PingMode->currentText(), "Auto");

    // Now the change starts from the combo. The period box belongs to this mode alone among those
    // tried here: it is hidden for External TTL and again for Interrogate.
    p.choose(ui.comboBox_PingMode, "Fixed Interval");
    EXPECT_EQ(p.model->pingRunMode(), 1);
    EXPECT_FALSE(p.model->autoPingRunMode());
    EXPECT_FALSE(ui.checkBox_externalTTL->isChecked());
    EXPECT_FALSE(ui.spinBox_InterPingPeriod->isHidden());
    p.type(ui.spinBox_InterPingPeriod, "150");
    EXPECT_EQ(p.model->interPingPeriod(), 150u);

    p.choose(ui.comboBox_PingMode, "Interrogate");
    EXPECT_EQ(p.model->pingRunMode(), 0);
    EXPECT_TRUE(ui.spinBox_InterPingPeriod->isHidden());
    EXPECT_FALSE(p.panel.findChild<QWidget*>("widget_TriggerSimultaneously")->isHidden());
}

// Each override has a copy on a second tab, and the receive override governs the transmit one. The
// clicks switch between originals and copies so that mirroring is exercised in both directions.
TEST(DeviceLumoraPropsHandlers, OutOfWaterOverridesMirrorAcrossTabs)
{
    ModeFlag engineering(app::RunMode::engineering, true);
    Panel p(modelOfType(16));
    auto* rx = p.find<QCheckBox>("checkBox_OutOfWaterOverride");
    auto* rx2 = p.find<QCheckBox>("checkBox_OutOfWaterOverride_2");
    auto* tx = p.find<QCheckBox>("checkBox_TxOutOfWaterOverride");
    auto* tx2 = p.find<QCheckBox>("checkBox_TxOutOfWaterOverride_2");
    ASSERT_TRUE(rx && rx2 && tx && tx2);
    // The transmit boxes can be used only while the receive override is on, so the click below
    // depends on this starting state.
    ASSERT_TRUE(rx->isChecked());   // the model's default
    p.click(tx);
    EXPECT_NE(p.model->lumoraConfig().multiBeamOverride, 0);
    EXPECT_TRUE(tx2->isChecked());

    // Switching the receive override off takes the transmit override with it.
    p.click(rx2);
    // The copy was clicked, so the original box and the model both have to follow.
    EXPECT_EQ(p.model->lumoraConfig().outOfWaterOverride, 0);
    EXPECT_FALSE(rx->isChecked());
    // The model's value must go as well as the ticks, or the transmit override would stay in force
    // with its boxes disabled and no way to clear it there.
    EXPECT_EQ(p.model->lumoraConfig().multiBeamOverride, 0);
    EXPECT_FALSE(tx->isChecked());
    EXPECT_FALSE(tx2->isChecked());
    EXPECT_FALSE(tx->isEnabled());
    EXPECT_FALSE(tx2->isEnabled());

    // Back on: the transmit boxes may be used again but stay off.
    p.click(rx);
    EXPECT_NE(p.model->lumoraConfig().outOfWaterOverride, 0);
    EXPECT_TRUE(tx->isEnabled());
    EXPECT_FALSE(tx->isChecked());
    // The earlier transmit choice is not remembered: the operator has to switch it on again.
    EXPECT_EQ(p.model->lumoraConfig().multiBeamOverride, 0);
}

// One set of controls serves both ports, and the combo decides which record an edit goes to. The
// combo counts from 1 and the model from 0, so entry "2" is auxConfig(1).
TEST(DeviceLumoraPropsHandlers, AuxPortEditsGoToTheSelectedPortOnly)
{
    Panel p(modelOfType(16));   // two auxiliary ports
    const LumoraPanelForm& ui = p.panel.form();
    ASSERT_EQ(ui.comboBox_SonarPortNumber->count(), 2);
    p.choose(ui.comboBox_SonarPortNumber, "2");
    p.click(p.find<QCheckBox>("checkBox_SonarPortEnabled"));
    EXPECT_EQ(p.model->auxConfig(1).enabled, 1);
    EXPECT_EQ(p.model->auxConfig(0).enabled, 0);
    // The baud rate can be edited only on an enabled port; port 1, still disabled, shows the
    // opposite further down.
    EXPECT_TRUE(ui.comboBox_BaudRate->isEnabled());
    EXPECT_FALSE(ui.comboBox_Mode->isEnabled()) << "only the first port has a line mode";
    p.choose(ui.comboBox_BaudRate, "115200");
    EXPECT_EQ(p.model->auxConfig(1).baud, 115200u);
    p.click(p.find<QRadioButton>("radioButton_DecodeToDevice"));
    // Decoding to a device and routing to a port exclude each other, so this choice opens the
    // processor list and closes the route list.
    EXPECT_EQ(p.model->auxConfig(1).networked, 1);
    EXPECT_TRUE(p.find<QComboBox>("comboBox_Processor")->isEnabled());
    EXPECT_FALSE(p.find<QComboBox>("comboBox_RouteToPort")->isEnabled());
    p.choose(p.find<QComboBox>("comboBox_Processor"), "Altimeter");
    EXPECT_EQ(p.model->auxConfig(1).processorType, 3u);
    p.click(p.find<QCheckBox>("checkBox_EnableTimestamps"));
    EXPECT_EQ(p.model->auxConfig(1).byte, 1);
    EXPECT_EQ(p.model->auxConfig(0).baud, 9600u) << "the other port is untouched";
    EXPECT_EQ(p.model->auxConfig(0).processorType, 1u);

    // Back on port 1 the controls show port 1's values; showing stores nothing.
    p.choose(ui.comboBox_SonarPortNumber, "1");
    // Filling the controls for another port changes their values, and Qt widgets signal such
    // changes much as they do an operator's. If the handlers took them for edits, one port's
    // values could end up in the other's record.
    EXPECT_FALSE(p.find<QCheckBox>("checkBox_SonarPortEnabled")->isChecked());
    EXPECT_EQ(ui.comboBox_BaudRate->currentText(), "9600");
    EXPECT_FALSE(ui.comboBox_BaudRate->isEnabled());
    EXPECT_EQ(p.model->auxConfig(0).enabled, 0);
    // Coming back to port 2 shows that its values were reloaded from its own record, since the
    // controls held port 1's in between.
    p.choose(ui.comboBox_SonarPortNumber, "2");
    EXPECT_EQ(ui.comboBox_BaudRate->currentText(), "115200");
    EXPECT_EQ(p.find<QComboBox>("comboBox_Processor")->currentText(), "Altimeter");

    // What the operator sees after these edits, kept for a person to look at.
    QDir().mkpath(HALVORN_TEST_ARTEFACTS "/lumora");
    // grab() renders the panel into a pixmap. save() creates no folders and returns false when the
    // target is missing, so the mkpath() call has to come first.
    EXPECT_TRUE(p.panel.grab().save(HALVORN_TEST_ARTEFACTS "/lumora/panel-io-second-port.png"));
}

// No port is chosen here: the test relies on the panel opening on the first one, and so reads
// auxConfig(0).
TEST(DeviceLumoraPropsHandlers, FirstAuxPortLineModeAndRouteReachTheModel)
{
    // The port list goes to the model before the panel exists, so COM2 is there to be chosen as a
    // route from the start.
    auto model = modelOfType(16);
    model->onPortsUpdated({"<None>", "COM1", "COM2"});   // as the device controller hands them on
    Panel p(model);
    p.click(p.find<QCheckBox>("checkBox_SonarPortEnabled"));
    p.choose(p.panel.form().comboBox_Mode, "RS485");
    // The line mode of an auxiliary port is kept in `value`, where RS485 is 1.
    EXPECT_EQ(p.model->auxConfig(0).value, 1u);
    p.choose(p.find<QComboBox>("comboBox_RouteToPort"), "COM2");
    EXPECT_EQ(p.model->auxConfig(0).name(), "COM2");
}

// Choosing a level presets both numbers, which can then be typed separately. "High" puts 10 in
// both boxes; typing 4 changes only the sensitivity field, while 6 in the strength box overwrites
// the saturationLevel that the combo had set.
TEST(DeviceLumoraPropsHandlers, SaturationValuesFollowTheFilterLevelAndTypedValues)
{
    Panel p(modelOfType(16));
    const LumoraPanelForm& ui = p.panel.form();
    auto* filter = p.find<QGroupBox>("groupBox_RangeLineFilter");
    ASSERT_FALSE(filter->isChecked());
    ASSERT_FALSE(ui.comboBox_RangeLineFilterMode->isEnabled());
    // A checkable QGroupBox toggles only when its title or check mark is hit, so a click in the
    // middle of the box would do nothing.
    p.clickTitle(filter);
    ASSERT_TRUE(filter->isChecked());
    EXPECT_NE(p.model->lumoraConfig().saturationOn, 0);
    p.choose(ui.comboBox_RangeLineFilterMode, "High");
    EXPECT_EQ(p.model->lumoraConfig().saturationLevel, 10u);
    EXPECT_EQ(ui.spinBox_SatFiltSensitivity->value(), 10);
    EXPECT_EQ(ui.spinBox_SatFiltStrength->value(), 10);
    p.type(ui.spinBox_SatFiltSensitivity, "4");
    EXPECT_EQ(p.model->lumoraConfig().saturationSensitivity, 4u);
    p.type(ui.spinBox_SatFiltStrength, "6");
    EXPECT_EQ(p.model->lumoraConfig().saturationLevel, 6u);
}

// Here the change starts in the model and the panel has to follow. Property 18 switches the grid
// and 19 the labels.
TEST(DeviceLumoraPropsHandlers, ModelGridAndLabelChangesComeBackIntoTheDisplayTab)
{
    Panel p(modelOfType(64));
    auto* grid = p.find<QCheckBox>("checkBox_DrawGrid");
    auto* labels = p.find<QCheckBox>("checkBox_DrawLabels");
    // Both must start on, or switching them off in the model would prove nothing.
    ASSERT_TRUE(grid->isChecked() && labels->isChecked());
    p.model->onSetProperty(18, false);
    EXPECT_FALSE(grid->isChecked());
    p.model->onSetProperty(19, false);
    EXPECT_FALSE(labels->isChecked());
    p.model->onSetProperty(18, true);
    EXPECT_TRUE(grid->isChecked());
}

// The same entry gives different results by line mode: with RS232 a choice of 4000000 becomes
// 921600, with RS485 it is stored as chosen.
TEST(DeviceLumoraPropsHandlers, ARs232RateAboveTheLimitFallsBackToTheLimit)
{
    Panel p(modelOfType(65));
    const LumoraPanelForm& ui = p.panel.form();
    p.choose(ui.comboBox_SerialMode, "RS232");
    p.choose(ui.comboBox_SerialBaudRate, "4000000 bps");
    // Combo and model are both checked, so that the operator sees the rate really in use and not
    // the one refused. The comparison uses the entry's numeric data, not its text.
    EXPECT_EQ(ui.comboBox_SerialBaudRate->currentData().toUInt(), 921600u);
    EXPECT_EQ(p.model->serialConfig().baud, 921600u);
    p.choose(ui.comboBox_SerialMode, "RS485");
    // The rate is chosen anew after the mode change, because the fallback has already replaced the
    // earlier choice.
    p.choose(ui.comboBox_SerialBaudRate, "4000000 bps");
    EXPECT_EQ(p.model->serialConfig().baud, 4000000u);
}

TEST(DeviceLumoraPropsHandlers, ATakenDeviceIdIsRefused)
{
    // Held in a variable to the end of the test, because ID 21 has to stay taken while it is typed
    // below.
    auto other = modelOfType(16, 21);
    Panel p(modelOfType(16, 5));
    ASSERT_FALSE(p.model->isDeviceIDFree(21));
    QSpinBox* id = p.panel.form().spinBox_DeviceID;
    p.type(id, "21");
    EXPECT_EQ(p.model->getDeviceID(), 5u);
    // A refused ID must also leave the box, or the panel would show 21 while the model still has
    // 5.
    EXPECT_EQ(id->value(), 5);
    // A free ID right after the refusal shows that the editor still accepts input.
    p.type(id, "22");
    EXPECT_EQ(p.model->getDeviceID(), 22u);
    // An ID the model takes from elsewhere shows in the box.
    p.model->setDeviceID(23);
    EXPECT_EQ(id->value(), 23);
}

TEST(DeviceLumoraPropsHandlers, ASonarAddressEditedInTheGeneralTabReachesTheModel)
{
    auto model = modelOfType(16);
    // The sonar has to count as answering before its address editor opens for editing.
    reportLive(*model);
    Panel p(model);
    widgets::IpAddressWidget* editor = p.panel.form().widget_DeviceIP;
    // The editor must be on the current tab before the mouse clicks and typing below can reach it
    // as an operator's would.
    p.showTabOf(editor);
    ASSERT_TRUE(editor->isVisible());
    QTest::mouseClick(editor->findChild<QToolButton*>("toolButtonEdit"), Qt::LeftButton);
    const char* octets[] = {"10", "20", "30", "40"};
    for (int i = 0; i < 4; ++i)
        p.type(editor->findChild<QSpinBox*>(QStringLiteral("spinBoxIP%1").arg(i + 1)), octets[i]);
    QTest::mouseClick(editor->findChild<QToolButton*>("toolButtonOk"), Qt::LeftButton);
    EXPECT_EQ(p.model->sonarIpAddress(), 10u | 20u << 8 | 30u << 16 | 40u << 24);
    // The mask was never typed, yet it has to agree with what the subnet editor shows once the
    // address is accepted.
    EXPECT_EQ(p.model->sonarSubnetMask(), p.panel.form().widget_SubnetIP->address());
}

TEST(DeviceLumoraPropsHandlers, RebootReachesOnlyALiveSonar)
{
    ModeFlag developer(app::RunMode::developer, true);   // the button sits on the Development tab
    Panel p(modelOfType(16));
    // A spy records only what is emitted after its construction, so it is set up before the first
    // click.
    QSignalSpy reboots(p.model.get(), &DeviceLumora::rebootSonar);
    QPushButton* reboot = p.panel.form().pushButton_RebootSonar;
    p.showTabOf(reboot);
    ASSERT_TRUE(reboot->isVisible());
    QTest::mouseClick(reboot, Qt::LeftButton);
    EXPECT_EQ(reboots.count(), 0) << "a silent sonar is not asked";
    p.model->getStatus().onSetAlive(true);
    p.model->getStatus().stopAliveTimer();   // stays alive for the whole test
    QTest::mouseClick(reboot, Qt::LeftButton);
    // The count runs over the whole test: one in total means that the click on the silent sonar
    // added none.
    EXPECT_EQ(reboots.count(), 1);
}

TEST(DeviceLumoraPropsHandlers, AnEmptyNameLabelsTheSonarWithItsId)
{
    Panel p(modelOfType(16, 3));
    QLineEdit* name = p.panel.form().lineEdit_Name;
    // Taken before the edits, to prove later that only the suffix of the display name changes.
    const QString prefix = p.model->labelPrefix(p.model->displayName(false));
    p.showTabOf(name);
    name->setFocus();
    // Selects all, deletes and presses Return with real key events, because QLineEdit reports a
    // finished edit for keys and focus changes but not for setText().
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(name, Qt::Key_Delete);
    QTest::keyClick(name, Qt::Key_Return);
    // With nothing typed, the ID given to modelOfType(), 3, stands in for the name.
    EXPECT_EQ(p.model->labelSuffix(p.model->displayName(false)), "3");
    EXPECT_TRUE(p.model->displayName(false).startsWith(prefix));
    EXPECT_EQ(p.model->lumoraName(), "3") << "the sonar's name is kept too";
    EXPECT_TRUE(apptest::typeInto(name, "Bow"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(p.model->labelSuffix(p.model->displayName(false)), "Bow");
    EXPECT_EQ(p.model->lumoraName(), "Bow");
}

} // namespace
} // namespace gui

namespace gui {
namespace {

using namespace paneltest;

TEST(DeviceLumoraPropsHandlers, SuperResolutionErrorAndDiagnosticsAreWrittenIntoTheModelByDevelopers)
{
    ModeFlag developer(app::RunMode::developer, true);
    auto model = modelOfType(11);
    // Set before the panel is built, so the controls can show these values only by reading the
    // model. 2.5 is exact in binary, so the float compares equal to the box's double.
    model->setSuperResolutionError(2.5f);
    model->setSuperResolutionDiagnostics(true);
    Panel p(model);
    auto* error = p.find<QDoubleSpinBox>("doubleSpinBox_SuperResolutionError");
    auto* diagnostics = p.find<QCheckBox>("checkBox_SuperResolutionDiagnostics");
    ASSERT_NE(error, nullptr);
    ASSERT_NE(diagnostics, nullptr);
    // The panel opens on the model's values.
    EXPECT_DOUBLE_EQ(error->value(), 2.5);
    EXPECT_TRUE(diagnostics->isChecked());

    // Typed values, the last the box's top.
    struct Case {
        const char* typed;
        float limit;
    };
    for (const Case c : {Case{"0.3", 0.3f}, Case{"7.5", 7.5f}, Case{"15", 15.0f}}) {
        p.type(error, QString::fromLatin1(c.typed));
        // The typed double is narrowed to float on its way to the model, and 0.3 is exact in
        // neither type, hence the comparison with a float tolerance.
        EXPECT_FLOAT_EQ(p.model->registrationErrorLimit(), c.limit) << c.typed;
    }
    // The switch was on from the start, so the first click turns it off.
    p.click(diagnostics);
    EXPECT_FALSE(p.model->superResolutionDiagnostics());
    p.click(diagnostics);
    EXPECT_TRUE(p.model->superResolutionDiagnostics());
    p.screenshot(QStringLiteral("panel-super-resolution"));
}

TEST(DeviceLumoraPropsHandlers, SuperResolutionControlsAreHiddenFromOthers)
{
    // Set to false explicitly, so the result does not depend on the mode the test program was
    // started in.
    ModeFlag developer(app::RunMode::developer, false);
    Panel p(modelOfType(11));
    for (const char* name : {"doubleSpinBox_SuperResolutionError", "checkBox_SuperResolutionDiagnostics",
                             "label_SuperResolutionError", "label_SuperResolutionDiagnostics"}) {
        auto* widget = p.find<QWidget>(name);
        // The controls have to exist and be hidden; a missing widget would otherwise be
        // dereferenced below. The two labels are in the list so that no caption is left without
        // its control.
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_TRUE(widget->isHidden()) << name;
    }
}

} // namespace
} // namespace gui
