/*
 * Checks the panel's widgets on their own, without a sonar model behind them. Some tests look at
 * the form just as setupUi() leaves it: texts, limits, focus order and starting choices. The last
 * one goes through FormPanel, which builds the form, has the options worked out from a device type
 * and mode flags, and applies them to the widgets. That order is needed, because the options act
 * on widgets that setupUi() has to create first. The tests share no state, as they build their own
 * widgets.
 */
#include "devices/lumora/panel/LumoraPanelApply.h"
#include "devices/lumora/panel/LumoraPanelForm.h"

#include "application/units/DoubleSpinBoxUnits.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QButtonGroup>
#include <QAbstractButton>
#include <QLineEdit>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace gui {
namespace {

struct FormPanel {
    // The inputs are taken by value, so a caller can use the same set for several panels; a device
    // type already in them is replaced by the type argument. The window check is an EXPECT because
    // gtest's fatal assertions cannot be used in a constructor.
    explicit FormPanel(int type, lumora_panel::PanelModelInputs in = {})
    {
        form.setupUi(&widget);
        in.deviceType = type;
        applyPanelModelOptions(&widget, form, lumora_panel::panelModelOptions(in));
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
    // A widget with the right name but another class counts as missing too. The failure is
    // recorded under the name and the null is still returned, so callers that go on to use the
    // pointer rely on the widget being there.
    template <typename W = QWidget>
    W* find(const char* name) const
    {
        W* w = widget.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Reads the widget's own flag and not isVisible(), so the answer is the same whether or not
    // its tab is in front.
    bool hidden(const char* name) const { return find(name)->isHidden(); }
    // Pairs the text of an entry with its data, in list order, so one comparison covers wording,
    // value and order.
    std::vector<std::pair<QString, QVariant>> items(const char* name) const
    {
        std::vector<std::pair<QString, QVariant>> out;
        auto* combo = find<QComboBox>(name);
        for (int i = 0; i < combo->count(); ++i)
            out.emplace_back(combo->itemText(i), combo->itemData(i));
        return out;
    }
    // Names the pages by object name, not by title. A page taken out of the tab widget is missing
    // from the list, though the page itself may still exist.
    QStringList tabs() const
    {
        QStringList out;
        for (int i = 0; i < form.tabWidget->count(); ++i)
            out << form.tabWidget->widget(i)->objectName();
        return out;
    }

    QWidget widget;
    LumoraPanelForm form;
};

TEST(LumoraPanelForm, StartsAsBuilt)
{
    QWidget widget;
    LumoraPanelForm form;
    form.setupUi(&widget);
    EXPECT_EQ(widget.objectName(), "DeviceLumoraProps");
    EXPECT_EQ(widget.windowTitle(), "Form");
    const QStringList texts = {"General", "Position", "Sonar", "IO", "Display", "Diagnostics", "Engineering",
                               "Development", "Tracking"};
    // Fatal, because the loop below runs over the expected texts and reads the tab at the same
    // index.
    ASSERT_EQ(form.tabWidget->count(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(form.tabWidget->tabText(i), texts[i]);
    EXPECT_EQ(form.tabWidget->currentIndex(), 0);
    EXPECT_EQ(form.stackedWidget_Connection->currentWidget()->objectName(), "page_Ethernet");
    // An index of -1 means that nothing is selected. A list that already had a choice would give 0
    // or more.
    EXPECT_EQ(form.comboBox_ConnectionPort->currentIndex(), -1);
    EXPECT_EQ(form.comboBox_UseHeading->currentIndex(), -1);
    EXPECT_FALSE(form.doubleSpinBox_Sos->isEnabled());
    EXPECT_EQ(form.doubleSpinBox_Sos->value(), 1400.0);
    EXPECT_FALSE(form.toolButton_UnlockProgramming->isChecked());
    EXPECT_EQ(form.comboBox_MaxFrameRate->currentText(), "MAX (Unrestricted)");
    EXPECT_EQ(form.comboBox_UseModem->count(), 17);
    EXPECT_EQ(form.comboBox_UseModem->itemText(0), "R0");
    EXPECT_EQ(form.lineEdit_MGRSZone->text(), "30V");
    EXPECT_EQ(form.lineEdit_MGRSZone->maxLength(), 3);
    EXPECT_EQ(form.lineEdit_Lat->text(), "0");
    EXPECT_EQ(form.spinBox_DeviceID->minimum(), 1);
    EXPECT_EQ(form.spinBox_DeviceID->maximum(), 65535);
    EXPECT_EQ(form.spinBox_DeviceID->buttonSymbols(), QAbstractSpinBox::NoButtons);
    // The limit of the bare form. Applying a model's options can narrow it: the test at the end
    // finds -60 for type 41.
    EXPECT_EQ(form.doubleSpinBox_ApertureStart->minimum(), -65.0);
    EXPECT_EQ(form.doubleSpinBox_ApertureStart->decimals(), 0);
    // Without keyboard tracking the box reports a typed value when the entry is finished, not
    // digit by digit, so half-typed angles are not passed on.
    EXPECT_FALSE(form.doubleSpinBox_ApertureStart->keyboardTracking());
    EXPECT_EQ(form.label_GPSOffsets->text(), "GPS Offsets(m)");
    // Each check box with an information button shares its help.
    EXPECT_EQ(form.checkBox_ImprovedRangeResolution->toolTip(),
              widget.findChild<QToolButton*>("toolButton_ImprovedRangeResolutionTip")->toolTip());
    EXPECT_TRUE(widget.findChild<QToolButton*>("toolButton_TxOutOfWaterOverrideTip_2")
                    ->toolTip()
                    .contains("permanent damage"));
}

TEST(LumoraPanelForm, OtherTabsStartAsBuilt)
{
    QWidget widget;
    LumoraPanelForm form;
    form.setupUi(&widget);
    const auto find = [&](const char* name) {
        QWidget* w = widget.findChild<QWidget*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    };
    // IO
    EXPECT_EQ(form.comboBox_BaudRate->count(), 13);
    EXPECT_EQ(form.comboBox_BaudRate->currentText(), "300");
    EXPECT_EQ(form.comboBox_BaudRate->itemText(12), "230400");
    EXPECT_EQ(form.comboBox_ImgCompressType->currentText(), "Raw Data (Uncompressed)");
    EXPECT_EQ(form.buttonGroup->checkedButton(), nullptr);
    auto* route = static_cast<QAbstractButton*>(find("radioButton_RouteToPort"));
    auto* decode = static_cast<QAbstractButton*>(find("radioButton_DecodeToDevice"));
    // Checks that the two buttons exclude each other. Neither is checked at the start, so the
    // first is set by hand and must go out when the second is set.
    route->setChecked(true);
    decode->setChecked(true);
    EXPECT_FALSE(route->isChecked());
    auto* udpPort = widget.findChild<QPlainTextEdit*>("plainTextEdit_UDPPort");
    EXPECT_EQ(udpPort->toPlainText(), "52905");
    EXPECT_TRUE(udpPort->isReadOnly());
    // Display
    EXPECT_EQ(form.doubleSpinBox_ZScale->minimum(), 0.01);
    EXPECT_EQ(form.doubleSpinBox_ZScale->value(), 0.01);
    for (const char* name : {"groupBox_DynamicRange", "groupBox_DisplayFilters", "groupBox_RangeLineFilter"}) {
        auto* group = widget.findChild<QGroupBox*>(name);
        EXPECT_TRUE(group->isCheckable() && group->isChecked()) << name;
    }
    // Diagnostics
    for (const char* name : {"lineEdit_MACAddress", "lineEdit_LinkQuality", "lineEdit_PacketInfo",
                             "lineEdit_InternalTemp", "lineEdit_AmplifiersTemp", "lineEdit_BottomBoardTemp"}) {
        auto* field = widget.findChild<QLineEdit*>(name);
        ASSERT_NE(field, nullptr) << name;
        EXPECT_TRUE(field->text().isEmpty() && !field->isEnabled()) << name;
    }
    // Engineering and Development
    EXPECT_EQ(form.spinBox_InterPingPeriod->text(), "0ms (Free Running)");
    EXPECT_EQ(form.spinBox_InterPingPeriod->maximum(), 999);
    EXPECT_EQ(form.doubleSpinBox_UpdateRate->text(), "----");
    EXPECT_EQ(form.spinBox_StayAlive->value(), 2000);
    EXPECT_EQ(form.spinBox_StayAlive->singleStep(), 100);
    EXPECT_EQ(form.spinBox_SatFiltSensitivity->value(), 1);
    EXPECT_EQ(form.spinBox_SatFiltStrength->value(), 1);
    EXPECT_EQ(form.checkBox_autoTxPulseLength->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(form.comboBox_TxPulseLength->currentText(), "Range (metres) x 1");
    EXPECT_NE(form.widget_GainSettings, nullptr);
    // Tracking
    EXPECT_EQ(form.stackedWidget_TargetTracking->currentWidget()->objectName(), "korrantPage");
    EXPECT_TRUE(static_cast<QAbstractButton*>(find("radioButton_sonarImage"))->isChecked());
    EXPECT_TRUE(static_cast<QAbstractButton*>(find("radioButton_auto"))->isChecked());
    EXPECT_FALSE(static_cast<QAbstractButton*>(find("radioButton_LocalTime"))->isChecked());
    EXPECT_FALSE(static_cast<QAbstractButton*>(find("radioButton_UTC"))->isChecked());
    // The Korrant boxes hold the tracker's reset values in feet.
    EXPECT_GE(form.doubleSpinBox_maxRange->maximum(), 394.0);
    EXPECT_EQ(form.spinBox_frameTarget->maximum(), 99);
    EXPECT_EQ(form.doubleSpinBox_TidalFlowX->minimum(), -2.0);
}

TEST(LumoraPanelForm, KeyboardFocusOrder)
{
    QWidget widget;
    LumoraPanelForm form;
    form.setupUi(&widget);
    // Gives the next widget that the Tab key could stop at. Qt's chain also holds labels, frames
    // and the inner parts of compound widgets, such as a spin box's line edit with its qt_ name;
    // these are passed over.
    const auto next = [&](const char* name) {
        QWidget* w = widget.findChild<QWidget*>(name)->nextInFocusChain();
        while (w && (w->focusPolicy() == Qt::NoFocus || w->objectName().startsWith("qt_")))
            w = w->nextInFocusChain();
        return w ? w->objectName() : QString();
    };
    EXPECT_EQ(next("comboBox_SerialMode"), "lineEdit_LineType");
    EXPECT_EQ(next("checkBox_EnableTimestamps"), "checkBox_DrawLabels");
    EXPECT_EQ(next("comboBox_FilterMovement"), "lineEdit_MACAddress");
    EXPECT_EQ(next("pushButton_RebootSonar"), "pushButton_UpdateFirmware");
    EXPECT_EQ(next("spinBox_DeviceID"), "comboBox_ConnectionPort");
}

TEST(LumoraPanelForm, EastingStepsToItsLimits)
{
    QWidget widget;
    LumoraPanelForm form;
    form.setupUi(&widget);
    // A step longer than the way to the limit stops at the limit. From 500000 both ends are 333360
    // away, so the single step down must land on 166640 and not beyond it.
    form.doubleSpinBox_Easting->stepUp();
    EXPECT_EQ(form.doubleSpinBox_Easting->value(), 833360.0);
    form.doubleSpinBox_Easting->setValue(500000.0);
    form.doubleSpinBox_Easting->stepDown();
    EXPECT_EQ(form.doubleSpinBox_Easting->value(), 166640.0);
}

TEST(LumoraPanelForm, ModelPlanAppliedToTheWidgets)
{
    // Passes no mode flags, so this shows what the device type gives by itself.
    FormPanel r200(65);
    EXPECT_TRUE(r200.hidden("groupBox_MaxFrameRate"));
    EXPECT_TRUE(r200.hidden("widget_DataCompression"));
    EXPECT_TRUE(r200.hidden("groupBox_PerformanceOptions"));
    EXPECT_FALSE(r200.hidden("widget_Frequency"));
    EXPECT_TRUE(r200.hidden("widget_Aperture"));
    const auto rates = r200.items("comboBox_SerialBaudRate");
    ASSERT_EQ(rates.size(), 8u);
    // The data must match as well as the text. The list ends with the highest rate, but the one
    // selected is the second entry, index 1.
    EXPECT_EQ(rates.back(), (std::pair<QString, QVariant>("4000000 bps", 4000000u)));
    EXPECT_EQ(r200.find<QComboBox>("comboBox_SerialBaudRate")->currentIndex(), 1);
    EXPECT_EQ(r200.items("comboBox_SerialMode").size(), 3u);
    // Seven of the form's nine tabs: Engineering and Development are gone, as their modes were not
    // asked for. The remaining ones keep their order.
    EXPECT_EQ(r200.tabs(), QStringList({"tabGeneral", "tabPosition", "tabSonar", "tabSerialPorts", "tabDisplay",
                                        "tabDiagnostics", "tabTargetTracking"}));

    FormPanel r261(41);
    EXPECT_FALSE(r261.hidden("widget_Aperture"));
    EXPECT_EQ(r261.form.doubleSpinBox_ApertureStart->minimum(), -60.0);
    // Whole degrees: the 2.5 degree limits round away from the centre line.
    EXPECT_EQ(r261.form.doubleSpinBox_ApertureStart->maximum(), -3.0);
    // 2.5 becomes 3 here, as -2.5 became -3 above. Cutting off the fraction would give 2, an angle
    // inside the limit, which the box would then let a user choose.
    EXPECT_EQ(r261.form.doubleSpinBox_ApertureEnd->minimum(), 3.0);
    EXPECT_EQ(r261.form.doubleSpinBox_ApertureEnd->maximum(), 60.0);
    EXPECT_EQ(r261.items("comboBox_Frequency")[2], (std::pair<QString, QVariant>("High (1200kHz)", 2)));
    // The data are mode numbers and do not follow the order of the list: the first entry carries
    // 3, the second 0. Code that reads the choice has to use the data, not the index.
    EXPECT_EQ(r261.items("comboBox_SosMode"),
              (std::vector<std::pair<QString, QVariant>> {
                  {"Use Environmental Settings", 3}, {"Use Fixed Value", 0}, {"Use Sonar Sensor", 1}}));
    EXPECT_FALSE(r261.hidden("widget_IncreaseLFUpdateRate"));
    EXPECT_TRUE(r261.hidden("groupBox_OutOfWaterOptions"));

    // One set of inputs with four modes switched on, to reach the parts that stay away otherwise.
    // The out-of-water group, hidden for type 41 above, is expected to show here.
    lumora_panel::PanelModelInputs modes;
    modes.engineeringMode = true;
    modes.developerMode = true;
    modes.displayBroadcastMode = true;
    modes.outOfWaterMode = true;
    FormPanel all(60, modes);
    EXPECT_EQ(all.form.tabWidget->count(), 9);
    EXPECT_FALSE(all.hidden("comboBox_HostIPAddress"));
    EXPECT_FALSE(all.hidden("groupBox_IpProgramming"));
    EXPECT_TRUE(all.hidden("widget_SubnetIP"));
    EXPECT_FALSE(all.hidden("groupBox_OutOfWaterOptions"));

    // Auto carries an empty QVariant, not a number. Read with toInt() it would give 0, the same as
    // Interrogate, so the two can be told apart only by checking whether the data is valid.
    EXPECT_EQ(all.items("comboBox_PingMode"),
              (std::vector<std::pair<QString, QVariant>> {
                  {"Auto", QVariant()}, {"Interrogate", 0}, {"Fixed Interval", 1}, {"External TTL", 2}}));
    EXPECT_EQ(all.items("comboBox_Sector").size(), 4u);
    EXPECT_EQ(all.items("comboBox_Mode"), (std::vector<std::pair<QString, QVariant>> {{"RS232", 0}}));
    EXPECT_FALSE(all.hidden("widget_GainSettings"));
    EXPECT_TRUE(all.hidden("groupBox_Beamformer"));

    // Screenshots of the tabs of an R270 in every mode.
    QDir().mkpath(HALVORN_TEST_ARTEFACTS "/lumora");
    // The nine pages can be listed without a check because the tab count was found to be 9 above.
    // With a page taken out, setCurrentWidget() could not bring it to the front.
    for (QWidget* tab : {all.form.tabGeneral, all.form.tabPosition, all.form.tabSonar, all.form.tabSerialPorts,
                         all.form.tabDisplay, all.form.tabDiagnostics, all.form.tabEngineering,
                         all.form.tabDevelopment, all.form.tabTargetTracking}) {
        all.form.tabWidget->setCurrentWidget(tab);
        // Lets pending events run, so that the page just brought forward is laid out before its
        // picture is taken.
        QTest::qWait(0);
        // save() returns false when the file cannot be written, for instance because the folder is
        // missing, so the expectation also covers the mkpath() call before the loop.
        EXPECT_TRUE(all.widget.grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/lumora/panel-") +
                                           tab->objectName() + QStringLiteral(".png")));
    }
}

} // namespace
} // namespace gui
