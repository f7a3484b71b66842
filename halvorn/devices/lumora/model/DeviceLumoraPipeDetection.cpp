// The pipe-lay monitoring settings: the display switch (the pipe graphic,
// refused without a gate of at least 3 points), its time labels and history
// length, the detection method and the target colour.

#include "devices/lumora/model/DeviceLumora.h"

#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "devices/lumora/status/LumoraTemplateFolder.h"

#include "logger/Log.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace gui {

namespace {
constexpr std::size_t kLeastGatePoints = 3;
const char* const kNotEnoughPointsTitle = "Not enough points!";
const char* const kNotEnoughPointsText = "Please draw a gate with at least 3 points to use Pipe Detection";
} // namespace

// Gathers one snapshot from two owners: the tracking control holds the colours, parameters, gate
// and display switch, the model holds the UTC switch and the history length. A setter must
// therefore store its value before it emits the snapshot, or receivers get the old one.
lumora::PipeDetectionSettings DeviceLumora::pipeDetectionSettings() const
{
    const lumora::LumoraTrackingControl& tracking = m_imageFlow->tracking();
    lumora::PipeDetectionSettings settings;
    settings.targetColour = tracking.pipeDetectionColour();
    settings.parameters = tracking.pipeDetectionParameters();
    settings.gate = tracking.pipeDetectionGate().points;
    settings.gateColour = tracking.pipeDetectionGate().colour;
    settings.display = tracking.pipeGraphic();
    settings.displayUTC = m_pipeDisplayUTC;
    settings.historyLength = m_pipeHistoryLength;
    return settings;
}

int DeviceLumora::pipeDetectionMethod() const { return pipeDetectionParameters().detectionMethod; }

bool DeviceLumora::pipeGraphic() const { return m_imageFlow->tracking().pipeGraphic(); }

void DeviceLumora::showNotEnoughPointsWarning()
{
    SYS_LOG(warning) << kNotEnoughPointsTitle << " " << kNotEnoughPointsText;
    // The cast gives null when there is no application object or it is not a widgets one; a
    // message box needs QApplication, so the log line is then the only notice.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Opened, not run: the GUI thread keeps serving frames while it shows.
    auto* box = new QMessageBox(QMessageBox::Warning, tr(kNotEnoughPointsTitle), tr(kNotEnoughPointsText),
                                QMessageBox::Ok);
    // The box has no parent and open() returns at once, so closing it is what frees it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// A refusal still runs the whole sequence with the switch off: asked to turn on with a 2-point
// gate, it warns, stores false and announces false, which lets a panel that already shows "on"
// fall back. Switching off needs no gate.
void DeviceLumora::applyPipeGraphic(bool on)
{
    lumora::LumoraTrackingControl& tracking = m_imageFlow->tracking();
    if (on && tracking.pipeDetectionGate().points.size() < kLeastGatePoints) {
        showNotEnoughPointsWarning();
        on = false;
    }
    // Comes before the signals because pipeDetectionSettings() reads the switch back from the
    // tracking control.
    tracking.setPipeGraphic(on);
    announce(lumorakeys::PipeGraphic, on);
    emit pipeGraphicToggled(on);
    emit updated();
    emit setPipeDetectionSettings(pipeDetectionSettings());
}

void DeviceLumora::onSetPipeDetectionDisplay(bool displayPipeGraphic) { applyPipeGraphic(displayPipeGraphic); }

void DeviceLumora::onSetPipeDetectionDisplayUTC(bool displayUTC)
{
    m_pipeDisplayUTC = displayUTC;
    emit setPipeDetectionSettings(pipeDetectionSettings());
}

void DeviceLumora::onSetPipeDetectionHistogram(uint histogramSize)
{
    // The value is kept as the history length, whatever the slot's name says.
    m_pipeHistoryLength = histogramSize;
    emit setPipeDetectionSettings(pipeDetectionSettings());
}

void DeviceLumora::onSetPipeDetectionMethod(int method)
{
    // Works on a copy of the current parameters, so the others keep their values when the method
    // changes.
    lumora::TrackerParameters parameters = pipeDetectionParameters();
    parameters.detectionMethod = method;
    onSetPipeDetectionParameters(parameters);
}

void DeviceLumora::onSetPipeDetectionTargetColour(QColor colour)
{
    m_imageFlow->tracking().setPipeDetectionColour(colour);
    emit setDetectedTargetsColour(colour);
}

// Creates no file; it only locates the template and tells whether it exists. The path is set on
// failure too: to the folder result if the search failed, to the full file name if only the file
// is absent.
bool DeviceLumora::writeTemplateImage(QString& path) const
{
    QString folder;
    const bool found = lumora::findTemplateImagesFolder(folder);
    path = folder;
    if (!found)
        return false;
    path = QDir(folder).filePath(QStringLiteral("pipeTemplate.bmp"));
    return QFileInfo::exists(path);
}

} // namespace gui
