// The sonar's network address, ping broadcast, name, power and reboot.

#include "devices/lumora/model/DeviceLumora.h"

#include "devices/lumora/model/DeviceLumoraLinks.h"
#include "devices/lumora/model/LumoraDefaults.h"

#include "application/cmdline/RunModes.h"

namespace gui {

void DeviceLumora::changePingBroadcast(bool) {}
bool DeviceLumora::pingBroadcast() const { return false; }
void DeviceLumora::onSetSonarIpAddress(uint, uint, bool) {}
void DeviceLumora::onSetLumoraName(QString) {}
void DeviceLumora::onRebootSonar() {}
void DeviceLumora::onSetSonarPower(bool) {}

} // namespace gui
