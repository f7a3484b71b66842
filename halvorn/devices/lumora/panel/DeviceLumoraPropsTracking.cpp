// The Tracking tab's handlers of the settings panel: the tracking
// application and its switches, and the click-and-track and pipe-detection
// parameters. Each parameter handler takes the model's whole parameter
// block, changes one field and hands the block back.

#include "devices/lumora/panel/DeviceLumoraProps.h"

#include "devices/lumora/outputs/LumoraOutputRouting.h"
#include "devices/lumora/panel/LumoraTemplateImage.h"

#include "application/widgets/NoSignals.h"
#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "devices/lumora/tracking/TargetTracking.h"
#include "logger/Log.h"
#include "devices/lumora/render/overlays/AreaDefinitionToolWidget.h"
#include "opengl/tools/AreaDefinitionTool.h"
#include "widgets/ColourButton.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPixmap>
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

// The position of a name is the tracking type: the combo box is filled in this order, its index is
// set from the model's type, and the index chosen by the operator goes back to the model
// unchanged. A name inserted in the middle would shift the types after it.
const char* const kTrackingTypeNames[] = {"Click and Track", "Pipe Lay Monitoring - Moonpool",
                                          "Pipe Lay Monitoring - Stinger", "Korrant Tracking"};

// The model's tracking component keeps the parameter blocks.
lumora::LumoraTrackingControl& tracking(DeviceLumora& model)
{
    return model.imageFlow().tracking();
}

// The pipe detector's gate switches travel among the block's further values.
bool gateDisplayed(const lumora::TrackerParameters& p)
{
    // A block that does not hold the key yet reads as false, so the gate counts as hidden until a
    // value has been stored.
    return p.further.value(QStringLiteral("displayGate"), false).toBool();
}

// Independent of gateDisplayed: the two keys are written by different handlers, so a gate can be
// displayed without being applied.
bool gateApplied(const lumora::TrackerParameters& p)
{
    return p.further.value(QStringLiteral("applyGate"), false).toBool();
}

// An output entry's format: the tracking sentence ($PKRVTR), which only the
// pipe-lay applications send.
constexpr int kTrackingSentenceFormat = 1;

// Gives the page of stackedWidget_TargetTracking for a tracking type. The pipe-lay types share
// page 1, Korrant tracking has page 2, and whatever is left falls to page 0. The combo box handler
// compares the result with 1 to decide whether the pipe-lay page needs a refresh, so the two must
// change together.
int trackingPage(int type)
{
    if (lumora::isPipeDetection(type))
        return 1;
    return type == lumora::KorrantTracking ? 2 : 0;
}

} // namespace

// Connects the signals of the model, the colour buttons and the area editor. The handlers named
// on_object_signal are not connected here; their names follow the pattern of Qt's
// connectSlotsByName, so renaming a widget or a handler breaks that match.
void DeviceLumoraProps::connectTrackingTab()
{
    DeviceLumora* model = m_device.get();
    // The counts come from the tracker's thread: queued to this one.
    connect(&model->imageFlow().trackingEvents(), &LumoraTrackingEvents::sendKorrantCount, this,
            &DeviceLumoraProps::onSendKorrantCount);
    connect(model, &DeviceLumora::setTemplateImage, this, &DeviceLumoraProps::onSetTemplateImage);
    connect(control<widgets::ColourButton>("widget_TargetsColour"), &widgets::ColourButton::colourChanged, this,
            &DeviceLumoraProps::onTargetsColourChanged);
    connect(control<widgets::ColourButton>("widget_PipeDetectionColour"), &widgets::ColourButton::colourChanged, this,
            &DeviceLumoraProps::onPipeDetectionColourChanged);
    AreaDefinitionToolWidget* area = m_ui->widget_AreaDefinitionWidget;
    // The tool is attached before the editor's signals are connected, so nothing the editor emits
    // during the attachment can reach the handlers below and be written to the model.
    area->connectTool(model->areaDefinitionTool());
    connect(area, &AreaDefinitionToolWidget::setPoints, this, &DeviceLumoraProps::onSetAreaDefinitionPoints);
    connect(area, &AreaDefinitionToolWidget::setAreaColour, this, &DeviceLumoraProps::onSetAreaDefinitionColour);
    connect(area, &AreaDefinitionToolWidget::setEnabled, this, &DeviceLumoraProps::onSetAreaDefinitionEnabled);
    connect(area, &AreaDefinitionToolWidget::setActive, this, &DeviceLumoraProps::onSetAreaDefinitionActive);
    connectKorrantPage();
}

