#pragma once
// Joins the imaging sonars to each device controller: the device list they
// pick their position and heading sources from, and a new look whenever a
// node joins, and the controller's services for the sensors on a sonar's
// auxiliary ports. Part of the family's registration.

namespace gui {

void registerLumoraNodeHookup();

} // namespace gui
