#pragma once
// Makes the sonar control overlays and the depth gauge creatable by their layout "type" names
// through the view factory, for the layout loader and the overlay catalogue.

namespace views {

void registerOverlayViews();

} // namespace views
