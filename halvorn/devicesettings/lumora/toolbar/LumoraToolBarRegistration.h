#pragma once
// Makes the view factory build the imaging sonar toolbar for its layout name
// "lumora_toolbar".

namespace gui {

void registerLumoraToolBar();

} // namespace gui
