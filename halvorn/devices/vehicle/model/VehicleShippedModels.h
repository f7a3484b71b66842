#pragma once
// The models shipped with the program, in its folder "models" and the
// folders below it: the imaging sonars' housings, listed by sonar, and the
// other shipped models, listed by name. The lists keep the folder search's order.

#include <QString>
#include <QStringList>

namespace gui::vehicle {

// Every "*.vlm" file below folder, subfolders included.
QStringList shippedModelFiles(const QString& folder);

// The sonar entries ("R130", "ZephalLumora", ...) of the files that are sonar housings.
QStringList lumoraModelEntries(const QStringList& files);
// The file, below the models folder ("/Lumora R130.vlm"), of a sonar entry; empty when none fits.
QString lumoraModelFile(const QString& entry);

// The other files' names up to their first "."; the BlueROV2 and Outland
// models only in their modes.
QStringList otherModelEntries(const QStringList& files, bool blueRov2Mode, bool outlandMode);

} // namespace gui::vehicle
