#pragma once
// Small checks kept with the catalogue: baud rates, dotted IPv4 parts,
// digit strings, and which device type a firmware file name is for.

#include <QString>

namespace gui {

// The rate when it is one the devices know; 19200 otherwise.
int validBaudRate(int rate);
bool isNumberText(const QString& text);
bool isValidIPv4Text(const QString& a, const QString& b, const QString& c, const QString& d);
// The device type id a firmware name names; 0 when none.
int deviceTypeFromFirmwareName(const QString& name);

} // namespace gui
