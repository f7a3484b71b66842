#pragma once
// The COM port assigned to one of the hub's named ports ("Hub A" ...), as a
// properties field shows it. GUI thread.

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class QLineEdit;

namespace gui {

// The port number assigned to a port name; false when none is known.
using HubPortLookup = std::function<bool(const std::string& name, std::uint16_t& number)>;

// Empty when the lookup knows no port (or gives 0), "COM n" for 1 to 199, "Error" otherwise.
QString hubPortText(const HubPortLookup& lookup, const QString& portName);
void showHubPortName(const HubPortLookup& lookup, const QString& portName, QLineEdit* edit);

} // namespace gui
