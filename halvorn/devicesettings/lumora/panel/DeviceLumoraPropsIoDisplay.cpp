// The IO tab's (the sonar's auxiliary serial ports) and the Display tab's
// handlers of the settings panel, and the keyed display notifications of the
// model.

#include "devicesettings/lumora/panel/DeviceLumoraProps.h"

#include "devicesettings/lumora/panel/LumoraPanelRules.h"

#include "application/widgets/NoSignals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

namespace gui {

namespace {

// These numbers go both ways: showAuxPort compares the model's port values with them, and the Mode
// and Processor handlers send them to the model. Changing one changes both directions.
constexpr int kAuxModeRs232 = 0;
constexpr int kAuxModeRs485 = 1;
constexpr int kProcessorCompass = 1;
constexpr int kProcessorAltimeter = 3;

} // namespace

// Fills both tabs from the model, starting with auxiliary port 0. The setters that send no signals
// matter here: the edit handlers below would otherwise write the values just read back to the
// model. Controls fetched through control are checked for null, while those reached through m_ui
// have to exist in the form.
void DeviceLumoraProps::loadIoAndDisplay()
{
    const DeviceLumora& model = *m_device;
    showAuxPort(0);
    if (auto* grid = control<QCheckBox>("checkBox_DrawGrid"))
        app::setCheckedNoSignals(grid, model.gridDrawn());
    if (auto* labels = control<QCheckBox>("checkBox_DrawLabels"))
        app::setCheckedNoSignals(labels, model.labelsDrawn());
    if (auto* saturation = control<QGroupBox>("groupBox_RangeLineFilter"))
        app::setGroupCheckedNoSignals(saturation, model.lumoraConfig().saturationOn != 0);
    app::setIntValueNoSignals(m_ui->spinBox_SatFiltSensitivity, int(model.lumoraConfig().saturationSensitivity));
    app::setIntValueNoSignals(m_ui->spinBox_SatFiltStrength, int(model.lumoraConfig().saturationLevel));
    // A model with no renderer name leaves the combo box on its present entry.
    if (auto* renderer = control<QComboBox>("comboBox_Renderer"); renderer && !model.renderer().isEmpty())
        app::setComboTextNoSignals(renderer, model.renderer());
}

// --- auxiliary ports ---

int DeviceLumoraProps::selectedAuxPort() const
{
    // Qt gives -1 when the combo box has no current entry.
    return m_ui->comboBox_SonarPortNumber->currentIndex();
}

// Shows one port's stored configuration. Any index but 0 or 1 is ignored, which includes the -1 of
// an empty selection.
void DeviceLumoraProps::showAuxPort(int index)
{
    if (index != 0 && index != 1)
        return;
    LumoraPanelForm& ui = *m_ui;
    // The selection has to move before updateAuxPortControls runs below, because that method takes
    // the port from this combo box and not from the index passed here.
    if (ui.comboBox_SonarPortNumber->count() > index)
        app::setCurrentIndexNoSignals(ui.comboBox_SonarPortNumber, index);
    const console::LumoraAuxConfig& port = m_device->auxConfig(index);
    if (auto* enabled = control<QCheckBox>("checkBox_SonarPortEnabled"))
        app::setCheckedNoSignals(enabled, port.enabled != 0);
    if (auto* route = control<QComboBox>("comboBox_RouteToPort"))
        app::setComboTextNoSignals(route, QString::fromStdString(port.name()));
    if (auto* timestamps = control<QCheckBox>("checkBox_EnableTimestamps"))
        app::setCheckedNoSignals(timestamps, port.byte != 0);
    // A nonzero networked value means the port's data is decoded; zero means it is routed to a
    // port. The same reading is used in updateAuxPortControls.
    if (port.networked != 0) {
        if (auto* decode = control<QRadioButton>("radioButton_DecodeToDevice"))
            app::setCheckedNoSignals(decode, true);
    } else if (auto* route = control<QRadioButton>("radioButton_RouteToPort")) {
        app::setCheckedNoSignals(route, true);
    }
    // A value other than 0 or 1 matches neither branch and leaves the mode as shown.
    if (port.value == kAuxModeRs232)
        app::setComboTextNoSignals(ui.comboBox_Mode, QStringLiteral("RS232"));
    else if (port.value == kAuxModeRs485)
        app::setComboTextNoSignals(ui.comboBox_Mode, QStringLiteral("RS485"));
    app::setComboTextNoSignals(ui.comboBox_BaudRate, QString::number(port.baud));
    updateAuxPortControls();
    // Only types 1 and 3 have an entry to show; for another type, such as 2, the combo box is left
    // alone.
    if (auto* processor = control<QComboBox>("comboBox_Processor")) {
        if (port.processorType == kProcessorCompass)
            app::setComboTextNoSignals(processor, QStringLiteral("Compass"));
        else if (port.processorType == kProcessorAltimeter)
            app::setComboTextNoSignals(processor, QStringLiteral("Altimeter"));
    }
}

// Works out which controls can be used from the model, not from the buttons, so a handler that
// changes the enabled or decode state calls the model first. With port 1 enabled and decoding,
// baud rate and processor are usable, while mode and route are not. The port's own enable box is
// in none of the lists, so a disabled port can be switched on again.
void DeviceLumoraProps::updateAuxPortControls()
{
    const int index = selectedAuxPort();
    if (index < 0 || index > 1)
        return;
    const console::LumoraAuxConfig& port = m_device->auxConfig(index);
    const bool enabled = port.enabled != 0;
    const bool decode = port.networked != 0;
    const auto enable = [this](std::initializer_list<const char*> names, bool on) {
        // A name the form does not have is skipped, so one list serves differing forms.
        for (const char* name : names)
            if (auto* widget = control<QWidget>(name))
                widget->setEnabled(on);
    };
    enable({"checkBox_EnableTimestamps", "comboBox_BaudRate", "label_BaudRate", "radioButton_RouteToPort",
            "radioButton_DecodeToDevice"},
           enabled);
    // Only port 0 offers a choice of serial mode.
    enable({"comboBox_Mode", "label_Mode"}, enabled && index == 0);
    // Route and processor exclude each other: a port that decodes needs a processor type, one that
    // routes needs a target port.
    enable({"comboBox_RouteToPort", "label_RouteToPort"}, enabled && !decode);
    enable({"comboBox_Processor", "label_Processor"}, enabled && decode);
}

void DeviceLumoraProps::on_comboBox_SonarPortNumber_currentIndexChanged(int index)
{
    // This sets the combo box to the same index again, without signals, so the handler does not
    // call itself.
    showAuxPort(index);
}

void DeviceLumoraProps::on_checkBox_SonarPortEnabled_clicked(bool checked)
{
    // The model is told first, since the update below reads the enabled state back from it.
    m_device->changeAuxPortEnabled(uint(selectedAuxPort()), checked);
    updateAuxPortControls();
}

void DeviceLumoraProps::on_comboBox_RouteToPort_currentIndexChanged(const QString& text)
{
    m_device->changeAuxPortRoute(uint(selectedAuxPort()), text);
}

// The argument is ignored: a click on this button means routing, which the model takes as decode
// off.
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
    // Any other text, such as an empty one, sends nothing to the model.
    if (text == QLatin1String("RS232"))
        m_device->changeAuxPortMode(uint(selectedAuxPort()), kAuxModeRs232);
    else if (text == QLatin1String("RS485"))
        m_device->changeAuxPortMode(uint(selectedAuxPort()), kAuxModeRs485);
}

