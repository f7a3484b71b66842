/*
 * Drives a Lumora properties panel with simulated keys, clicks and widget selections, then checks
 * what arrives in the device model, and in places changes the model and checks the widgets. Tests
 * that need live input build a Panel, which pairs a fresh model with a shown window. Edits go from
 * a widget through the panel to the model, while model changes must come back into limits and
 * selections. The remaining tests cover saved projects, the remembered tab and creation through
 * the panel factory.
 */
#include "devices/lumora/panel/DeviceLumoraProps.h"
#include "devices/lumora/panel/LumoraPanelRegistration.h"

#include "framework/base/DeviceFactory.h"

#include "application/cmdline/RunModes.h"
#include "application/units/DoubleSpinBoxUnits.h"
#include "framework/base/DeviceCatalogue.h"
#include "devices/lumora/views/widgets/GainCurveWidget.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "application/testsupport/TypeInto.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QSlider>

#include <memory>

namespace gui {
namespace {

using ModeFlag = devicestest::ScopedRunMode;

std::shared_ptr<DeviceLumora> modelOfType(int type)
{
    auto model = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(type));
    model->setDeviceID(7);
    return model;
}

// Member order matters: the parameter is moved into model first, and panel is then built from that
// member. With the two declarations swapped, panel would be constructed from a pointer that is not
// yet initialised.
struct Panel {
    explicit Panel(std::shared_ptr<DeviceLumora> device) : model(std::move(device)), panel(model)
    {
        panel.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
        // Keyboard focus needs a visible widget, so the window is exposed and the sonar page
        // brought to the front before a test types. A test that edits a box on another page has to
        // switch pages itself.
        panel.form().tabWidget->setCurrentWidget(panel.form().tabSonar);
    }
    // Types into a spin box as an operator does and ends the edit with Enter.
    void type(QAbstractSpinBox* box, const QString& text)
    {
        EXPECT_TRUE(apptest::focusForKeys(box));
        // Selecting the whole text first makes the typed digits replace the old value rather than
        // join it.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(apptest::typeInto(box, text));
        QTest::keyClick(box, Qt::Key_Return);
    }
    void choose(QComboBox* combo, const QString& text)
    {
        const int index = combo->findText(text);
        // findText gives -1 for a missing entry. The assertion leaves only this helper, so the
        // calling test carries on with the combo unchanged.
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
    }

