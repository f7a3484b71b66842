#pragma once
// Registers the acoustic positioning system (type 24) with the device
// factories: its model, client node and plan view, its overlays by their view
// names, and its chart renderers and scene-centre supplier; and the acoustic
// modem (type 22): its model, client node and settings panel. GUI thread, at start-up.

#include <functional>

class QObject;

namespace gui {

void registerPositioningFamily();

// The program's recording and replay control, whose replay time
// ("replayDateTime(QDateTime)") and stop ("replayStop(bool)") the unit tables
// follow; installed by the window once the control exists.
void setPositioningReplaySource(std::function<QObject*()> source);
QObject* positioningReplaySource();

} // namespace gui
