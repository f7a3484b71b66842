// The data-output routing and the tracking settings as the panel reads and builds them.

#include "devices/lumora/model/DeviceLumora.h"

#include "devices/lumora/model/DeviceLumoraImageFlow.h"

namespace gui {

const console::RemV4OutputRequest& DeviceLumora::remV4Config() const { return m_imageFlow->outputs().routing(); }
void DeviceLumora::storeAndSendRemV4Config(const console::RemV4OutputRequest&) {}
std::pair<int, std::string> DeviceLumora::findOtherLumoraDevices(bool) const { return {9600, {}}; }
uint DeviceLumora::pkrvtrFrame() const { return 0; }
uint DeviceLumora::pkrvtrRate() const { return 0; }
bool DeviceLumora::viewPkrvtr() const { return m_imageFlow->outputs().viewPkrvtr(); }
bool DeviceLumora::viewUdp() const { return m_imageFlow->outputs().viewUdp(); }
bool DeviceLumora::targetTrackingEnabled() const { return m_imageFlow->tracking().trackingEnabled(); }
int DeviceLumora::targetTrackingType() const { return m_imageFlow->tracking().trackingType(); }
void DeviceLumora::onSetSelectTemplate(bool) {}
void DeviceLumora::onSetSelectTarget(QVector3D) {}
void DeviceLumora::onSetDetectedTargetsColour(QColor) {}
void DeviceLumora::onSetTargetsColour(QColor) {}
void DeviceLumora::onSetDataBaseDisplay(bool) {}

} // namespace gui
