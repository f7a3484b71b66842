#include "devices/sensorhub/model/HubPortName.h"

#include <QLineEdit>

namespace gui {

QString hubPortText(const HubPortLookup& lookup, const QString& portName)
{
    std::uint16_t number = 0;
    if (!lookup || !lookup(portName.toStdString(), number) || number == 0)
        return QString();
    if (number <= 199)
        return QStringLiteral("COM %1").arg(number);
    return QStringLiteral("Error");
}

void showHubPortName(const HubPortLookup& lookup, const QString& portName, QLineEdit* edit)
{
    if (edit)
        edit->setText(hubPortText(lookup, portName));
}

} // namespace gui
