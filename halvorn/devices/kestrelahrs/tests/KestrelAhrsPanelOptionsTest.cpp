// The unit's settings panel under Xvfb, on its own: the speed-of-sound
// choices against the environment's speed of sound (and the chart's scale
// that follows them), the trace colours chosen in the colour dialog, the
// unit texts of the fixed speeds and the offset, the programming status
// decoded by the node, the firmware dialog, the name check against the
// other devices of the program and the form's translation context.
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceStatus.h"
#include "framework/base/DeviceTypeIds.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "framework/controller/DeviceController.h"
#include "framework/firmware/FirmwareUpdateDialog.h"
#include "devices/kestrelahrs/model/DeviceKestrelAHRS.h"
#include "devices/kestrelahrs/node/DeviceKestrelAHRSNode.h"
#include "devices/kestrelahrs/panel/DeviceKestrelAHRSProps.h"
#include "devices/kestrelahrs/render/DeviceKestrelAHRSRenderer.h"
#include "mainwindow/startup/FrameworkFamilies.h"

#include "application/project/ProjectSettings.h"
#include "application/testsupport/TypeInto.h"
#include "application/units/AppUnits.h"
#include "console/ConsoleMessages.h"
#include "console/devices/generic/V4DataMessage.h"
#include "widgets/ColourButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include <cstring>

using namespace gui;

namespace {

// Makes an enabled unit without a node. Settings made in the panel are therefore checked on the
// model, and the one test that needs messages creates its own node.
std::shared_ptr<DeviceKestrelAHRS> makeUnit()
{
    auto unit = std::make_shared<DeviceKestrelAHRS>(DeviceCatalogue().findType(TypeKestrelAhrs));
    unit->getStatus().onSetEnabled(true);
    return unit;
}

// Looks the entry up by its stored mode number, so the order of the entries in the box does not
// matter. The change goes through the combo box and so takes the same path as a user's choice.
void selectMode(DeviceKestrelAHRSProps& panel, int mode)
{
    panel.comboBox_SosMode->setCurrentIndex(panel.comboBox_SosMode->findData(mode));
}

// Runs `action` while the next modal widget of class W that opens is handed to `answer`.
template <typename W>
bool whileAnswering(const std::function<void()>& action, const std::function<void(W&)>& answer)
{
    // A modal dialog runs its own event loop, so `action` does not return until the dialog is
    // closed. The timer keeps firing inside that loop and hands the dialog to `answer`, which must
    // close it. The result is false if no dialog of class W appeared.
    bool answered = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<W*>(QApplication::activeModalWidget());
        // The active modal widget may be absent, of another class or not yet on screen. The poll
        // then simply tries again at the next tick.
        if (!modal || !modal->isVisible() || answered)
            return;
        // Set before `answer` runs, because an answer that processes events would let the timer
        // fire again and be handed the same dialog twice.
        answered = true;
        answer(*modal);
    });
    poll.start(10);
    action();
    return answered;
}

// Holds one shown panel on one unit, with a project whose environment supplies the speed of sound.
// The run mode is declared first, so it is in force before the panel is built and outlives it.
class KestrelPanelOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 1490 differs from the 1473 m/s of the unit's own and fixed figures, so the box shows
        // which source it is reading.
        project.environment.onSetSosFixed(1490.0);
        unit = makeUnit();
        panel = std::make_unique<DeviceKestrelAHRSProps>(unit);
        panel->resize(520, 640);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    // The unit system belongs to one instance shared by the program. It is set back to metric even
    // after a failed test, so a later one does not start in feet.
    void TearDown() override { AppUnits::instance()->onSetUnitSystem(units::metric); }
    void showTab(const char* name)
    {
        // Widgets on a hidden tab page report that they are not visible, so tests bring the page
        // forward before they check visibility or click. The page is found by its object name, not
        // its position.
        panel->tabWidget->setCurrentWidget(panel->tabWidget->findChild<QWidget*>(QString::fromLatin1(name)));
    }

    devicestest::ScopedRunMode engineering{app::RunMode::engineering, true};
    app::ProjectSettings project;
    std::shared_ptr<DeviceKestrelAHRS> unit;
    std::unique_ptr<DeviceKestrelAHRSProps> panel;
};

