// The tracking records the panel reads back whole and hands back changed:
// the parameter blocks of each application, the Korrant record, colours and
// options, and the area the area-definition tool edits.

#include "devices/lumora/model/DeviceLumora.h"

#include "devices/lumora/model/DeviceLumoraImageFlow.h"

namespace gui {

const lumora::TrackerParameters& DeviceLumora::clickAndTrackParameters() const
{
    return m_imageFlow->tracking().clickAndTrackParameters();
}

const lumora::TrackerParameters& DeviceLumora::pipeDetectionParameters() const
{
    return m_imageFlow->tracking().pipeDetectionParameters();
}

QColor DeviceLumora::targetsColour() const { return m_imageFlow->tracking().clickAndTrackColour(); }

QColor DeviceLumora::pipeDetectionColour() const { return m_imageFlow->tracking().pipeDetectionColour(); }

bool DeviceLumora::showDetectedTargets() const { return m_imageFlow->tracking().showDetectedTargets(); }

uint DeviceLumora::targetTrackingMode() const { return m_imageFlow->tracking().trackingMode(); }

uint DeviceLumora::matchTemplateMethod() const { return m_imageFlow->tracking().matchTemplateMethod(); }

bool DeviceLumora::selectingTemplate() const { return m_imageFlow->tracking().selectingTemplate(); }

const lumora::TemplateImage& DeviceLumora::templateImage() const { return m_imageFlow->tracking().templateImage(); }

void DeviceLumora::onSetClickAndTrackParameters(lumora::TrackerParameters parameters)
{
    m_imageFlow->tracking().onSetClickAndTrackParameters(parameters);
}

void DeviceLumora::onSetKorrantParameters(lumora::KorrantParameters parameters)
{
    m_korrantSettings.parameters = parameters;
    m_imageFlow->tracking().onSetKorrantParameters(
        lumora::korrantTrackerParameters(parameters, m_imageFlow->tracking().korrantParameters()));
}

void DeviceLumora::onSetTargetTrackingKorrantSettings(lumora::KorrantSettings settings)
{
    m_korrantSettings = std::move(settings);
    lumora::TrackerParameters base = m_imageFlow->tracking().korrantParameters();
    base.region = m_korrantSettings.gate;
    m_imageFlow->tracking().onSetKorrantParameters(lumora::korrantTrackerParameters(m_korrantSettings.parameters, base));
}

void DeviceLumora::onSetPipeDetectionParameters(lumora::TrackerParameters parameters)
{
    m_imageFlow->tracking().onSetPipeDetectionParameters(parameters);
}

void DeviceLumora::onSetAreaDefinitionPoints(std::vector<app::Vec3> points)
{
    m_imageFlow->tracking().onSetAreaDefinitionPoints(points);
}

void DeviceLumora::onSetAreaDefinitionEnabled(bool enabled) { m_imageFlow->tracking().editedArea().enabled = enabled; }

void DeviceLumora::onSetAreaDefinitionActive(bool active)
{
    m_imageFlow->tracking().editedArea().active = active;
    emit updated();
}

void DeviceLumora::onSetAreaDefinitionColour(QColor colour) { m_imageFlow->tracking().editedArea().colour = colour; }

} // namespace gui
