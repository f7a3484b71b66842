/*
 * Turns a left double-click into doubleClicked and ignores the other buttons.
 */
#include "framework/manager/DeviceTableButton.h"

#include <QMouseEvent>

namespace gui {

void DeviceTableButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

} // namespace gui