// Copies the model's state into the tab. Spin boxes, check boxes and combo boxes are set with
// their signals held back, otherwise their handlers would write values back to the model halfway
// through the load. updatePipeLayPage is the exception to plain reading: for the moonpool it may
// change the model.
void DeviceLumoraProps::loadTrackingPage()
{
    const DeviceLumora& model = *m_device;
    LumoraPanelForm& ui = *m_ui;
    app::setCheckedNoSignals(control<QCheckBox>("checkBox_enableTargetTracking"), model.targetTrackingEnabled());
    {
        // Covers the clearing and filling too. The first item added to an empty combo box moves
        // its index from -1 to 0, and without the blocker the handler would set the model to type
        // 0 and go through the output routing before the model's own type is read below.
        const QSignalBlocker blocker(ui.comboBox_TrackingType);
        ui.comboBox_TrackingType->clear();
        for (const char* name : kTrackingTypeNames)
            ui.comboBox_TrackingType->addItem(tr(name));
        ui.comboBox_TrackingType->setCurrentIndex(model.targetTrackingType());
    }
    // The blocked index change did not run the handler that turns the page, so the page is chosen
    // here.
    ui.stackedWidget_TargetTracking->setCurrentIndex(trackingPage(model.targetTrackingType()));

    control<widgets::ColourButton>("widget_TargetsColour")->setColour(model.targetsColour());
    app::setIntValueNoSignals(control<QSpinBox>("spinBox_clickAndTrackSensitivity"),
                              int(model.clickAndTrackParameters().sensitivity));

    control<widgets::ColourButton>("widget_PipeDetectionColour")->setColour(model.pipeDetectionColour());
    const lumora::TrackerParameters& pipe = model.pipeDetectionParameters();
    const bool displayGate = gateDisplayed(pipe);
    app::setGroupCheckedNoSignals(control<QGroupBox>("groupBox_gateSetup"), displayGate);
    // Setting the group box from code does not run its click handler, which otherwise shows or
    // hides these editors.
    showGateEditors(displayGate);
    app::setCheckedNoSignals(control<QCheckBox>("checkBox_trackInsideGate"), gateApplied(pipe));
    app::setIntValueNoSignals(control<QSpinBox>("spinBox_pipeDetectionSensitivity"), int(pipe.sensitivity));
    app::setIntValueNoSignals(control<QSpinBox>("spinBox_pipeDetectionDiameter"),
                              int(std::trunc(pipe.guideWidth * 100.0)));
    app::setIntValueNoSignals(control<QSpinBox>("spinBox_histogramSize"),
                              int(model.pipeDetectionSettings().historyLength));
    app::setCheckedNoSignals(control<QCheckBox>("checkBox_showDetectedTargets"), model.showDetectedTargets());
    app::setCurrentIndexNoSignals(control<QComboBox>("comboBox_targetTrackingMode"), int(model.targetTrackingMode()));
    updatePipeLayPage();

    loadKorrantPage();

    app::setCurrentIndexNoSignals(control<QComboBox>("comboBox_templateMatchingMethod"),
                                  int(model.matchTemplateMethod()));
    // Going through the slot also refreshes m_templateImage, the copy that the write button saves.
    onSetTemplateImage(model.templateImage());
    // Has the last word on the enable box set at the top: while a template is being selected the
    // box is cleared and disabled. It also fills the area editor.
    updateTrackingEnableState();
}

