#include "views/ViewTypes.h"

#include "views/overlays/OverlayViews.h"
#include "views/sonar/DeviceSonarWidget.h"

namespace views {

void registerViewTypes()
{
    registerDeviceSonarWidget();
    registerOverlayViews();
}

} // namespace views
