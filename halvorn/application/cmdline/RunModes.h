#pragma once
// Process-wide run-mode flags and the files named on the command line.
// The flags are written once by parseCommandLine on the GUI thread before other
// threads start; afterwards only clearDeveloperMode and setUntetheredMode write,
// so every flag is atomic and may be read from any thread. The queued files and
// the project path belong to the GUI thread.

#include <QString>
#include <QStringList>

namespace app {

bool getEngineeringMode();
bool getDeveloperMode();
void clearDeveloperMode();
bool getDiverMode();
bool getSurfaceMode();
bool isMinifiedMode();          // surface, diver or untethered
bool getUntetheredMode();
void setUntetheredMode();
bool getVLBVMode();
bool getPhantra2NavMode();
bool getDisplayFPS();
bool getDisplayBroadcast();
bool getOutOfWaterMode();
bool getBlueROV2Mode();
bool getTestModeR200();
bool getRemoteSlaveMode();
bool getOutlandMode();

bool hasProjectToOpen();
QString getProjectToOpen();
bool hasFilesToOpen();
QStringList getFilesToOpen();
void takeFilesToOpen();

// Every mode flag, in the order of the command-line options.
enum class RunMode : int {
    engineering, developer, diver, surface, untethered, vLBV, phantra2Nav, displayFPS,
    displayBroadcast, outOfWater, blueROV2, testR200, remoteSlave, outland, count
};

namespace runmodes_detail {
// Written only by the parser; kept here so the accessors stay trivial.
void setFlag(RunMode mode, bool on);
bool flag(RunMode mode);
void setProjectToOpen(const QString& path);
void setFilesToOpen(const QStringList& files);
} // namespace runmodes_detail

} // namespace app
