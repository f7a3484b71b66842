#pragma once
// Registers the altimeter models and node for their device types: the
// altimeter on its own line (28) and the one on a sonar's port (40).

namespace gui {

void registerAltimeterFamily();

} // namespace gui
