/*
 * Walks the network interfaces for IPv4 addresses and never returns an empty list, so a caller may
 * take its first entry unchecked. The stored host goes in after the sort, which keeps it first.
 */
#include "application/settings/ScreencastHosts.h"

#include <QNetworkInterface>

namespace app {

QStringList listHostAddresses()
{
    QStringList list;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (interface.hardwareAddress().isEmpty())
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            if (!list.contains(address.toString()))
                list << address.toString();
        }
    }
    if (list.isEmpty())
        list << QStringLiteral("127.0.0.1");
    list.sort(Qt::CaseInsensitive);
    return list;
}

QStringList hostAddresses(const QString& storedHost)
{
    QStringList list = listHostAddresses();
    if (!list.contains(storedHost))
        list.prepend(storedHost);
    return list;
}

} // namespace app
