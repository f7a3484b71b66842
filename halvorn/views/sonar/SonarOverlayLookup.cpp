/*
 * Stops at the first overlay that counts; isHidden() asks for the overlay's own state, and an
 * unset property reads as false.
 */
#include "views/sonar/SonarOverlayLookup.h"

#include "views/ViewFrame.h"
#include "views/ViewWidget.h"

#include <QVariant>

namespace views {

bool overlaysShown(const ViewFrame& frame)
{
    for (const ViewFrame::Overlay& overlay : frame.overlays())
        if (overlay.frame && !overlay.frame->isHidden() &&
            !overlay.frame->property("controlsOwnVisibility").toBool())
            return true;
    return false;
}

} // namespace views
