/*
 * Asks the command line's mode getters one after another and returns at the first that answers
 * true, so several flags together are no error.
 */
#include "mainwindow/startup/RunModeChoice.h"

#include "application/cmdline/RunModes.h"
#include "gui/RunState.h"

namespace startup {

std::uint32_t chooseRunMode()
{
    // With surface and diver both set the result is SurfaceDisplay.
    if (app::getSurfaceMode())
        return gui::runstate::SurfaceDisplay;
    if (app::getDiverMode())
        return gui::runstate::DiverDisplay;
    if (app::getPhantra2NavMode())
        return gui::runstate::SimulatorNavigation;
    if (app::getTestModeR200())
        return gui::runstate::CombinedSonarTest;
    if (app::getRemoteSlaveMode())
        return gui::runstate::RemoteSlave;
    if (app::getDisplayBroadcast())
        return gui::runstate::DisplayBroadcast;
    return gui::runstate::Standard;
}

} // namespace startup
