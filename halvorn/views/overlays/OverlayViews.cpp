#include "views/overlays/OverlayViews.h"

#include "views/overlays/Lumora3DControls.h"
#include "views/overlays/LumoraControls.h"

#include "widgets/DepthGauge.h"

#include "framework/base/DeviceFactory.h"

namespace views {

void registerOverlayViews()
{
    gui::registerViewWidget(LumoraControls::typeName, [](QWidget* parent) { return new LumoraControls(parent); });
    gui::registerViewWidget(Lumora3DControls::typeName,
                            [](QWidget* parent) { return new Lumora3DControls(parent); });
    // Shown unless its creator hides it: the catalogue does so for the sonars' gauges.
    gui::registerViewWidget(widgets::DepthGauge::typeName,
                            [](QWidget* parent) { return new widgets::DepthGauge(false, parent); });
}

} // namespace views
