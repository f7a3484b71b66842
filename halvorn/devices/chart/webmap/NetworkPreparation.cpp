#include "devices/chart/webmap/NetworkPreparation.h"

#include <QNetworkAccessManager>

namespace gui {

void prepareQtNetwork()
{
    // Making a manager is what sets Qt's network configuration up; the
    // manager itself is not wanted.
    QNetworkAccessManager manager;
}

} // namespace gui
