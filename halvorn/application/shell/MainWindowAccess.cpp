/*
 * Gives code outside the window its settings, busy state and replay request without handling the
 * window itself. Each call looks the window up afresh through mainWindow(), so no pointer is kept
 * here that could outlive it.
 */
#include "application/shell/MainWindowAccess.h"

#include "application/geodesy/AngleText.h"
#include "application/shell/MainShell.h"

namespace app {
namespace {

int displayForm()
{
    // Without project settings, angles are shown in decimal degrees.
    const ProjectSettings* settings = ProjectSettings::instance();
    return settings ? settings->coordinates.latLongDisplay : decimalDegrees;
}

} // namespace

std::shared_ptr<AppSettings> getAppSettings()
{
    const MainShell* window = mainWindow();
    // The caller shares ownership, so the settings it holds outlast the window.
    return window ? window->getAppSettings() : nullptr;
}

std::shared_ptr<ProjectSettings> getProjectSettings()
{
    const MainShell* window = mainWindow();
    return window ? window->getProjectSettings() : nullptr;
}

void setMainWindowBusy()
{
    if (MainShell* window = mainWindow()) {
        window->setEnabled(false);
        window->activateWindow();
    }
}

void clearMainWindowBusy()
{
    if (MainShell* window = mainWindow())
        window->setEnabled(true);
}

void emitOpenReplayFiles()
{
    if (MainShell* window = mainWindow())
        emit window->openReplayFiles();
}

bool getMainWindowStateFlag()
{
    const MainShell* window = mainWindow();
    return window && window->applyingReplayConfiguration();
}

// The third argument selects the overload that takes a display form; with two, this function would
// call itself.
void formatAngle(QString& text, double value) { formatAngle(text, value, displayForm()); }

void formatLatLong(QString& latText, QString& longText, const CLatLong& position)
{
    formatLatLong(latText, longText, position, displayForm());
}

} // namespace app
