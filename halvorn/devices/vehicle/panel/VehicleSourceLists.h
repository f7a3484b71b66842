#pragma once
// The six source lists of the vehicle's Configuration tab: which devices each
// offers, how a stored source is found again among them, how a first source
// is chosen for a fresh vehicle, and the source text an entry stands for.
// GUI thread only.

#include <QString>
#include <QStringList>

#include <memory>

class QComboBox;

namespace gui {

class DeviceVehicle;

namespace vehiclepanel {

enum class SourceKind { Heading, PitchRoll, Depth, Altitude, Gps, Lumora };

// The entries of a kind's list: its fixed entries, then the device names that qualify.
QStringList sourceEntries(SourceKind kind, const DeviceVehicle& vehicle, const QStringList& deviceNames);
// What follows the label's dash, or the whole text when nothing does.
QString sourceOfEntry(const QString& entry);
// Makes the entry with that text current (signals blocked); false when that
// left the first entry or nothing current while the text is not "None".
bool selectText(QComboBox* combo, const QString& text);
// Reselects the stored source of a kind, or chooses a first one; returns the
// source to send to the vehicle when one was chosen, else an empty text.
QString selectStoredSource(SourceKind kind, QComboBox* combo, DeviceVehicle& vehicle);

} // namespace vehiclepanel
} // namespace gui