// The rows are run on one panel and build on each other. Mode 3 comes last and stays selected, and
// the environment change after the loop depends on that.
TEST_F(KestrelPanelOptions, SpeedOfSoundFollowsItsModeAndTheEnvironmentAndTheChartScalesWithIt)
{
    showTab("tabAltimeter");
    opengl::DeviceKestrelAHRSRenderer chart(unit);
    int repaints = 0;
    QObject::connect(&chart, &opengl::GLRendererBase::update, [&] { ++repaints; });
    struct Case {
        int mode;
        bool editable;
        bool fixedChoices;   // the 1473 and 1500 m/s choices shown
        double shown;        // m/s in the box
        float ratio;         // applied to the traces
    };
    // The unit's own figure is 1473 m/s, the fixed figure 1473 m/s, the environment's 1490 m/s.
    const Case cases[] = {{0, true, false, 1473.0, 1.0f},
                          {1, false, true, 1473.0, 1.0f},
                          {3, false, false, 1490.0, 1490.0f / 1473.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        selectMode(*panel, c.mode);
        EXPECT_EQ(unit->sosMode(), c.mode);
        EXPECT_EQ(panel->doubleSpinBox_Sos->isEnabled(), c.editable);
        EXPECT_EQ(panel->doubleSpinBox_Sos->buttonSymbols() == QAbstractSpinBox::UpDownArrows, c.editable);
        EXPECT_EQ(panel->widget_firmware_options->isVisible(), c.fixedChoices);
        EXPECT_DOUBLE_EQ(panel->doubleSpinBox_Sos->value(), c.shown);
        EXPECT_FLOAT_EQ(chart.soundSpeedRatio(), c.ratio);
    }

    // In the environmental mode a new environment figure becomes the unit's fixed figure, shows in
    // the box and redraws the chart at its new scale.
    repaints = 0;
    // A single change must reach the model, the box and the chart, and cost exactly one repaint.
    project.environment.onSetSosFixed(1520.0);
    EXPECT_FLOAT_EQ(unit->sosFixed(), 1520.0f);
    EXPECT_DOUBLE_EQ(panel->doubleSpinBox_Sos->value(), 1520.0);
    EXPECT_FLOAT_EQ(chart.soundSpeedRatio(), 1520.0f / 1473.0f);
    EXPECT_EQ(repaints, 1);

    // In the fixed mode it is ignored, and the box edits the fixed figure.
    selectMode(*panel, 0);
    // Leaving the environmental mode keeps the last figure it wrote, so the fixed speed is now
    // 1520 and no longer the 1473 it began with.
    EXPECT_FLOAT_EQ(chart.soundSpeedRatio(), 1520.0f / 1473.0f) << "fixed figure 1520 against the unit's 1473";
    repaints = 0;
    project.environment.onSetSosFixed(1450.0);
    EXPECT_FLOAT_EQ(unit->sosFixed(), 1520.0f);
    EXPECT_DOUBLE_EQ(panel->doubleSpinBox_Sos->value(), 1520.0);
    EXPECT_EQ(repaints, 0);
    // The value goes from the box to the model here, the opposite direction to the checks above.
    panel->doubleSpinBox_Sos->setValue(1500.0);
    EXPECT_FLOAT_EQ(unit->sosFixed(), 1500.0f);

    // With the unit's own figure, the two fixed choices set it.
    selectMode(*panel, 1);
    ASSERT_TRUE(panel->radioButton_sos1500->isVisible());
    // In mode 1 the same box shows the unit's own figure. The fixed figure of 1500 is untouched by
    // these clicks, which is why the ratio on return to mode 0 is 1500 / 1473.
    panel->radioButton_sos1500->click();
    EXPECT_FLOAT_EQ(unit->sosSonar(), 1500.0f);
    EXPECT_DOUBLE_EQ(panel->doubleSpinBox_Sos->value(), 1500.0);
    panel->radioButton_sos1473->click();
    EXPECT_FLOAT_EQ(unit->sosSonar(), 1473.0f);
    EXPECT_DOUBLE_EQ(panel->doubleSpinBox_Sos->value(), 1473.0);
    selectMode(*panel, 0);
    EXPECT_FLOAT_EQ(chart.soundSpeedRatio(), 1500.0f / 1473.0f);
}

// The texts must change when the program's units do, without a new panel. One foot is 0.3048 m, so
// 1473 m/s becomes 4832.68 ft/s and 1500 m/s becomes 4921.26 ft/s. Metric comes last so that the
// limits checked after the loop are in metres.
TEST_F(KestrelPanelOptions, FixedSpeedsAndTheOffsetAreWrittenInTheProgramsUnits)
{
    showTab("tabAltimeter");
    struct Case {
        units::UnitSystem system;
        const char* slow;
        const char* fast;
        const char* offset;
        const char* suffix;
    } cases[] = {{units::imperial, "4832.68ft/s", "4921.26ft/s", "Altitude Vertical Offset (ft)", " ft"},
                 {units::metric, "1473m/s", "1500m/s", "Altitude Vertical Offset (m)", " m"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slow);
        AppUnits::instance()->onSetUnitSystem(c.system);
        EXPECT_EQ(panel->radioButton_sos1473->text(), c.slow);
        EXPECT_EQ(panel->radioButton_sos1500->text(), c.fast);
        EXPECT_EQ(panel->label_altOffset->text(), c.offset);
        EXPECT_EQ(panel->doubleSpinBox_altOffset->suffix(), c.suffix);
    }
    EXPECT_DOUBLE_EQ(panel->doubleSpinBox_altOffset->minimum(), -30.0);
    EXPECT_DOUBLE_EQ(panel->doubleSpinBox_altOffset->maximum(), 30.0);
}

TEST_F(KestrelPanelOptions, TheColourDialogsChoiceBecomesTheTracesColour)
{
    showTab("tabDisplay");
    EXPECT_EQ(panel->colourButton_200kHz->colour(), QColor(255, 51, 51));
    EXPECT_EQ(panel->colourButton_500kHz->colour(), QColor(255, 255, 0));
    std::vector<KESTRELAHRSGUIConfig> told;
    QObject::connect(unit.get(), &DeviceKestrelAHRS::sendConfigGUI,
                     [&](const KESTRELAHRSGUIConfig& g) { told.push_back(g); });
    struct Case {
        widgets::ColourButton* button;
        QColor chosen;
        QColor expected200;
        QColor expected500;
    };
    // The second row still expects blue for the 200 kHz trace. The choice of the first row has to
    // survive a change of the other colour, so the order of the rows matters.
    const Case cases[] = {{panel->colourButton_200kHz, QColor(0, 0, 255), QColor(0, 0, 255), QColor(255, 255, 0)},
                          {panel->colourButton_500kHz, QColor(0, 128, 0), QColor(0, 0, 255), QColor(0, 128, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.name().toStdString());
        // Cleared for each row so that the last entry is known to come from this choice and not
        // from the one before.
        told.clear();
        const bool answered = whileAnswering<QColorDialog>(
            [&] { QTest::mouseClick(c.button, Qt::LeftButton); },
            [&](QColorDialog& dialog) {
                // The colour is set and accepted as a user would do it. Accepting closes the
                // dialog, which lets the mouse click in the action return.
                dialog.setCurrentColor(c.chosen);
                dialog.accept();
            });
        ASSERT_TRUE(answered);
        EXPECT_EQ(c.button->colour(), c.chosen);
        EXPECT_EQ(unit->guiConfig().colour200kHz, c.expected200);
        EXPECT_EQ(unit->guiConfig().colour500kHz, c.expected500);
        ASSERT_FALSE(told.empty()) << "the views are told";
        EXPECT_EQ(told.back().colour200kHz, c.expected200);
        EXPECT_EQ(told.back().colour500kHz, c.expected500);
    }
}

// Sends raw status messages through a real node, so decoding, the model and the panel are tested
// as one chain.
TEST_F(KestrelPanelOptions, ProgrammingStatusFromTheNodeShowsInTheProgressRow)
{
    DeviceKestrelAHRSNode node(unit, 45);
    node.attach();
    showTab("tabConfiguration");
    EXPECT_FALSE(panel->progressBar_ProgramStatus->isVisible());
    EXPECT_FALSE(panel->label_ProgramStatus->isVisible());
    // The bar is hidden in states 3 and 2, yet its value is still checked: a failure keeps the 70
    // reached, while success puts it back to 0.
    struct Case {
        int state;
        unsigned percent;
        bool barShown;
        int barValue;
        bool labelShown;
        const char* label;
    } cases[] = {{1, 40, true, 40, true, "Programming..."}, {3, 70, false, 70, true, "Failed!"},
                 {4, 80, true, 80, true, "Rebooting..."},   {2, 100, false, 0, true, "Success"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        std::vector<std::uint8_t> status(56, 0);
        // This text only fills the record's text field. The label is expected to show a wording
        // chosen by the state, so "status" must not appear there.
        std::memcpy(&status[24], "status", 6);
        std::memcpy(&status[48], &c.percent, 4);
        std::memcpy(&status[52], &c.state, 4);
        console::V4DataMessage message;
        message.header.length = sizeof message;
        message.header.nodeId = 45;
        message.dataLength = static_cast<std::uint16_t>(status.size());
        message.data = status.data();
        node.onMessage(45, console::MsgFirmwareStatus, sizeof message, reinterpret_cast<const char*>(&message));
        // Waits on the bar's value because the panel may be updated later from the event loop.
        // Neighbouring rows have different values, so the wait cannot end on what the previous row
        // left behind.
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->progressBar_ProgramStatus->value() == c.barValue; }, 5000));
        EXPECT_EQ(panel->progressBar_ProgramStatus->isVisible(), c.barShown);
        EXPECT_EQ(panel->label_ProgramStatus->isVisible(), c.labelShown);
        EXPECT_EQ(panel->label_ProgramStatus->text(), c.label);
    }
}