// Changes visibility only; the gate's points and switches in the model stay as they are.
void DeviceLumoraProps::showGateEditors(bool shown)
{
    m_ui->widget_AreaDefinitionWidget->setVisible(shown);
    control<QWidget>("checkBox_trackInsideGate")->setVisible(shown);
}

// Brings the pipe-lay controls in line with the model's type, display and method, and is called
// again after a change to one of them. For the moonpool it first moves the model off settings that
// application does not offer. For a type that is not pipe-lay, both branches are skipped and only
// the method controls are set.
void DeviceLumoraProps::updatePipeLayPage()
{
    DeviceLumora& model = *m_device;
    const int type = model.targetTrackingType();
    auto* gate = control<QGroupBox>("groupBox_gateSetup");
    // The template-matching button is in this list as well, so hiding the list leaves the moonpool
    // with the automatic and contrast methods.
    const char* const displayControls[] = {"label_Display", "frame_TrackingDisplay", "label_Histogram",
                                           "spinBox_histogramSize", "radioButton_match"};
    // Becomes true only for a stinger showing the pipe graphic; the diameter controls at the end
    // depend on it.
    bool graphic = false;
    if (type == lumora::PipeLayMoonpool) {
        // The moonpool has no pipe graphic and no template matching.
        if (model.pipeGraphic())
            model.onSetPipeDetectionDisplay(false);
        app::setCheckedNoSignals(control<QRadioButton>("radioButton_sonarImage"), true);
        for (const char* name : displayControls)
            control<QWidget>(name)->setVisible(false);
        for (const char* name : {"label_Time", "frame_Time"})
            control<QWidget>(name)->setVisible(false);
        // The stinger branch may have disabled the gate set-up while its graphic was shown;
        // without this line it would stay disabled after a switch to the moonpool.
        gate->setEnabled(true);
        // A template method chosen under the stinger would otherwise remain in force with its
        // button hidden. The change comes before the method is read below, so the buttons are set
        // from the new value.
        if (model.pipeDetectionMethod() == lumora::TemplateMatchMethod)
            model.onSetPipeDetectionMethod(lumora::AutomaticMethod);
    } else if (type == lumora::PipeLayStinger) {
        graphic = model.pipeGraphic();
        if (graphic)
            app::setCheckedNoSignals(control<QRadioButton>("radioButton_pipeDetection"), true);
        // The gate set-up is locked while the pipe graphic is shown; going back to the sonar image
        // unlocks it through this same line.
        gate->setEnabled(!graphic);
        for (const char* name : displayControls)
            control<QWidget>(name)->setVisible(true);
        // The choice between UTC and local time belongs to the graphic, so it is hidden with the
        // sonar image.
        for (const char* name : {"label_Time", "frame_Time"})
            control<QWidget>(name)->setVisible(graphic);
        if (graphic) {
            const bool utc = model.pipeDetectionSettings().displayUTC;
            app::setCheckedNoSignals(control<QRadioButton>(utc ? "radioButton_UTC" : "radioButton_LocalTime"), true);
        }
    }

    // Read only now, because the moonpool branch may have replaced it. A value that is neither
    // template matching nor contrast ticks the automatic button.
    const int method = model.pipeDetectionMethod();
    const char* radio = method == lumora::TemplateMatchMethod ? "radioButton_match"
                        : method == lumora::ContrastMethod    ? "radioButton_contrast"
                                                              : "radioButton_auto";
    app::setCheckedNoSignals(control<QRadioButton>(radio), true);
    const bool sensitivity = method != lumora::AutomaticMethod;
    for (const char* name : {"label_pipeDetectionSensitivity", "spinBox_pipeDetectionSensitivity", "toolButton_sensitivity"})
        control<QWidget>(name)->setVisible(sensitivity);
    control<QWidget>("toolButton_diameter")->setVisible(method == lumora::TemplateMatchMethod);
    // Template matching needs the diameter under either application, and the stinger's graphic
    // needs it under any method. With a stinger, the graphic on and the contrast method, the spin
    // box and its label are visible while toolButton_diameter stays hidden.
    const bool diameter = method == lumora::TemplateMatchMethod || (type == lumora::PipeLayStinger && graphic);
    control<QWidget>("spinBox_pipeDetectionDiameter")->setVisible(diameter);
    control<QWidget>("label_diameter")->setVisible(diameter);
}

