// An overlay frame dropped beside a frame of the grid: one that draws with
// OpenGL gives way to a full view of its device, any other becomes a grid
// frame itself (ViewController::onMoveView).
#include "views/ViewController.h"

#include "views/GLWidgetLookup.h"
#include "views/ViewFrame.h"

namespace views {

bool ViewController::replaceOverlayByFullView(ViewFrame* overlay, ViewFrame* anchor, int side)
{
    ViewWidget* view = overlay->viewWidget();
    if (!view || !findGLWidget(view))
        return false;
    // Without a listed device nothing could open in its place; the overlay
    // then moves into the grid as it is.
    const ViewDevicePtr device = view->getDevice();
    if (!device || !findListedDevice(device->deviceType(), device->deviceId()))
        return false;
    settle();
    if (ViewFrame* host = ViewWidget::getViewFrame(overlay))
        host->takeOverlay(overlay);
    overlay->hide();
    // Asked from inside the drop on the anchor; the overlay goes after it.
    overlay->deleteLater();
    onAddDeviceView(device->deviceType(), device->deviceId(), anchor, side);
    return true;
}

} // namespace views