TEST_F(KestrelPanelOptions, UpdateOpensTheFirmwareDialogOnTheUnitsFirmware)
{
    showTab("tabGeneral");
    ASSERT_TRUE(panel->pushButton_UpdateFirmware->isVisible()) << "always offered in engineering mode";
    // The dialog's reboot request reaches the unit as its own reboot.
    int reboots = 0;
    // Connected before the dialog opens, since the request is emitted while the click is still
    // being handled.
    QObject::connect(unit.get(), &DeviceKestrelAHRS::rebootKestrelAHRS, [&] { ++reboots; });
    const bool answered = whileAnswering<FirmwareUpdateDialog>(
        [&] { QTest::mouseClick(panel->pushButton_UpdateFirmware, Qt::LeftButton); },
        [&](FirmwareUpdateDialog& dialog) {
            // Stands in for the dialog's own reboot control. The reject that follows closes the
            // dialog without starting an update.
            emit dialog.requestReboot();
            dialog.reject();
        });
    ASSERT_TRUE(answered);
    EXPECT_EQ(reboots, 1);

    // The run mode is changed before the second panel is built on the same unit, and that panel is
    // expected to hide the button.
    devicestest::ScopedRunMode plain(app::RunMode::engineering, false);
    DeviceKestrelAHRSProps outside(unit);
    outside.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&outside));
    EXPECT_FALSE(outside.pushButton_UpdateFirmware->isVisible()) << "no update due outside engineering mode";
}