    std::shared_ptr<DeviceLumora> model;
    DeviceLumoraProps panel;
};

TEST(DeviceLumoraProps, FixedSpeedOfSoundSnapsToTheModelsStep)
{
    Panel p(modelOfType(11));   // 3.2 m/s steps
    const LumoraPanelForm& ui = p.panel.form();
    p.choose(ui.comboBox_SosMode, "Use Fixed Value");
    EXPECT_EQ(p.model->sosMode(), SosFixed);
    ASSERT_TRUE(ui.doubleSpinBox_Sos->isEnabled());
    EXPECT_EQ(ui.doubleSpinBox_Sos->buttonSymbols(), QAbstractSpinBox::UpDownArrows);
    // The steps next to 1500 are 1499.2 and 1502.4, and the entry lands on the nearer one, 0.8
    // below. As 1499.2 is 468.5 times 3.2, the steps are not counted from zero.
    p.type(ui.doubleSpinBox_Sos, "1500");
    EXPECT_FLOAT_EQ(p.model->fixedSos(), 1499.2f);
    // The tolerance is tighter than float precision: 1499.2f widened to double is off by about
    // 5e-5, so the box must hold the decimal value itself.
    EXPECT_NEAR(ui.doubleSpinBox_Sos->value(), 1499.2, 1e-9);
    p.choose(ui.comboBox_SosMode, "Use Sonar Sensor");
    EXPECT_FALSE(ui.doubleSpinBox_Sos->isEnabled());
    EXPECT_EQ(ui.doubleSpinBox_Sos->buttonSymbols(), QAbstractSpinBox::NoButtons);
}

TEST(DeviceLumoraProps, ApertureEditsAreClampedAndReachTheModel)
{
    Panel p(modelOfType(16));   // +60/-60, limits -55/+55, one edge at a time
    // The panel shows angles with the opposite sign. Start 20 and end -20 appear as -20 and +20,
    // and the limits below keep the edges 5 degrees apart: start may go up to 20 - 5 = 15, end
    // down to -20 + 5 = -15.
    p.model->changeApertureStart(20.0);
    p.model->changeApertureEnd(-20.0);
    const LumoraPanelForm& ui = p.panel.form();
    EXPECT_EQ(ui.doubleSpinBox_ApertureStart->minimum(), -60.0);
    EXPECT_EQ(ui.doubleSpinBox_ApertureStart->maximum(), 15.0);
    EXPECT_EQ(ui.doubleSpinBox_ApertureEnd->minimum(), -15.0);
    p.type(ui.doubleSpinBox_ApertureStart, "-30");
    EXPECT_EQ(p.model->startAngle(), 30.0);
    p.type(ui.doubleSpinBox_ApertureEnd, "18");
    EXPECT_EQ(p.model->endAngle(), -18.0);
    QTest::mouseClick(p.panel.findChild<QToolButton*>("toolButton_ApertureReset"), Qt::LeftButton);
    EXPECT_EQ(p.model->startAngle(), 60.0);
    EXPECT_EQ(p.model->endAngle(), -60.0);
}

TEST(DeviceLumoraProps, SymmetricApertureTakesTwiceTheEdge)
{
    Panel p(modelOfType(41));
    // Only one edge is typed, yet the other must follow: 30 degrees on either side gives the 60
    // checked here.
    p.type(p.panel.form().doubleSpinBox_ApertureStart, "-30");
    EXPECT_DOUBLE_EQ(p.model->startAngle() - p.model->endAngle(), 60.0);
}

TEST(DeviceLumoraProps, SonarTabChoicesReachTheModel)
{
    Panel p(modelOfType(65));
    const LumoraPanelForm& ui = p.panel.form();
    p.choose(ui.comboBox_Chirp, "Disabled");
    EXPECT_EQ(p.model->chirpMode(), 0);
    p.choose(ui.comboBox_Frequency, "High (1200kHz)");
    EXPECT_EQ(p.model->frequencyMode(), 2);
    EXPECT_FALSE(ui.doubleSpinBox_AutoRange->isEnabled());
    EXPECT_EQ(ui.doubleSpinBox_AutoRange->maximum(), 30.0);
    // The model's own change comes back into the combo.
    p.model->changeChirpMode(2);
    EXPECT_EQ(ui.comboBox_Chirp->currentData().toInt(), 2);

    // A fractional range shows where rounding happens: 10.4 x 3 = 31.2 is stored as 31, whereas
    // cutting the range to 10 first would give 30.
    p.model->changeRange(10.4);
    // A check box reacts only inside the hit area its style defines, which the default click at
    // the centre can miss. This click lands 8 pixels from the right edge, and the assertion after
    // it confirms the toggle.
    QTest::mouseClick(ui.checkBox_autoTxPulseLength, Qt::LeftButton,
                      {}, QPoint(ui.checkBox_autoTxPulseLength->width() - 8, ui.checkBox_autoTxPulseLength->height() / 2));
    ASSERT_FALSE(ui.checkBox_autoTxPulseLength->isChecked());
    p.choose(ui.comboBox_TxPulseLength, "Range (metres) x 3");
    EXPECT_EQ(p.model->lumoraConfig().manualTxLength, 31u);
    QTest::mouseClick(ui.checkBox_autoTxPulseLength, Qt::LeftButton,
                      {}, QPoint(ui.checkBox_autoTxPulseLength->width() - 8, ui.checkBox_autoTxPulseLength->height() / 2));
    // With the automatic pulse length on again, the manual length goes back to 0.
    EXPECT_EQ(p.model->lumoraConfig().manualTxLength, 0u);
}

// The pulse options chosen in the panel go into the project and a panel of
// the sonar loaded from it shows them again.
TEST(DeviceLumoraProps, ThePulseOptionsOfAProjectAreShownAgain)
{
    // Declared outside the block so that it outlives the first panel and model. The settings can
    // then reach the second pair only through this tree.
    boost::property_tree::ptree project;
    {
        Panel p(modelOfType(65));
        const LumoraPanelForm& ui = p.panel.form();
        QTest::mouseClick(ui.checkBox_autoTxPulseLength, Qt::LeftButton, {},
                          QPoint(ui.checkBox_autoTxPulseLength->width() - 8, ui.checkBox_autoTxPulseLength->height() / 2));
        ASSERT_FALSE(ui.checkBox_autoTxPulseLength->isChecked());
        p.choose(ui.comboBox_TxPulseLength, "Range (metres) x 3");
        p.model->saveSettings(project);
    }
    auto loaded = modelOfType(65);
    // Loading comes before the panel is built, so the widgets must pick up the options during
    // construction, not from a later change signal.
    loaded->loadSettings(project);
    Panel p(loaded);
    const LumoraPanelForm& ui = p.panel.form();
    EXPECT_FALSE(ui.checkBox_autoTxPulseLength->isChecked());
    EXPECT_TRUE(ui.comboBox_TxPulseLength->isEnabled());
    EXPECT_EQ(ui.comboBox_TxPulseLength->currentText(), "Range (metres) x 3");
}

TEST(DeviceLumoraProps, FrameRateAndPerformance)
{
    Panel p(modelOfType(41));
    const LumoraPanelForm& ui = p.panel.form();
    p.choose(ui.comboBox_MaxFrameRate, "15 fps");
    EXPECT_EQ(p.model->lumoraConfig().maxFrameRate, 15u);
    p.choose(ui.comboBox_MaxFrameRate, "MAX (Unrestricted)");
    // Zero stands for no frame rate limit.
    EXPECT_EQ(p.model->lumoraConfig().maxFrameRate, 0u);
    ui.horizontalSlider_Performance->setValue(2);
    EXPECT_EQ(p.model->lumoraConfig().performanceLevel, 2);
    EXPECT_FALSE(ui.checkBox_ImprovedRangeResolution->isEnabled());
    EXPECT_FALSE(ui.checkBox_ImprovedRangeResolution->isChecked());
    // Going from 2 to 3 checks the box again without the test touching it.
    ui.horizontalSlider_Performance->setValue(3);
    EXPECT_TRUE(ui.checkBox_ImprovedRangeResolution->isChecked());
}

TEST(DeviceLumoraProps, GainEditsReachTheModelInDeveloperMode)
{
    // Must precede the panel, so that developer mode is already set while the panel is built.
    ModeFlag developer(app::RunMode::developer, true);
    Panel p(modelOfType(64));
    EXPECT_EQ(p.panel.pageByName("Sonar"), p.panel.form().tabSonar);
    EXPECT_EQ(p.panel.pageByName("Ports"), p.panel.form().tabSerialPorts);
    // Page names are case-sensitive, and an unmatched name yields the tab widget itself.
    EXPECT_EQ(p.panel.pageByName("sonar"), p.panel.form().tabWidget);
    p.panel.form().tabWidget->setCurrentWidget(p.panel.form().tabDevelopment);
    auto* clamp = p.panel.findChild<QDoubleSpinBox*>("doubleSpinBox_GainClampHighCP");
    p.type(clamp, "500");
    EXPECT_EQ(p.model->gainConfig().sets[3].clamp, 500.0);
}

TEST(DeviceLumoraProps, OpensOnTheLastSelectedTab)
{
    auto model = modelOfType(41);
    {
        DeviceLumoraProps first(model);
        first.form().tabWidget->setCurrentIndex(2);
    }
    DeviceLumoraProps second(model);
    EXPECT_EQ(second.form().tabWidget->currentIndex(), 2);
    // Replaces index 2 as the last selected tab before the test ends.
    second.form().tabWidget->setCurrentIndex(0);
}

TEST(DeviceLumoraProps, TheDeviceManagersPanelFactoryMakesIt)
{
    // Registration has to come before createPropertiesPanel, which is expected to find the Lumora
    // panel through it.
    registerLumoraPanel();
    auto model = modelOfType(60);
    std::unique_ptr<QWidget> panel(createPropertiesPanel(model, nullptr));
    ASSERT_NE(dynamic_cast<DeviceLumoraProps*>(panel.get()), nullptr);
    // A device that is no imaging-sonar model gets no panel from it.
    auto other = std::make_shared<DeviceBase>(DeviceCatalogue().findType(60));
    // The type number is the same 60 as above, so the refusal depends on the object's class, not
    // on its catalogue type.
    EXPECT_EQ(createPropertiesPanel(other, nullptr), nullptr);
    clearDeviceFamilies();
}

} // namespace
} // namespace gui
