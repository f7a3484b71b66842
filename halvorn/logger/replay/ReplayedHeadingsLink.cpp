/*
 * Connects the recorder's compass signal to the shared ReplayedHeadings instance; call it once per
 * recorder, since a second call would deliver each heading twice.
 */
#include "logger/replay/ReplayedHeadingsLink.h"

#include "devices/gps/render/ReplayedHeadings.h"
#include "logger/LoggerController.h"

namespace gui {

void connectReplayedHeadings(LoggerController& recorder)
{
    QObject::connect(&recorder, &LoggerController::sendZephalNavCompassData,
                     &gpsrender::ReplayedHeadings::instance(), &gpsrender::ReplayedHeadings::onHeading);
}

} // namespace gui
