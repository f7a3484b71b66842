#pragma once
// A device panel's Name box holds only the name a user gave after the type's
// prefix ("Ship" of "GPS - Ship"), so for a device listed under a label of
// another form ("Simulated GPS") or its type name it stays empty while the
// device list shows a name. The box then shows the listed name in grey as its
// place-holder, and says so in its tool tip, following the device's label
// while the panel lives. GUI thread only.

class QLineEdit;

namespace gui {

class DeviceBase;

void showListedName(QLineEdit* nameBox, const DeviceBase& device);

} // namespace gui
