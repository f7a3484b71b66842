#include "devices/mechanical/views/FocusedView.h"

#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include "application/shell/MainShell.h"
#include "application/shell/MainWindowAccess.h"

namespace views {

namespace {

ViewController* gridOfMainWindow()
{
    app::MainShell* window = app::mainWindow();
    return window ? window->findChild<ViewController*>() : nullptr;
}

} // namespace

std::optional<std::uint32_t> focusedViewDeviceID()
{
    const ViewController* grid = gridOfMainWindow();
    const ViewWidget* view = grid ? grid->selectedView() : nullptr;
    const ViewDevicePtr device = view ? view->getDevice() : nullptr;
    if (!device)
        return std::nullopt;
    return device->deviceId();
}

bool gridShowsDevice(const ViewDevicePtr& device)
{
    const ViewController* grid = gridOfMainWindow();
    return grid && device && grid->findDeviceView(device) != nullptr;
}

} // namespace views
