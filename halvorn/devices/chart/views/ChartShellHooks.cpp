/*
 * Stores one program-wide set of callbacks and searches the open windows for the grid that shows a
 * device.
 */
#include "devices/chart/views/ChartShellHooks.h"

#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include <QApplication>

namespace views {

namespace {

ChartShellHooks& hooks()
{
    static ChartShellHooks installed;
    return installed;
}

} // namespace

void setChartShellHooks(ChartShellHooks installed) { hooks() = std::move(installed); }

// The reference stays valid, but its contents change when hooks are installed again.
const ChartShellHooks& chartShellHooks() { return hooks(); }

ViewController* findGridShowing(const ViewDevicePtr& device, ViewFrame** frame)
{
    // Cleared first, so that each return without a match leaves the caller a null frame.
    if (frame)
        *frame = nullptr;
    if (!device)
        return nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        QList<ViewController*> grids = top->findChildren<ViewController*>();
        // findChildren leaves out the widget it is called on, so a grid that is itself a window is
        // added by hand.
        if (auto* self = qobject_cast<ViewController*>(top))
            grids.prepend(self);
        for (ViewController* grid : grids) {
            if (ViewFrame* found = grid->findFrameForDevice(device)) {
                if (frame)
                    *frame = found;
                return grid;
            }
        }
    }
    return nullptr;
}

} // namespace views