// While a template is being chosen the area editor outlines it, and tracking waits.
void DeviceLumoraProps::updateTrackingEnableState()
{
    const DeviceLumora& model = *m_device;
    const bool selecting = model.selectingTemplate();
    auto* enable = control<QCheckBox>("checkBox_enableTargetTracking");
    // Clears the box on screen only; the model's flag is not touched, so the box shows it again
    // when this runs after the selection has ended.
    app::setCheckedNoSignals(enable, !selecting && model.targetTrackingEnabled());
    enable->setEnabled(!selecting);
    // This local name hides the member template control<>() for the rest of the function, so
    // widgets have to be fetched above this line.
    lumora::LumoraTrackingControl& control = tracking(*m_device);
    // One editor serves two areas: the tracking area during template selection, the pipe
    // detector's gate otherwise.
    const lumora::AreaDefinition& shown = selecting ? control.trackingArea() : control.pipeDetectionGate();
    AreaDefinitionSettings area;
    area.points = shown.points;
    area.displayed = shown.enabled;
    area.active = shown.active;
    area.colour = shown.colour;
    m_ui->widget_AreaDefinitionWidget->onSetProperties(area);
    m_ui->widget_AreaDefinitionWidget->onSetLockOptions(selecting);
}

// --- model updates ---

void DeviceLumoraProps::onSetTrackingEnabled(bool trackingEnabled)
{
    app::setCheckedNoSignals(control<QCheckBox>("checkBox_enableTargetTracking"), trackingEnabled);
}

// Shows a sensitivity coming from the model. The signal is held back, since the spin box's handler
// would send the same value to the model again.
void DeviceLumoraProps::onTrackingSensitivityChanged(uint val)
{
    app::setIntValueNoSignals(control<QSpinBox>("spinBox_pipeDetectionSensitivity"), int(val));
}

void DeviceLumoraProps::onSendKorrantCount(lumora::KorrantTargetCount counts)
{
    // The model's order: probable, potential, possible, small, large, tidal.
    const char* const fields[] = {"lineEdit_Probable", "lineEdit_Potential", "lineEdit_Possible",
                                  "lineEdit_Small",    "lineEdit_Large",     "lineEdit_Tidal"};
    // Counts and fields are matched by position, so the count type must not hold more entries than
    // the six names above.
    for (std::size_t i = 0; i < counts.size(); ++i)
        control<QLineEdit>(fields[i])->setText(QString::number(counts[i]));
}

