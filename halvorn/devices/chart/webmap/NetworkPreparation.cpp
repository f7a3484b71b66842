#include "devices/chart/webmap/NetworkPreparation.h"

#include <QNetworkAccessManager>

#include <utility>

namespace gui {

NetworkPreparation::NetworkPreparation(Prepare prepare) : m_prepare(std::move(prepare))
{
    setObjectName(QStringLiteral("Web map network set-up"));
}

NetworkPreparation::~NetworkPreparation() { wait(); }

void NetworkPreparation::run()
{
    if (m_prepare) {
        m_prepare();
        return;
    }
    // Making a manager is what sets Qt's network configuration up; the
    // manager itself is not wanted.
    QNetworkAccessManager manager;
}

} // namespace gui
