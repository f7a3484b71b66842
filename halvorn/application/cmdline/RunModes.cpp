#include "application/cmdline/RunModes.h"

#include <array>
#include <atomic>

namespace app {
namespace {

std::array<std::atomic<bool>, static_cast<size_t>(RunMode::count)> g_flags{};

// GUI thread only.
QString& projectToOpen()
{
    static QString path;
    return path;
}

QStringList& filesToOpen()
{
    static QStringList files;
    return files;
}

} // namespace

namespace runmodes_detail {
void setFlag(RunMode mode, bool on) { g_flags[static_cast<size_t>(mode)].store(on); }
bool flag(RunMode mode) { return g_flags[static_cast<size_t>(mode)].load(); }
void setProjectToOpen(const QString& path) { projectToOpen() = path; }
void setFilesToOpen(const QStringList& files) { filesToOpen() = files; }
} // namespace runmodes_detail

using runmodes_detail::flag;

bool getEngineeringMode() { return flag(RunMode::engineering); }
bool getDeveloperMode() { return flag(RunMode::developer); }
void clearDeveloperMode() { runmodes_detail::setFlag(RunMode::developer, false); }
bool getDiverMode() { return flag(RunMode::diver); }
bool getSurfaceMode() { return flag(RunMode::surface); }
bool isMinifiedMode() { return flag(RunMode::surface) || flag(RunMode::diver) || flag(RunMode::untethered); }
bool getUntetheredMode() { return flag(RunMode::untethered); }
void setUntetheredMode() { runmodes_detail::setFlag(RunMode::untethered, true); }
bool getVLBVMode() { return flag(RunMode::vLBV); }
bool getPhantra2NavMode() { return flag(RunMode::phantra2Nav); }
bool getDisplayFPS() { return flag(RunMode::displayFPS); }
bool getDisplayBroadcast() { return flag(RunMode::displayBroadcast); }
bool getOutOfWaterMode() { return flag(RunMode::outOfWater); }
bool getBlueROV2Mode() { return flag(RunMode::blueROV2); }
bool getTestModeR200() { return flag(RunMode::testR200); }
bool getRemoteSlaveMode() { return flag(RunMode::remoteSlave); }
bool getOutlandMode() { return flag(RunMode::outland); }

bool hasProjectToOpen() { return !projectToOpen().isEmpty(); }
QString getProjectToOpen() { return projectToOpen(); }
bool hasFilesToOpen() { return !filesToOpen().isEmpty(); }
QStringList getFilesToOpen() { return filesToOpen(); }
void takeFilesToOpen() { filesToOpen().clear(); }

} // namespace app
