// The data-output routing and the tracking slots as the panel reads and drives them.

#include "devices/lumora/model/DeviceLumora.h"

#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "devices/lumora/navigation/SonarPosition.h"

namespace gui {

namespace {
enum OutputKey : int { DatabaseDisplay = 70 };
}

const console::RemV4OutputRequest& DeviceLumora::remV4Config() const { return m_imageFlow->outputs().routing(); }

void DeviceLumora::storeAndSendRemV4Config(const console::RemV4OutputRequest& config)
{
    // The routing is stored before the refresh because it is one of the inputs of the tracking
    // text; in the other order the text would be built from the previous routing.
    m_imageFlow->outputs().storeAndSendRemV4Config(config);
    m_imageFlow->refreshTrackingTextSource();
}

// The baud rate comes first in the pair and the port name second.
std::pair<int, std::string> DeviceLumora::findOtherLumoraDevices(bool anyDevice) const
{
    const lumora::LumoraDataOutputs::PortInUse port = m_imageFlow->outputs().findOtherLumoraDevices(anyDevice);
    return {port.baudRate, port.portName};
}

uint DeviceLumora::pkrvtrFrame() const { return m_imageFlow->outputs().pkrvtrFrame(); }

uint DeviceLumora::pkrvtrRate() const { return m_imageFlow->outputs().pkrvtrRate(); }

bool DeviceLumora::viewPkrvtr() const { return m_imageFlow->outputs().viewPkrvtr(); }

bool DeviceLumora::viewUdp() const { return m_imageFlow->outputs().viewUdp(); }

bool DeviceLumora::targetTrackingEnabled() const { return m_imageFlow->tracking().trackingEnabled(); }

int DeviceLumora::targetTrackingType() const { return m_imageFlow->tracking().trackingType(); }

void DeviceLumora::onSetSelectTemplate(bool selectTemplate)
{
    // Tracking gets a null image until a frame has arrived. The conversion is passed as a
    // callback, so the sonar's position and heading are read when a point is converted, not when
    // the template mode is switched.
    const CTgtImg* image = imageReceived() ? &currentImage() : nullptr;
    m_imageFlow->tracking().onSetSelectTemplate(selectTemplate, image, [this](const app::Vec3& point, int& line, int& beam) {
        return worldToPixel(point, line, beam);
    });
}

// Turns a world point into range and bearing from the sonar, then into a range line and beam of
// the current image. The result is that of the image lookup, so check it before using the two
// outputs.
bool DeviceLumora::worldToPixel(const app::Vec3& point, int& rangeLine, int& beam) const
{
    const QVector3D origin = m_position->position();
    double range = 0.0;
    const double bearing = cartesianToPolar(point.x, point.y, origin.x(), origin.y(), m_position->heading(), range);
    // The image lookup takes the bearing with the opposite sign: 20 from cartesianToPolar is
    // looked up as -20.
    return currentImage().rangeBearingToPixel(range, -bearing, rangeLine, beam);
}

void DeviceLumora::onSetSelectTarget(QVector3D selectionPoint)
{
    lumora::LumoraTrackingControl& tracking = m_imageFlow->tracking();
    // Without a tracker or a received frame the click is dropped, not kept for later.
    if (!tracking.hasTracker() || !imageReceived())
        return;
    const QPointF point =
        lumora::selectionToTracker(selectionPoint, m_position->position(), m_position->heading(), m_drawInvertX);
    tracking.onSetSelectTarget(currentImage(), point);
}

void DeviceLumora::onSetDetectedTargetsColour(QColor colour) { m_imageFlow->tracking().onSetDetectedTargetsColour(colour); }

void DeviceLumora::onSetTargetsColour(QColor colour) { m_imageFlow->tracking().onSetTargetsColour(colour); }

void DeviceLumora::onSetDataBaseDisplay(bool displayDB)
{
    // Stored before the announcement, so a receiver that reads the model back finds the new value.
    m_dataBaseDisplay = displayDB;
    announce(DatabaseDisplay, displayDB);
    emit updated();
}

} // namespace gui
