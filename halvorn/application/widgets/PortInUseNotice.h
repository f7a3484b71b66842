#pragma once
// The port boxes grey out the serial ports that are already in use, and a
// click on a greyed entry does nothing: the box stayed at "<None>" with no
// word why. On a box that greys ports, a click on a greyed entry now closes
// the list and says which device holds the port, and the entry's tool tip
// says the same.

#include <QString>

#include <functional>

class QComboBox;

namespace app {

// The name of the device that holds a port; empty when no listed device does.
using PortHolderLookup = std::function<QString(const QString& port)>;

// Set by the GUI's device controller while it lives.
void setPortHolderLookup(PortHolderLookup lookup);
// What the notice says of a port in use.
QString portInUseText(const QString& port);

// Makes the box explain its greyed entries; a second call on the same box does nothing.
void explainPortsInUse(QComboBox* box);

} // namespace app
