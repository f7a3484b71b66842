// The display settings of the sonar's views: dual display, mirroring, blend
// distance, height scale, depth text, freeze button and the display filters.

#include "devices/lumora/model/DeviceLumora.h"

#include "devices/lumora/model/DeviceLumoraImageFlow.h"

#include "application/widgets/DynamicRange.h"

namespace gui {

void DeviceLumora::changeDualDisplay(bool) {}
void DeviceLumora::changeInvertX(bool) {}
void DeviceLumora::changeCombinedDistance(double) {}
void DeviceLumora::changeZScale(float) {}
bool DeviceLumora::displayFiltersEnabled() const { return m_imageFlow->options().levels.on; }
int DeviceLumora::filterAveraging() const { return m_imageFlow->options().levels.averaging; }
int DeviceLumora::filterMovement() const { return m_imageFlow->options().levels.movement; }
int DeviceLumora::filterPersistence() const { return m_imageFlow->options().levels.persistence; }
void DeviceLumora::onSetShowDepthTextOnly(bool) {}
void DeviceLumora::onSetShowFreezeButton(bool) {}
void DeviceLumora::onSyncFreezeButtonVisibleState(bool) {}

} // namespace gui
