#pragma once
// The program's web-map settings (cache, key) that the chart's map renderers
// hand their services: the application's own, or, without an application
// shell (tools, tests), one object read from the settings store.

namespace app {
class GoogleMapsAppSettings;
}

namespace gui {

app::GoogleMapsAppSettings& webMapAppSettings();

} // namespace gui
