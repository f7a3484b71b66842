#pragma once
// Fills of the two recurring combo boxes: baud rates and serial ports.

#include <QStringList>

class QComboBox;

namespace app {

// Rates as text with the rate as user data; standardRatesOnly leaves out 300,
// 600, 1200, 14400, 230400, 460800 and 921600.
void populateComboBox(QComboBox* box, bool standardRatesOnly);

// The ports in list order; those in use are greyed and cannot be selected (a
// click on one says who holds it, PortInUseNotice.h); the current port is
// selected even when it is in use. Nothing when box is null.
void fillComboBoxNoSignals(QComboBox* box, const QStringList& ports, const QStringList& portsInUse,
                           const QString& current);

} // namespace app
