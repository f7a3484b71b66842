/*
 * Applies one exemption rule to both the query and the switch, so overlays that overlaysShown
 * ignores are also the ones showOverlays leaves alone.
 */
#include "views/FrameOverlayVisibility.h"

#include "views/ViewFrame.h"
#include "views/ViewWidget.h"

#include <QVariant>

namespace views {

namespace {

bool controlsOwnVisibility(const ViewFrame& overlay)
{
    const char* name = "controlsOwnVisibility";
    // A property that was never set reads as an invalid QVariant, hence false. The view is asked
    // only if the frame has one.
    return overlay.property(name).toBool() || (overlay.viewWidget() && overlay.viewWidget()->property(name).toBool());
}

} // namespace

bool overlaysShown(const ViewFrame& frame)
{
    for (const ViewFrame::Overlay& overlay : frame.overlays())
        if (overlay.frame && !overlay.frame->isHidden() && !controlsOwnVisibility(*overlay.frame))
            return true;
    return false;
}

void showOverlays(ViewFrame& frame, bool show)
{
    for (const ViewFrame::Overlay& overlay : frame.overlays())
        if (overlay.frame && !controlsOwnVisibility(*overlay.frame))
            overlay.frame->setVisible(show);
}

} // namespace views
