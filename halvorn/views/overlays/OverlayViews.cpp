#include "views/overlays/OverlayViews.h"

#include "views/overlays/Lumora3DControls.h"
#include "views/overlays/LumoraControls.h"

#include "devices/base/DeviceFactory.h"

namespace views {

void registerSonarControlOverlays()
{
    gui::registerViewWidget(LumoraControls::typeName, [](QWidget* parent) { return new LumoraControls(parent); });
    gui::registerViewWidget(Lumora3DControls::typeName,
                            [](QWidget* parent) { return new Lumora3DControls(parent); });
}

} // namespace views