// The label shows the template the right way up: its first range line at the bottom.
void DeviceLumoraProps::onSetTemplateImage(lumora::TemplateImage templateImage)
{
    // Stored ahead of the null check, so the copy used for writing the file follows the model even
    // when there is no picture to show.
    m_templateImage = std::move(templateImage);
    const QImage image = lumora_panel::uprightTemplateImage(m_templateImage);
    if (image.isNull())
        return;
    QLabel* label = control<QLabel>("label_templateImage");
    // Stretched to the label's present size without keeping the proportions. Only the pixmap is
    // scaled; m_templateImage keeps its own size.
    label->setPixmap(QPixmap::fromImage(
        image.scaled(label->width(), label->height(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

void DeviceLumoraProps::onTargetsColourChanged(QColor colour)
{
    m_device->onSetDetectedTargetsColour(colour);
}

void DeviceLumoraProps::onPipeDetectionColourChanged(QColor colour)
{
    m_device->onSetPipeDetectionTargetColour(colour);
}

void DeviceLumoraProps::onSetAreaDefinitionPoints(std::vector<app::Vec3> points)
{
    m_device->onSetAreaDefinitionPoints(points);
    // So that the pipe detector takes the new gate.
    m_device->onSetPipeDetectionParameters(m_device->pipeDetectionParameters());
}

void DeviceLumoraProps::onSetAreaDefinitionColour(QColor newColor)
{
    m_device->onSetAreaDefinitionColour(newColor);
}

void DeviceLumoraProps::onSetAreaDefinitionEnabled(bool enabled)
{
    m_device->onSetAreaDefinitionEnabled(enabled);
}

void DeviceLumoraProps::onSetAreaDefinitionActive(bool active)
{
    m_device->onSetAreaDefinitionActive(active);
}

// --- controls ---

void DeviceLumoraProps::on_comboBox_TrackingType_currentIndexChanged(int index)
{
    const int page = trackingPage(index);
    m_ui->stackedWidget_TargetTracking->setCurrentIndex(page);
    // The model must have the new type before the steps below, because updatePipeLayPage and the
    // routing check read it from the model and not from the index.
    m_device->onSetTargetTrackingType(index);
    if (page == 1)
        updatePipeLayPage();
    // Only the pipe-lay applications may send the tracking sentence: the
    // routing table offers it, or takes it away, with the new application.
    const console::RemV4OutputRequest stored = m_device->remV4Config();
    // The edits are made on a table copy. The stored request is kept beside it, because the
    // conversion back takes both.
    devset::OutputRouting routing = lumora::toTableRouting(stored);
    if (!lumora::isPipeDetection(m_device->targetTrackingType()))
        for (devset::OutputSlot& entry : routing.entries)
            if (entry.outputFormat == kTrackingSentenceFormat) {
                // The sentence's output goes back to images, over UDP.
                entry.outputFormat = 0;
                entry.commsMode = int(lumora::kUdpComms);
            }
    // Reached on each change of type, even if no entry was altered. The configuration is stored
    // and sent only when routeOutputs returns true.
    if (routeOutputs(routing))
        m_device->storeAndSendRemV4Config(lumora::toModelRouting(routing, stored));
}

void DeviceLumoraProps::on_checkBox_enableTargetTracking_clicked(bool checked)
{
    m_device->onSetTargetTrackingState(checked);
}

void DeviceLumoraProps::on_checkBox_showDetectedTargets_clicked(bool checked)
{
    m_device->onSetShowDetectedTargets(checked);
}

void DeviceLumoraProps::on_checkBox_viewDB_toggled(bool checked)
{
    m_device->onSetDataBaseDisplay(checked);
}

void DeviceLumoraProps::on_checkBox_selectTemplate_clicked(bool checked)
{
    // The model is told first, since updateTrackingEnableState asks it whether a selection is
    // running.
    m_device->onSetSelectTemplate(checked);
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

void DeviceLumoraProps::on_spinBox_pipeDetectionSensitivity_valueChanged(int value)
{
    // Starts from the present block: one built from scratch would lose the diameter and the gate
    // switches.
    lumora::TrackerParameters parameters = m_device->pipeDetectionParameters();
    // A negative number would wrap to a very large one, so the spin box's minimum has to be 0 or
    // more.
    parameters.sensitivity = unsigned(value);
    m_device->onSetPipeDetectionParameters(parameters);
}

void DeviceLumoraProps::on_spinBox_pipeDetectionDiameter_valueChanged(int value)
{
    lumora::TrackerParameters parameters = m_device->pipeDetectionParameters();
    // The divisor has to be floating point: 25 gives 0.25, while an integer division would give 0.
    parameters.guideWidth = value / 100.0;   // centimetres to metres
    // The single diameter sets both sides of the guide, so they stay equal; loadTrackingPage reads
    // back the width alone.
    parameters.guideHeight = value / 100.0;
    m_device->onSetPipeDetectionParameters(parameters);
}

void DeviceLumoraProps::on_checkBox_trackInsideGate_clicked(bool checked)
{
    lumora::TrackerParameters parameters = m_device->pipeDetectionParameters();
    // Replaces a value already stored under the key. The key must be spelled as in gateApplied, or
    // the switch would read as false at the next load.
    parameters.further.insert(QStringLiteral("applyGate"), checked);
    m_device->onSetPipeDetectionParameters(parameters);
}

void DeviceLumoraProps::on_groupBox_gateSetup_clicked(bool checked)
{
    showGateEditors(checked);
    lumora::TrackerParameters parameters = m_device->pipeDetectionParameters();
    // Only displayGate changes here; applyGate keeps its value while its check box is hidden.
    parameters.further.insert(QStringLiteral("displayGate"), checked);
    m_device->onSetPipeDetectionParameters(parameters);
}

void DeviceLumoraProps::on_spinBox_clickAndTrackSensitivity_valueChanged(int value)
{
    // The click-and-track block has its own getter and setter, apart from the pipe detector's, so
    // each sensitivity is changed by itself.
    lumora::TrackerParameters parameters = m_device->clickAndTrackParameters();
    parameters.sensitivity = unsigned(value);
    m_device->onSetClickAndTrackParameters(parameters);
}

void DeviceLumoraProps::on_spinBox_histogramSize_valueChanged(int value)
{
    // The length is kept in the detection settings as historyLength and not in the parameter
    // block, hence a setter of its own.
    m_device->onSetPipeDetectionHistogram(uint(value));
}

void DeviceLumoraProps::on_radioButton_LocalTime_clicked()
{
    m_device->onSetPipeDetectionDisplayUTC(false);
}

void DeviceLumoraProps::on_radioButton_UTC_clicked()
{
    m_device->onSetPipeDetectionDisplayUTC(true);
}

// The model may refuse the graphic (a gate of fewer than 3 points) and then
// reports the sonar image back.
void DeviceLumoraProps::on_radioButton_pipeDetection_clicked()
{
    m_device->onSetPipeDetectionDisplay(true);
    // Reads the display back from the model, so the gate, time and diameter controls follow what
    // it accepted and not the click.
    updatePipeLayPage();
}

void DeviceLumoraProps::on_radioButton_sonarImage_clicked()
{
    m_device->onSetPipeDetectionDisplay(false);
    updatePipeLayPage();
}

// Common path of the three method buttons. A click on contrast, for example, stores ContrastMethod
// and then refreshes the page, which shows the sensitivity controls and hides the diameter unless
// a stinger's graphic is on.
void DeviceLumoraProps::choosePipeDetectionMethod(bool checked, int method)
{
    // Only the button that ends up checked may set the method.
    if (!checked)
        return;
    m_device->onSetPipeDetectionMethod(method);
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

// Only an existing template file is replaced; nothing is created and nothing reported.
void DeviceLumoraProps::on_pushButton_writeTemplate_clicked()
{
    QString path;
    // The call supplies the path as well as the decision; on false there is nothing to write to.
    if (!m_device->writeTemplateImage(path))
        return;
    // Built again from the kept template, so the file gets the upright picture at its own size and
    // not the one stretched for the label.
    const QImage image = lumora_panel::uprightTemplateImage(m_templateImage);
    // With no template the save is skipped silently; the warning is for a save that was tried and
    // failed.
    if (!image.isNull() && !image.save(path, "BMP"))
        SYS_LOG(warning) << "Template image not written to " << path.toStdString();
}

} // namespace gui
