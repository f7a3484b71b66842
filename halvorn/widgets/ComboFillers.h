#pragma once
// Fillers of port-setting combo boxes that several device panels share.
// Each blocks the combo box's signals while it works, clears it and adds
// plain entries (no icons, no data).

#include <QString>

class QComboBox;

namespace widgets {

// The entries of `list` split at commas, empty parts skipped, in order.
void fillComboFromList(QComboBox* combo, const QString& list);

// The serial rates (from 4800 with lowRate, else from 9600) or, when not
// serial, the three ArcNet rates.
void fillBaudRateCombo(QComboBox* combo, bool serial, bool lowRate);

} // namespace widgets

using widgets::fillBaudRateCombo;
using widgets::fillComboFromList;
