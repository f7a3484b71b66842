#pragma once
// Joins the scanning sonars to each device controller: the listed devices
// and their nodes, the chart that shows a sonar, the focused view's device,
// and the list's and nodes' events. Part of the family's registration.

namespace gui {

void registerMechanicalSonarHookup();

} // namespace gui
