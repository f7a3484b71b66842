// Where the sonar is mounted and where it is: the mounting position, the
// fixed position and the navigation sources the panel chooses.

#include "devices/lumora/model/DeviceLumora.h"

#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "devices/lumora/model/DeviceLumoraLinks.h"

#include <algorithm>
#include <cmath>

namespace gui {

namespace {
enum PositionKey : int { CompassOnline = 76 };
}

void DeviceLumora::onDevicePositionChanged() {}
void DeviceLumora::snapMountingAngle(bool, bool) {}
bool DeviceLumora::useFixedReference() const { return m_links->navigation->useFixedReference(); }
app::CLatLong DeviceLumora::fixedPosition() const { return m_links->navigation->fixedPosition(); }
int DeviceLumora::modemSource() const { return m_links->navigation->navigationUnit(); }
const std::string& DeviceLumora::gpsSource() const { return m_links->navigation->gpsSource(); }
const std::string& DeviceLumora::headingSource() const { return m_links->navigation->headingSource(); }
TP3S DeviceLumora::gpsOffsets() const { return m_links->navigation->gpsOffsets(); }
void DeviceLumora::onSetUseFixedReference(bool) {}
void DeviceLumora::onSetFixedLatitude(double) {}
void DeviceLumora::onSetFixedLongitude(double) {}
void DeviceLumora::onSetFixedPosition(app::CLatLong) {}
void DeviceLumora::onSetModemSource(int) {}
void DeviceLumora::onSetCompassOnline(bool) {}
void DeviceLumora::onSetAttachToNode(ushort) {}
void DeviceLumora::onEnvironmentalSosChanged(double) {}

} // namespace gui
