#pragma once
// Serial port boxes that also take a device path typed by the user, for a
// port the host's COM table does not name (a pseudo-terminal, an adapter
// under /dev/serial/by-id). The box lists the COM names as before; a typed
// absolute path is added to the list and chosen, so the box's
// currentIndexChanged and activated handlers see it like any listed port.

#include <QStringList>

class QComboBox;

namespace widgets {

// True for text that can name a device: absolute, bounded, no control characters.
bool isTypedPortPath(const QString& text);

// Makes the box editable for paths only; a typed path confirmed by Return is
// added (once) and selected. Listed ports are still chosen from the list.
void acceptTypedPortPaths(QComboBox* box);

// The port list to show: `ports`, with `current` added at the end when it is a
// typed path the list does not hold.
QStringList portsWithTypedPath(QStringList ports, const QString& current);

} // namespace widgets
