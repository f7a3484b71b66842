/*
 * Takes the default overlay placement from gui, whose function fills the three references
 * directly.
 */
#include "views/ViewDeviceSource.h"

#include "framework/base/DeviceFactory.h"

namespace views {

bool ViewDeviceSource::defaultOverlayPlacement(int type, int& horizontal, int& vertical, int& edge) const
{
    return gui::defaultOverlayPlacement(type, horizontal, vertical, edge);
}

} // namespace views
