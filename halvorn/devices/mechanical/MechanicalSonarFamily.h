#pragma once
// Registers the scanning-sonar model and its client node for device types
// 7, 8, 10 and 26.

namespace gui {

void registerMechanicalSonarFamily();

} // namespace gui
