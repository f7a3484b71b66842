#pragma once
// This computer's usable IPv4 addresses for the screencast's host list.

#include <QStringList>

namespace app {

// Non-loopback IPv4 addresses of interfaces with a hardware address, sorted
// as text ignoring case; "127.0.0.1" alone when there is none.
QStringList listHostAddresses();

// listHostAddresses with the stored host put in front when it is not listed.
QStringList hostAddresses(const QString& storedHost);

} // namespace app
