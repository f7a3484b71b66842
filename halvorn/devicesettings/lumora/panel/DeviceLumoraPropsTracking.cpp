// The Tracking tab's handlers of the settings panel: the tracking
// application and its switches, and the click-and-track and pipe-detection
// parameters. Each parameter handler takes the model's whole parameter
// block, changes one field and hands the block back.

#include "devicesettings/lumora/panel/DeviceLumoraProps.h"

#include "devicesettings/lumora/panel/LumoraOutputRouting.h"

#include "application/widgets/NoSignals.h"
#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "devices/lumora/tracking/TargetTracking.h"
#include "opengl/lumora/overlays/AreaDefinitionToolWidget.h"
#include "opengl/tools/AreaDefinitionTool.h"
#include "widgets/ColourButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>

#include <cmath>

namespace gui {

namespace {

// The position in this table is the application's number: the combo box is filled in this order,
// its index goes to the model as the tracking type, and the stored type selects the entry. Type 3
// therefore shows as Korrant Tracking, and reordering the names would relabel stored types.
const char* const kTrackingTypeNames[] = {"Click and Track", "Pipe Lay Monitoring - Moonpool",
                                          "Pipe Lay Monitoring - Stinger", "Korrant Tracking"};

// The model's tracking component keeps the parameter blocks.
lumora::LumoraTrackingControl& tracking(DeviceLumora& model)
{
    return model.imageFlow().tracking();
}

// The pipe-detection types share page 1, Korrant tracking has page 2 and the rest page 0. The
// form's page order must match these numbers.
int trackingPage(int type)
{
    if (lumora::isPipeDetection(type))
        return 1;
    return type == lumora::KorrantTracking ? 2 : 0;
}

} // namespace

// Wires the tracker's counts into the tab, and the colour and gate edits out of it. The area
// widget is also tied to the model's own area tool, so the tab and the image work on the same
// gate.
void DeviceLumoraProps::connectTrackingTab()
{
    DeviceLumora* model = m_device.get();
    // The counts come from the tracker's thread: queued to this one.
    connect(&model->imageFlow().trackingEvents(), &LumoraTrackingEvents::sendKorrantCount, this,
            &DeviceLumoraProps::onSendKorrantCount);
    connect(control<widgets::ColourButton>("widget_TargetsColour"), &widgets::ColourButton::colourChanged, this,
            &DeviceLumoraProps::onTargetsColourChanged);
    AreaDefinitionToolWidget* area = m_ui->widget_AreaDefinitionWidget;
    area->connectTool(model->areaDefinitionTool());
    connect(area, &AreaDefinitionToolWidget::setPoints, this, &DeviceLumoraProps::onSetAreaDefinitionPoints);
}

// Fills the tab from the model. The boxes and number fields are set with their signals held, since
// the parameter handlers would otherwise send the loaded values back.
void DeviceLumoraProps::loadTrackingPage()
{
    const DeviceLumora& model = *m_device;
    LumoraPanelForm& ui = *m_ui;
    app::setCheckedNoSignals(control<QCheckBox>("checkBox_enableTargetTracking"), model.targetTrackingEnabled());
    {
        // Clearing and filling would emit currentIndexChanged, whose handler stores the index as
        // the model's type. With type 3 stored, the first added name would make the index 0, the
        // model would take 0, and setCurrentIndex below would read that instead of 3.
        const QSignalBlocker blocker(ui.comboBox_TrackingType);
        ui.comboBox_TrackingType->clear();
        for (const char* name : kTrackingTypeNames)
            ui.comboBox_TrackingType->addItem(tr(name));
        ui.comboBox_TrackingType->setCurrentIndex(model.targetTrackingType());
    }
    // The blocked combo box does not run its handler, so the page has to be chosen here.
    ui.stackedWidget_TargetTracking->setCurrentIndex(trackingPage(model.targetTrackingType()));
    const lumora::TrackerParameters pipe = tracking(*m_device).pipeDetectionParameters();
    app::setIntValueNoSignals(control<QSpinBox>("spinBox_pipeDetectionSensitivity"), int(pipe.sensitivity));
    // The model holds metres and the field whole centimetres: a width of 0.55 shows as 55. The
    // width stands for the height too, as the diameter handler stores both alike.
    app::setIntValueNoSignals(control<QSpinBox>("spinBox_pipeDetectionDiameter"),
                              int(std::trunc(pipe.guideWidth * 100.0)));
    const lumora::AreaDefinition& gate = tracking(*m_device).pipeDetectionGate();
    AreaDefinitionSettings area;
    area.points = gate.points;
    // The gate's enabled flag is the widget's displayed flag; active is carried separately.
    area.displayed = gate.enabled;
    area.active = gate.active;
    area.colour = gate.colour;
    m_ui->widget_AreaDefinitionWidget->onSetProperties(area);
    updatePipeLayPage();
    updateTrackingEnableState();
}

// Shows the radio button and the fields that belong to the detection method. It reads the method
// from the model and not from the buttons, so a caller must store a new method first.
void DeviceLumoraProps::updatePipeLayPage()
{
    const int method = tracking(*m_device).pipeDetectionParameters().detectionMethod;
    const char* radio = method == lumora::TemplateMatchMethod ? "radioButton_match"
                        : method == lumora::ContrastMethod    ? "radioButton_contrast"
                                                              : "radioButton_auto";
    app::setCheckedNoSignals(control<QRadioButton>(radio), true);
    // Template match shows sensitivity and diameter, contrast the sensitivity alone, automatic
    // neither. Labels and tool buttons go with their fields.
    const bool sensitivity = method != lumora::AutomaticMethod;
    for (const char* name : {"label_pipeDetectionSensitivity", "spinBox_pipeDetectionSensitivity", "toolButton_sensitivity"})
        control<QWidget>(name)->setVisible(sensitivity);
    const bool diameter = method == lumora::TemplateMatchMethod;
    control<QWidget>("toolButton_diameter")->setVisible(diameter);
    control<QWidget>("spinBox_pipeDetectionDiameter")->setVisible(diameter);
    control<QWidget>("label_diameter")->setVisible(diameter);
}

void DeviceLumoraProps::updateTrackingEnableState()
{
    app::setCheckedNoSignals(control<QCheckBox>("checkBox_enableTargetTracking"), m_device->targetTrackingEnabled());
}

// --- model updates ---

void DeviceLumoraProps::onSetTrackingEnabled(bool trackingEnabled)
{
    app::setCheckedNoSignals(control<QCheckBox>("checkBox_enableTargetTracking"), trackingEnabled);
}

// The signal is held because the field's own handler would send the whole parameter block back to
// the model.
void DeviceLumoraProps::onTrackingSensitivityChanged(uint val)
{
    app::setIntValueNoSignals(control<QSpinBox>("spinBox_pipeDetectionSensitivity"), int(val));
}

void DeviceLumoraProps::onSendKorrantCount(lumora::KorrantTargetCount counts)
{
    // The model's order: probable, potential, possible, small, large, tidal.
    const char* const fields[] = {"lineEdit_Probable", "lineEdit_Potential", "lineEdit_Possible",
                                  "lineEdit_Small",    "lineEdit_Large",     "lineEdit_Tidal"};
    // The number of counts drives the loop, so the table above must hold at least as many names,
    // in the same order.
    for (std::size_t i = 0; i < counts.size(); ++i)
        control<QLineEdit>(fields[i])->setText(QString::number(counts[i]));
}

void DeviceLumoraProps::onTargetsColourChanged(QColor colour)
{
    m_device->onSetDetectedTargetsColour(colour);
}

// The tracking control re-applies the pipe-detection parameters, so the
// pipe detector takes the new gate.
void DeviceLumoraProps::onSetAreaDefinitionPoints(std::vector<app::Vec3> points)
{
    tracking(*m_device).onSetAreaDefinitionPoints(points);
}

// --- controls ---

void DeviceLumoraProps::on_comboBox_TrackingType_currentIndexChanged(int index)
{
    const int page = trackingPage(index);
    m_ui->stackedWidget_TargetTracking->setCurrentIndex(page);
    // The model takes the type before the pipe-lay page and the routing are refreshed, so both
    // follow the new application.
    m_device->onSetTargetTrackingType(index);
    if (page == 1)
        updatePipeLayPage();
    // Only the pipe-lay applications may send the tracking sentence: the
    // routing table offers it, or takes it away, with the new application.
    const console::RemV4OutputRequest stored = m_device->remV4Config();
    devset::OutputRouting routing = lumora_panel::toTableRouting(stored);
    // The routing is stored and sent when routeOutputs returns true; otherwise the model keeps the
    // request it has.
    if (routeOutputs(routing))
        m_device->storeAndSendRemV4Config(lumora_panel::toModelRouting(routing, stored));
}

void DeviceLumoraProps::on_checkBox_enableTargetTracking_clicked(bool checked)
{
    m_device->onSetTargetTrackingState(checked);
}

void DeviceLumoraProps::on_checkBox_showDetectedTargets_clicked(bool checked)
{
    m_device->onSetShowDetectedTargets(checked);
}

// Listens to toggled, which Qt also emits when code changes the box, unlike the clicked handlers
// around it.
void DeviceLumoraProps::on_checkBox_viewDB_toggled(bool checked)
{
    m_device->onSetDataBaseDisplay(checked);
}

void DeviceLumoraProps::on_checkBox_selectTemplate_clicked(bool checked)
{
    m_device->onSetSelectTemplate(checked);
    // Read again after the request, so the enable box shows the state the model holds now.
    updateTrackingEnableState();
}

void DeviceLumoraProps::on_comboBox_targetTrackingMode_currentIndexChanged(int index)
{
    m_device->onSetTargetTrackingMode(uint(index));
}

void DeviceLumoraProps::on_comboBox_templateMatchingMethod_currentIndexChanged(int index)
{
    m_device->onSetMatchTemplateMethod(uint(index));
}

// The copy is fetched at the moment of the change, so the method, guide size and gate region last
// stored go back with the new sensitivity.
void DeviceLumoraProps::on_spinBox_pipeDetectionSensitivity_valueChanged(int value)
{
    lumora::TrackerParameters parameters = tracking(*m_device).pipeDetectionParameters();
    parameters.sensitivity = unsigned(value);
    tracking(*m_device).onSetPipeDetectionParameters(parameters);
}

// One diameter sets both sides of the guide: 55 in the field gives 0.55 for width and height.
void DeviceLumoraProps::on_spinBox_pipeDetectionDiameter_valueChanged(int value)
{
    lumora::TrackerParameters parameters = tracking(*m_device).pipeDetectionParameters();
    parameters.guideWidth = value / 100.0;   // centimetres to metres
    parameters.guideHeight = value / 100.0;
    tracking(*m_device).onSetPipeDetectionParameters(parameters);
}

} // namespace gui

namespace gui {

// Stores the method for the three radio button handlers. The page is updated last because
// updatePipeLayPage reads the method back from the model; called earlier, it would show the fields
// of the old one.
void DeviceLumoraProps::choosePipeDetectionMethod(bool checked, int method)
{
    if (!checked)
        return;
    lumora::TrackerParameters parameters = tracking(*m_device).pipeDetectionParameters();
    parameters.detectionMethod = method;
    tracking(*m_device).onSetPipeDetectionParameters(parameters);
    updatePipeLayPage();
}

void DeviceLumoraProps::on_radioButton_auto_clicked(bool checked)
{
    choosePipeDetectionMethod(checked, lumora::AutomaticMethod);
}

void DeviceLumoraProps::on_radioButton_match_clicked(bool checked)
{
    choosePipeDetectionMethod(checked, lumora::TemplateMatchMethod);
}

void DeviceLumoraProps::on_radioButton_contrast_clicked(bool checked)
{
    choosePipeDetectionMethod(checked, lumora::ContrastMethod);
}

} // namespace gui