// A name is refused when another unit of the same kind already has it. A device of another type
// may share it, so Alpha is turned away and Beta is accepted.
TEST(KestrelPanelName, OnlyAnotherUnitOfThisKindBlocksAName)
{
    // The device list can create units only of registered families. The inner block destroys the
    // controller and its devices before the registry is emptied at the end.
    registerFrameworkFamilies();
    {
        DeviceController controller;
        const DeviceBasePtr other = controller.deviceList().addDevice(TypeKestrelAhrs, false);
        const DeviceBasePtr compass = controller.deviceList().addDevice(TypeCompass, false);
        ASSERT_TRUE(other && compass);
        other->setLabel(QStringLiteral("KA200/500 + AHRS - Alpha"));
        compass->setLabel(compass->displayName(false) + QStringLiteral(" - Beta"));
        auto own = std::dynamic_pointer_cast<DeviceKestrelAHRS>(controller.deviceList().addDevice(TypeKestrelAhrs, false));
        ASSERT_TRUE(own);
        DeviceKestrelAHRSProps panel(own);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        panel.tabWidget->setCurrentIndex(0);
        // Read before any typing, so the first row can check that a refused name leaves the label
        // as it was.
        const QString typeLabel = own->displayName(false);
        struct Case {
            const char* name;
            const char* field;   // afterwards
            QString label;       // afterwards
            const char* kept;    // the parameters' name afterwards
        } cases[] = {{"Alpha", "", typeLabel, ""},
                     {"Beta", "Beta", QStringLiteral("KA200/500 + AHRS - Beta"), "Beta"},
                     {"", "", QStringLiteral("KA200/500 + AHRS"), ""}};   // the type name again
        // The rows run in order on one panel. The empty name comes after Beta so that there is a
        // name to remove, and the label has to fall back to the type name.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            panel.lineEdit_Name->setFocus();
            panel.lineEdit_Name->selectAll();
            // Select all and Backspace clear the field by keyboard, as a user would. For the empty
            // row this is the whole input, and Return then commits it.
            QTest::keyClick(panel.lineEdit_Name, Qt::Key_Backspace);
            if (*c.name) {
                ASSERT_TRUE(apptest::typeInto(panel.lineEdit_Name, QString::fromLatin1(c.name)));
            }
            ASSERT_TRUE(apptest::pressKey(panel.lineEdit_Name, Qt::Key_Return));
            EXPECT_EQ(panel.lineEdit_Name->text(), c.field);
            EXPECT_EQ(own->displayName(false), c.label);
            EXPECT_EQ(own->params().nameText(), c.kept);
        }
    }
    clearDeviceFamilies();
}

} // namespace

