#pragma once
// Registers the altimeter-with-attitude unit's model and node for type 43.

namespace gui {

void registerKestrelAhrsFamily();

} // namespace gui
