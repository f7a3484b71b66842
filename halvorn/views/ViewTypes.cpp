/*
 * Registers the sonar, annotate and overlay views by calling the registration function of each in
 * turn.
 */
#include "views/ViewTypes.h"

#include "views/annotate/DeviceAnnotateWidget.h"
#include "views/overlays/OverlayViews.h"
#include "views/sonar/DeviceSonarWidget.h"

namespace views {

void registerViewTypes()
{
    registerDeviceSonarWidget();
    registerDeviceAnnotateWidget();
    registerOverlayViews();
}

} // namespace views
