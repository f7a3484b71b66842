// The display settings of the sonar's views: dual display, mirroring, blend
// distance, height scale, depth text, freeze button and the display filters.

#include "devices/lumora/model/DeviceLumora.h"

#include "devices/lumora/model/DeviceLumoraImageFlow.h"

#include "application/widgets/DynamicRange.h"

#include <boost/property_tree/ptree.hpp>

namespace gui {

// An unchanged value returns before either signal, so setting the same state twice emits nothing.
// On a change the field is stored first, so a slot that reads the model back sees the new value.
void DeviceLumora::changeDualDisplay(bool on)
{
    if (m_dualDisplay == on)
        return;
    m_dualDisplay = on;
    emit dualDisplayUpdated(on);
    emit updated();
}

void DeviceLumora::changeInvertX(bool on)
{
    if (m_drawInvertX == on)
        return;
    m_drawInvertX = on;
    emit updated();
}

// The comparison is exact, with no tolerance: 2.0 after 2.0 is ignored, while the smallest
// rounding difference counts as a change and emits updated().
void DeviceLumora::changeCombinedDistance(double metres)
{
    if (m_combinedDistance == metres)
        return;
    m_combinedDistance = metres;
    emit updated();
}

void DeviceLumora::changeZScale(float scale)
{
    if (m_zScale == scale)
        return;
    m_zScale = scale;
    emit updated();
}

bool DeviceLumora::displayFiltersEnabled() const { return m_imageFlow->options().levels.on; }

int DeviceLumora::filterAveraging() const { return m_imageFlow->options().levels.averaging; }

int DeviceLumora::filterMovement() const { return m_imageFlow->options().levels.movement; }

int DeviceLumora::filterPersistence() const { return m_imageFlow->options().levels.persistence; }

// Unlike the change methods above, this has no equality check, so repeating the same value
// announces it again.
void DeviceLumora::onSetShowDepthTextOnly(bool enabled)
{
    m_depthAsTextOnly = enabled;
    announce(lumorakeys::DepthTextOnly, enabled);
}

void DeviceLumora::onSetShowFreezeButton(bool enabled)
{
    m_showFreezeButton = enabled;
    announce(lumorakeys::ShowFreezeButton, enabled);
}

void DeviceLumora::onSyncFreezeButtonVisibleState(bool visible)
{
    m_freezeButtonVisible = visible;
    emit setFreezeButtonVisible(visible);
}

// Both parts write into the one node, and loadDisplaySettings hands the same kind of node to both,
// so their keys must stay distinct.
void DeviceLumora::saveDisplaySettings(boost::property_tree::ptree& node) const
{
    m_position->save(node);
    m_dynamicRange->save(node);
}

void DeviceLumora::loadDisplaySettings(const boost::property_tree::ptree& node)
{
    // The position is taken whole, then its mounting mode is announced once.
    const bool blocked = m_position->blockSignals(true);
    m_position->load(node);
    // Puts back the earlier state instead of plain false, so a position that was already blocked
    // stays blocked.
    m_position->blockSignals(blocked);
    applyDevicePosition(true);
    m_dynamicRange->load(node);
}

} // namespace gui
