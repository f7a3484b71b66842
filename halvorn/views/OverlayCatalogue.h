#pragma once
// Which overlays a device brings into the frame of its view, in order, and
// where each is anchored. Overlays are made by their view names through the
// view factory; a name nobody has registered gives nothing and is skipped.

#include <string>
#include <vector>

namespace views {

class ViewWidget;

struct OverlayEntry {
    std::string viewName;   // the name the view factory makes it by
    int horizontal = 0;     // anchors and kept edge, numbered as Qt::AnchorPoint
    int vertical = 3;
    int edge = 0;
    bool createdHidden = false;
};

struct OverlayConditions {
    bool liveData = true;               // off while a log is replayed
    bool minifiedOrUntethered = false;  // surface, diver or untethered run modes
};

// The catalogue itself; empty for device types without overlays.
std::vector<OverlayEntry> deviceOverlayEntries(int deviceType, const OverlayConditions& conditions);

struct DeviceOverlaySpec {
    ViewWidget* widget = nullptr;   // new, without a parent; the caller owns it until it is placed
    int horizontal = 0;
    int vertical = 3;
    int edge = 0;
};

// Appends the type's overlays that could be made; true when at least one was.
bool createDeviceOverlays(int deviceType, std::vector<DeviceOverlaySpec>& specs,
                          const OverlayConditions& conditions);
// The same under the program's run modes.
bool createDeviceOverlays(int deviceType, std::vector<DeviceOverlaySpec>& specs, bool liveData);

} // namespace views
