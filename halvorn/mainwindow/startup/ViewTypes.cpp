/*
 * Runs the sonar, annotation and overlay registrations in turn, with no guard of its own against
 * repeated calls.
 */
#include "mainwindow/startup/ViewTypes.h"

#include "devices/annotate/views/DeviceAnnotateWidget.h"
#include "views/overlays/OverlayViews.h"
#include "devices/lumora/views/DeviceSonarWidget.h"

namespace views {

void registerViewTypes()
{
    registerDeviceSonarWidget();
    registerDeviceAnnotateWidget();
    registerOverlayViews();
}

} // namespace views
