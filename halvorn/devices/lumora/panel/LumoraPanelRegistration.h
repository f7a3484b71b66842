#pragma once
// Makes the imaging sonar's settings panel the properties panel of every
// imaging-sonar type id. Call after the family itself is registered (a
// family registration replaces the panel maker of its ids).

namespace gui {

void registerLumoraPanel();

} // namespace gui
