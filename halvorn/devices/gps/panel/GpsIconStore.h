#pragma once
// A custom chart icon chosen for a GPS goes into the program's "Charts"
// folder under the data location, named after the chosen file; when that
// name is taken the copy becomes <base>_0.<suffix>, then _1 and so on. A file
// already in that folder is used where it lies. Names that would reach
// outside the folder ("/" or ".." in the file name) are refused.

#include <QString>

namespace gpspanel {

struct IconCopy {
    bool refused = false;   // nothing was written and the choice is dropped
    QString path;           // the icon the marker then refers to
};

// `dataLocation` ends with a slash; `source` is the chosen file. Disk work:
// the panel runs it on the disk worker.
IconCopy storeCustomIcon(const QString& source, const QString& dataLocation);
// True when a file name may become a name in the icons' folder.
bool acceptableIconName(const QString& fileName);

} // namespace gpspanel