namespace {

// Marks every text it is asked for in the panel's own translation context.
class MarkingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        // A null string tells Qt that there is no translation here, so texts of other contexts
        // keep their source wording. Only texts looked up under the panel's class name get the
        // angle brackets.
        return QByteArray(context) == "DeviceKestrelAHRSProps" ? QStringLiteral("<%1>").arg(source) : QString();
    }
    // No translation file is loaded, so the base class would report an empty translator and
    // installTranslator would return false.
    bool isEmpty() const override { return false; }
};

} // namespace

// Builds the panel while the marking translator is installed. A text looked up in another context,
// or not passed for translation at all, would show up without its brackets.
TEST(KestrelPanelTexts, TheFormIsTranslatedInThePanelsOwnContext)
{
    MarkingTranslator marking;
    ASSERT_TRUE(QCoreApplication::installTranslator(&marking));
    auto unit = makeUnit();
    DeviceKestrelAHRSProps panel(unit);
    // Copied while the translator is still installed, because the status text is looked up again
    // when the alive flag changes.
    const std::string offline = panel.lineEdit_Status->text().toStdString();
    unit->getStatus().onSetAlive(true);
    const std::string online = panel.lineEdit_Status->text().toStdString();
    QCoreApplication::removeTranslator(&marking);
    EXPECT_EQ(offline, "<Offline>");
    EXPECT_EQ(online, "<Online>") << "the status as the unit comes";
    const char* const tabs[] = {"<General>", "<Configuration>", "<Altimeter>", "<Display>", "<Diagnostics>",
                                "<Engineering>"};
    // Five pages are the minimum, since the engineering page may be absent. The loop checks the
    // pages that are there.
    ASSERT_GE(panel.tabWidget->count(), 5);
    for (int i = 0; i < panel.tabWidget->count(); ++i) {
        const QString page = panel.tabWidget->widget(i)->objectName();
        // The expected title is found through the page's object name, so a missing page does not
        // shift the others. An unknown page gives -1 and stops the test before the array is read.
        const int at = QStringList{"tabGeneral", "tabConfiguration", "tabAltimeter", "tabDisplay", "tabDiagnostics",
                                   "tabEngineering"}
                           .indexOf(page);
        ASSERT_GE(at, 0) << page.toStdString();
        EXPECT_EQ(panel.tabWidget->tabText(i).toStdString(), tabs[at]);
    }
    // These group boxes are reached by object name, so renaming one in the form means changing it
    // here too.
    const auto title = [&panel](const char* name) { return panel.findChild<QGroupBox*>(name)->title().toStdString(); };
    EXPECT_EQ(title("groupBox_KestrelAHRS"), "<KA200/500 Echosounder c/w AHRS>");
    EXPECT_EQ(title("groupBox_Configuration"), "<AHRS Configuration>");
    EXPECT_EQ(title("groupBox_AltitudeOutputs"), "<Altitude Outputs>");
    EXPECT_EQ(panel.toolButton_RebootDevice->text().toStdString(), "<Reboot to Operating Mode>");
    EXPECT_EQ(panel.findChild<QLabel*>("label_SOS")->text().toStdString(), "<Speed of Sound>");
}
