// The IO tab's handlers of the settings panel for the sonar's auxiliary
// serial ports, and the model's keyed notifications.

#include "devices/lumora/panel/DeviceLumoraProps.h"

#include "devices/lumora/panel/LumoraPanelRules.h"

#include "application/units/DoubleSpinBoxUnits.h"
#include "application/widgets/ComboFill.h"
#include "application/widgets/NoSignals.h"
#include "framework/controller/DeviceController.h"
#include "widgets/RemV4Widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

namespace gui {

namespace {

// Codes kept in the port record's value field. showAuxPort turns them into the Mode box's text and
// the Mode handler turns that text back, so a new mode has to be added in both places.
constexpr int kAuxModeRs232 = 0;
constexpr int kAuxModeRs485 = 1;
// Codes kept in the port record's processorType field, mapped to and from the Processor box's text
// by showAuxPort and the Processor handler.
constexpr int kProcessorCompass = 1;
constexpr int kProcessorAltimeter = 3;
// Keyed notifications: the pipe-detection graphic is shown; the model became passive.
constexpr int kPipeDetectionShown = 67;
constexpr int kPassive = 101;

} // namespace

// --- auxiliary ports ---

int DeviceLumoraProps::selectedAuxPort() const
{
    return m_ui->comboBox_SonarPortNumber->currentIndex();
}

// Fills the controls from the model's record of one port. The values go in with signals
// suppressed; otherwise the change handlers below would send them back to the model as if the user
// had edited them.
void DeviceLumoraProps::showAuxPort(int index)
{
    // An empty combo box reports index -1, so this also covers a selector that has no items yet.
    if (index != 0 && index != 1)
        return;
    LumoraPanelForm& ui = *m_ui;
    // The selector has to stand on this port before the helpers below run: updateAuxPortControls
    // and refreshRouteToPort take no index and ask selectedAuxPort().
    if (ui.comboBox_SonarPortNumber->count() > index)
        app::setCurrentIndexNoSignals(ui.comboBox_SonarPortNumber, index);
    const console::LumoraAuxConfig& port = m_device->auxConfig(index);
    if (auto* enabled = control<QCheckBox>("checkBox_SonarPortEnabled"))
        app::setCheckedNoSignals(enabled, port.enabled != 0);
    if (auto* route = control<QComboBox>("comboBox_RouteToPort"))
        app::setComboTextNoSignals(route, QString::fromStdString(port.name()));
    if (auto* timestamps = control<QCheckBox>("checkBox_EnableTimestamps"))
        app::setCheckedNoSignals(timestamps, port.byte != 0);
    // The switch is made by checking the button that applies, because Qt refuses to uncheck the
    // checked button of an exclusive group.
    if (port.networked != 0) {
        if (auto* decode = control<QRadioButton>("radioButton_DecodeToDevice"))
            app::setCheckedNoSignals(decode, true);
    } else if (auto* route = control<QRadioButton>("radioButton_RouteToPort")) {
        app::setCheckedNoSignals(route, true);
    }
    // Any other code matches neither branch and leaves the Mode box with the text it had.
    if (port.value == kAuxModeRs232)
        app::setComboTextNoSignals(ui.comboBox_Mode, QStringLiteral("RS232"));
    else if (port.value == kAuxModeRs485)
        app::setComboTextNoSignals(ui.comboBox_Mode, QStringLiteral("RS485"));
    app::setComboTextNoSignals(ui.comboBox_BaudRate, QString::number(port.baud));
    updateAuxPortControls();
    // As with the mode, a processor code other than the two known ones leaves the box as it is.
    if (auto* processor = control<QComboBox>("comboBox_Processor")) {
        if (port.processorType == kProcessorCompass)
            app::setComboTextNoSignals(processor, QStringLiteral("Compass"));
        else if (port.processorType == kProcessorAltimeter)
            app::setComboTextNoSignals(processor, QStringLiteral("Altimeter"));
    }
    // Comes after the port's other values because it refills the Route box with the current list
    // of serial ports and passes the port's stored name as the entry to select.
    refreshRouteToPort(m_device->serialPorts());
    showSentenceAndUdpOutputs();
}

// The ports other devices hold are listed but cannot be chosen.
void DeviceLumoraProps::refreshRouteToPort(const QStringList& ports)
{
    // Without a controller the list of held ports is empty, so no port is marked as taken.
    const DeviceController* controller = DeviceController::instance();
    const QStringList inUse = controller ? controller->secondPorts() : QStringList();
    // The routing table's Port boxes list the same ports.
    m_ui->remv4table_widget->setPortNames(ports, inUse);
    m_ui->remv4table_widget->refreshRows();
    // The routing table above is brought up to date even when no port is selected; the Route box
    // needs a valid index, as its selection comes from that port's record.
    const int index = selectedAuxPort();
    if (index != 0 && index != 1)
        return;
    app::fillComboBoxNoSignals(control<QComboBox>("comboBox_RouteToPort"), ports, inUse,
                               QString::fromStdString(m_device->auxConfig(index).name()));
}

// Works out which controls are usable from the model's record, not from the widgets, so a handler
// must change the model first and call this afterwards. Example: port 1, enabled and decoding, has
// baud rate and Processor enabled, while Mode and Route are greyed.
void DeviceLumoraProps::updateAuxPortControls()
{
    const int index = selectedAuxPort();
    if (index < 0 || index > 1)
        return;
    const console::LumoraAuxConfig& port = m_device->auxConfig(index);
    const bool enabled = port.enabled != 0;
    const bool decode = port.networked != 0;
    // Looking the names up as plain QWidget lets one list mix labels, boxes and buttons. A name
    // that yields no widget is skipped.
    const auto enable = [this](std::initializer_list<const char*> names, bool on) {
        for (const char* name : names)
            if (auto* widget = control<QWidget>(name))
                widget->setEnabled(on);
    };
    enable({"checkBox_EnableTimestamps", "comboBox_BaudRate", "label_BaudRate", "radioButton_RouteToPort",
            "radioButton_DecodeToDevice"},
           enabled);
    // The mode can be chosen on the first port alone; with index 1 it stays greyed even when the
    // port is enabled.
    enable({"comboBox_Mode", "label_Mode"}, enabled && index == 0);
    // Route and Processor exclude each other: a port either passes its data on to another port or
    // has it decoded. A disabled port greys both.
    enable({"comboBox_RouteToPort", "label_RouteToPort"}, enabled && !decode);
    enable({"comboBox_Processor", "label_Processor"}, enabled && decode);
}

void DeviceLumoraProps::on_comboBox_SonarPortNumber_currentIndexChanged(int index)
{
    showAuxPort(index);
}

void DeviceLumoraProps::on_checkBox_SonarPortEnabled_clicked(bool checked)
{
    m_device->changeAuxPortEnabled(uint(selectedAuxPort()), checked);
    // Reads the record back from the model, so it must follow the change above.
    updateAuxPortControls();
}

void DeviceLumoraProps::on_comboBox_RouteToPort_currentIndexChanged(const QString& text)
{
    m_device->changeAuxPortRoute(uint(selectedAuxPort()), text);
}

// The argument is ignored because a click on a radio button can only leave it checked. Qt emits
// clicked for user actions and not for setChecked, so showAuxPort does not end up here.
void DeviceLumoraProps::on_radioButton_RouteToPort_clicked(bool)
{
    m_device->changeAuxPortDecodeMode(uint(selectedAuxPort()), false);
    updateAuxPortControls();
}

void DeviceLumoraProps::on_radioButton_DecodeToDevice_clicked(bool)
{
    m_device->changeAuxPortDecodeMode(uint(selectedAuxPort()), true);
    updateAuxPortControls();
}

void DeviceLumoraProps::on_checkBox_EnableTimestamps_clicked(bool checked)
{
    m_device->changeAuxPortTimestamps(uint(selectedAuxPort()), checked);
}

void DeviceLumoraProps::on_comboBox_Mode_currentIndexChanged(const QString& text)
{
    // The empty text that a cleared combo box reports matches neither name, so the stored mode
    // stays as it is.
    if (text == QLatin1String("RS232"))
        m_device->changeAuxPortMode(uint(selectedAuxPort()), kAuxModeRs232);
    else if (text == QLatin1String("RS485"))
        m_device->changeAuxPortMode(uint(selectedAuxPort()), kAuxModeRs485);
}

void DeviceLumoraProps::on_comboBox_BaudRate_currentIndexChanged(const QString& text)
{
    m_device->changeAuxPortBaudRate(uint(selectedAuxPort()), int(lumora_panel::baudRateFromText(text)));
}

void DeviceLumoraProps::on_comboBox_Processor_currentIndexChanged(const QString& text)
{
    if (text == QLatin1String("Compass"))
        m_device->changeAuxPortProcessor(uint(selectedAuxPort()), kProcessorCompass);
    else if (text == QLatin1String("Altimeter"))
        m_device->changeAuxPortProcessor(uint(selectedAuxPort()), kProcessorAltimeter);
}

// Carries changes from the model to the panel, the opposite direction to the handlers above. Check
// boxes and radio buttons are set with signals suppressed so that the change is not echoed to the
// model.
void DeviceLumoraProps::onPropertyChanged(int key, QVariant value)
{
    // An invalid QVariant converts to false. Without this test a kPassive notification that
    // carries no value would unlock the panel.
    if (!value.isValid())
        return;
    switch (key) {
    case lumorakeys::DrawGrid:
        if (auto* grid = control<QCheckBox>("checkBox_DrawGrid"))
            app::setCheckedNoSignals(grid, value.toBool());
        break;
    case lumorakeys::DrawLabels:
        if (auto* labels = control<QCheckBox>("checkBox_DrawLabels"))
            app::setCheckedNoSignals(labels, value.toBool());
        break;
    // The two radio buttons show one state: true checks pipe detection and disables the gate
    // setup, false checks the sonar image and enables it again.
    case kPipeDetectionShown: {
        const bool shown = value.toBool();
        app::setCheckedNoSignals(control<QRadioButton>(shown ? "radioButton_pipeDetection" : "radioButton_sonarImage"),
                                 true);
        control<QGroupBox>("groupBox_gateSetup")->setEnabled(!shown);
        updatePipeLayPage();
        break;
    }
    case kPassive:
        setControlsLocked(value.toBool());
        break;
    default:
        break;
    }
}

void DeviceLumoraProps::setControlsLocked(bool locked)
{
    // The names are resolved at run time and must equal the widgets' object names; one that is not
    // found is passed over without any message.
    for (const char* name :
         {"spinBox_DeviceID", "groupBox_Connection", "pushButton_UpdateFirmware", "label_pingBroadcast",
          "checkBox_pingBroadcast", "toolButton_pingBroadcast", "comboBox_SosMode", "doubleSpinBox_Sos",
          "checkBox_NoiseReduction", "checkBox_ImprovedRangeResolution", "checkBox_IncreaseLFUpdateRate",
          "checkBox_externalTTL", "doubleSpinBox_ApertureEnd", "doubleSpinBox_ApertureStart", "toolButton_ApertureReset",
          "widget_Frequency", "comboBox_Chirp", "widget_DataCompression", "groupBox_PerformanceOptions",
          "groupBox_MaxFrameRate", "checkBox_H264Compression", "checkBox_triggerSimultaneously", "comboBox_PingMode",
          "groupBox_SelectSector"})
        if (auto* widget = control<QWidget>(name))
            widget->setEnabled(!locked);
    // Removing the arrows as well makes the locked speed of sound box look like a plain readout.
    m_ui->doubleSpinBox_Sos->setButtonSymbols(locked ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
    // Disabling the tab leaves its children's own enabled flags alone, so states set one by one
    // inside it return when the tab is unlocked.
    m_ui->tabSerialPorts->setEnabled(!locked);
}

} // namespace gui
