/*
 * Looks up by device type which overlay views belong to a device, then makes them through the view
 * factory and appends them to the caller's list. The lookup creates no widgets and depends on
 * nothing but its arguments; the last overload supplies the run modes. A name that yields no
 * ViewWidget is logged and skipped, so the result may be a part of the catalogue's list.
 */
#include "views/OverlayCatalogue.h"

#include "views/ViewWidget.h"

#include "application/cmdline/RunModes.h"
#include "framework/base/DeviceFactory.h"
#include "logger/Log.h"

#include <initializer_list>

namespace views {

namespace {

// The same numbers as Qt::AnchorPoint. Each entry below gives them in the order horizontal,
// vertical, kept edge.
constexpr int L = 0, R = 2, T = 3, B = 5;

bool isAnyOf(int type, std::initializer_list<int> types)
{
    for (int t : types)
        if (t == type)
            return true;
    return false;
}

} // namespace

// The first matching branch decides, and a type that matches none gives an empty list. The order
// of the entries is the order in which the overlays are made and appended.
std::vector<OverlayEntry> deviceOverlayEntries(int type, const OverlayConditions& conditions)
{
    std::vector<OverlayEntry> e;
    if (isAnyOf(type, {7, 8, 10, 26})) {
        e = {{"mechanical_sonar_signal_indicator", R, T, R},
             {"mechanical_sonar_toolbar", L, T, B},
             {"mechanical_sonar_az_widget", L, T, B},
             {"lumora_controls", L, B, T}};
        if (type == 7)
            e.push_back({"mechsonar_georef_markers", L, T, B});
    } else if ((type >= 11 && type <= 18) || isAnyOf(type, {41, 50, 56, 60, 64, 65})) {
        e = {{"lumora_toolbar", L, T, R}, {"lumora_az_widget", L, T, B}, {"lumora_controls", L, B, T}};
        if (isAnyOf(type, {15, 56, 65})) {
            // The condition moves the gauge to another corner; it is created hidden in both cases.
            if (conditions.minifiedOrUntethered)
                e.push_back({"depth_gauge", L, B, T, true});
            else
                e.push_back({"depth_gauge", R, T, L, true});
        }
    } else if (type == 24) {
        e = {{"zephalnav_toolbar", L, B, R}, {"zephalnavunit_toolbar", L, T, B}};
        if (conditions.liveData)
            e.push_back({"zephalnav_statusbar", R, B, T});
    } else if (type == 25) {
        e = {{"sub_bottom_profiler_signal_indicator", R, T, R},
             {"sub_bottom_profiler_toolbar", L, T, B},
             {"lumora_controls", L, B, T}};
    } else if (type == 28 || type == 40) {
        e = {{"altimeter_toolbar", L, T, B}};
    } else if (type == 61) {
        e = {{"altimeter_toolbar", L, T, B}, {"altimeterMK2_controls", L, B, T}, {"altimeter_signal_indicator", R, T, R}};
    } else if (type == 32) {
        e = {{"DeviceBathy_toolbar", L, T, B}};
    } else if (type == 43) {
        e = {{"DeviceKestrelAHRS_toolbar", L, T, B}};
    } else if (type == 47) {
        e = {{"lumora_toolbar", L, T, R}, {"lumora_controls", L, B, T}};
    } else if (type == 48) {
        e = {{"zephalnav_targetinfo", R, T, B}};
    } else if (type == 49 || type == 52) {
        // This gauge leaves createdHidden at false, so unlike the one above it is not hidden on
        // creation.
        e = {{"DeviceSeabotixVlbv_Toolbar", L, T, B}, {"depth_gauge", R, T, L}};
    } else if (type == 62) {
        e = {{"lumora_3d_controls", L, B, T}};
    }
    return e;
}

bool createDeviceOverlays(int deviceType, std::vector<DeviceOverlaySpec>& specs, const OverlayConditions& conditions)
{
    bool made = false;
    for (const OverlayEntry& entry : deviceOverlayEntries(deviceType, conditions)) {
        QWidget* widget = gui::createViewWidget(QString::fromStdString(entry.viewName), nullptr);
        auto* view = qobject_cast<ViewWidget*>(widget);
        // qobject_cast gives null both for a null widget and for a widget of another class; the
        // log tells the two apart.
        if (!view) {
            if (widget) {
                SYS_LOG(warning) << "The view made by the name " << entry.viewName << " is no view widget; skipped";
            } else {
                SYS_LOG(info) << "No overlay view is known by the name " << entry.viewName << " (device type "
                              << deviceType << "); skipped";
            }
            // The widget has no parent, so nothing else would free it; deleting null does nothing.
            delete widget;
            continue;
        }
        if (entry.createdHidden)
            view->hide();
        specs.push_back({view, entry.horizontal, entry.vertical, entry.edge});
        // Tells about this call alone; entries already in specs do not count.
        made = true;
    }
    return made;
}

bool createDeviceOverlays(int deviceType, std::vector<DeviceOverlaySpec>& specs, bool liveData)
{
    // The two-value braces can only form an OverlayConditions, so this calls the overload above
    // and not itself. The run modes are read anew on each call.
    return createDeviceOverlays(deviceType, specs, {liveData, app::isMinifiedMode() || app::getUntetheredMode()});
}

} // namespace views
