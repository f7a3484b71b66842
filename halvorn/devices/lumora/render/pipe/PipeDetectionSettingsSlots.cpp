/*
 * Keeps one settings record up to date and passes changes on by two routes. Display, time base and
 * history length go out by signal as a full copy of the settings, while outer diameter and method
 * go straight to the tracker link when one is set. The target colour is held apart from that
 * record and has its own signal.
 */
#include "devices/lumora/render/pipe/PipeDetectionSettingsSlots.h"

#include <QDir>
#include <QFileInfo>

namespace opengl {

const char* const PipeDetectionSettingsSlots::kWarningTitle = "Not enough points!";
const char* const PipeDetectionSettingsSlots::kWarningText =
    "Please draw a gate with at least 3 points to use Pipe Detection";

PipeDetectionSettingsSlots::PipeDetectionSettingsSlots(std::function<void()> warn, QObject* parent)
    : QObject(parent), m_warn(std::move(warn))
{
}

void PipeDetectionSettingsSlots::onSetPipeDetectionDisplay(bool displayPipeGraphic)
{
    // Three points are the least accepted. A refused request still runs the emits below, with
    // false, so a control already switched on is set back.
    if (displayPipeGraphic && m_settings.gate.size() <= 2) {
        if (m_warn)
            m_warn();
        m_settings.display = false;
    } else {
        m_settings.display = displayPipeGraphic;
    }
    emit propertyChanged(ePropertyPipeGraphic, m_settings.display);
    emit pipeGraphicToggled(m_settings.display);
    emit updated();
    emit setPipeDetectionSettings(m_settings);
}

void PipeDetectionSettingsSlots::onSetPipeDetectionDisplayUTC(bool displayUTC)
{
    m_settings.displayUTC = displayUTC;
    emit setPipeDetectionSettings(m_settings);
}

void PipeDetectionSettingsSlots::onSetPipeDetectionHistogram(uint histogramSize)
{
    m_settings.historyLength = histogramSize;
    emit setPipeDetectionSettings(m_settings);
}

void PipeDetectionSettingsSlots::onSetPipeDetectionMethod(int method)
{
    // Passes the stored diameter along, so changing the method leaves it as it was.
    onSetPipeDetectionParameters(m_settings.pipeOD, method);
}

void PipeDetectionSettingsSlots::onSetPipeDetectionParameters(double pipeOD, int method)
{
    m_settings.pipeOD = pipeOD;
    m_settings.detectionMethod = method;
    // Without a tracker the values are only stored.
    if (m_tracker)
        m_tracker->setParameters(m_settings);
}

void PipeDetectionSettingsSlots::onSetPipeDetectionTargetColour(QColor newColor)
{
    m_targetColour = newColor;
    emit setDetectedTargetsColour(newColor);
}

bool PipeDetectionSettingsSlots::writeTemplateImage(const QString& templateFolder, QString& path)
{
    // The path is written even on failure: the bare folder if that is unusable, the full file name
    // if only the image is missing.
    path = templateFolder;
    if (templateFolder.isEmpty() || !QFileInfo(templateFolder).isDir())
        return false;
    path = QDir(templateFolder).filePath(QStringLiteral("pipeTemplate.bmp"));
    return QFileInfo::exists(path);
}

} // namespace opengl