void DeviceLumoraProps::on_comboBox_BaudRate_currentIndexChanged(const QString& text)
{
    // The reverse of showAuxPort, which writes the model's baud rate into the box as decimal text.
    m_device->changeAuxPortBaudRate(uint(selectedAuxPort()), int(lumora_panel::baudRateFromText(text)));
}

void DeviceLumoraProps::on_comboBox_Processor_currentIndexChanged(const QString& text)
{
    if (text == QLatin1String("Compass"))
        m_device->changeAuxPortProcessor(uint(selectedAuxPort()), kProcessorCompass);
    else if (text == QLatin1String("Altimeter"))
        m_device->changeAuxPortProcessor(uint(selectedAuxPort()), kProcessorAltimeter);
}

// --- Display ---

void DeviceLumoraProps::on_checkBox_DrawGrid_clicked(bool checked)
{
    m_device->changeDrawGrid(checked);
}

void DeviceLumoraProps::on_checkBox_DrawLabels_clicked(bool checked)
{
    m_device->changeDrawLabels(checked);
}

void DeviceLumoraProps::on_groupBox_RangeLineFilter_clicked(bool checked)
{
    // The group box's own check mark is the filter's on and off switch, shown from saturationOn
    // when the tab loads.
    m_device->changeSaturationFilter(checked);
}

void DeviceLumoraProps::on_comboBox_RangeLineFilterMode_currentIndexChanged(int index)
{
    m_device->changeRangeLineFilterMode(uint(index));
}

void DeviceLumoraProps::on_spinBox_SatFiltSensitivity_valueChanged(int value)
{
    m_device->changeSaturationFilterSens(uint(value));
}

void DeviceLumoraProps::on_spinBox_SatFiltStrength_valueChanged(int value)
{
    // What the panel calls strength is the saturation level in the model; loadIoAndDisplay fills
    // this box from saturationLevel.
    m_device->changeSaturationFilterLevel(uint(value));
}

void DeviceLumoraProps::on_comboBox_Renderer_currentIndexChanged(int)
{
    // The renderer is passed by name, as it is when loaded, so the order of the entries does not
    // matter.
    if (auto* renderer = control<QComboBox>("comboBox_Renderer"))
        m_device->changeRendererName(renderer->currentText());
}

void DeviceLumoraProps::onPropertyChanged(int key, QVariant value)
{
    // An invalid QVariant converts to false, so without this check a notification with no value
    // would clear the box.
    if (!value.isValid())
        return;
    // Brings a change made in the model back into the panel. The boxes are set without signals, so
    // the update is not returned to the model as an edit. Other keys are ignored.
    switch (key) {
    case lumorakeys::DrawGrid:
        if (auto* grid = control<QCheckBox>("checkBox_DrawGrid"))
            app::setCheckedNoSignals(grid, value.toBool());
        break;
    case lumorakeys::DrawLabels:
        if (auto* labels = control<QCheckBox>("checkBox_DrawLabels"))
            app::setCheckedNoSignals(labels, value.toBool());
        break;
    default:
        break;
    }
}

} // namespace gui
