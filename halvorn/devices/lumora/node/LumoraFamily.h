#pragma once
// Registers the imaging-sonar family with the device factories: the model
// (group and slave heads included) and its node for every imaging-sonar type id.

namespace gui {

void registerLumoraFamily();

} // namespace gui
