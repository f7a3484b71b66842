/*
 * Holds the zoom sector the user chose, with the range and bearing limits it is kept to. The
 * setters clamp their value and pass it to store, which emits the whole record if something
 * changed. Whole-record writes and loading bypass the clamping, and loading emits nothing.
 */
#include "devices/lumora/zoom/AcousticZoomSettings.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>

namespace lumora {

AcousticZoomSettings::AcousticZoomSettings(QObject* parent) : QObject(parent)
{
    m_config.magnitude = 1.5;
    m_config.startRange = 1.0;
    m_config.endRange = 2.0;
    m_config.startBearing = -10.0;
    m_config.endBearing = 10.0;
}

// Copies the values unclamped and leaves force as it was. It emits even for an equal record, and
// only once all fields are in place, so listeners do not see a half-written sector.
void AcousticZoomSettings::setConfig(const AcousticZoomConfig& config)
{
    m_config.enabled = config.enabled;
    m_config.thirdByte = config.thirdByte;
    m_config.magnitude = config.magnitude;
    m_config.startRange = config.startRange;
    m_config.endRange = config.endRange;
    m_config.startBearing = config.startBearing;
    m_config.endBearing = config.endBearing;
    emit acousticZoomChanged(m_config);
}

bool AcousticZoomSettings::isSameArea(double startRange, double endRange, double startBearing, double endBearing) const
{
    return m_config.startRange == startRange && m_config.endRange == endRange
        && m_config.startBearing == startBearing && m_config.endBearing == endBearing;
}

// The field must be a member of m_config, since that is what the signal carries. Staying silent on
// an equal value lets setters be connected back to their source without looping.
void AcousticZoomSettings::store(double& field, double value)
{
    if (field == value)
        return;
    field = value;
    emit acousticZoomChanged(m_config);
}

void AcousticZoomSettings::onEnable(bool enabled)
{
    const std::uint8_t value = enabled ? 1 : 0;
    if (m_config.enabled == value)
        return;
    m_config.enabled = value;
    emit acousticZoomChanged(m_config);
}

// The start is held to the lower limit only and the end to the upper only: with a maximum of 20,
// an end of 25 is stored as 20.
void AcousticZoomSettings::onSetStartRange(double range) { store(m_config.startRange, std::max(range, m_rangeMinimum)); }
void AcousticZoomSettings::onSetEndRange(double range) { store(m_config.endRange, std::min(range, m_rangeMaximum)); }
void AcousticZoomSettings::onSetStartBearing(double bearing)
{
    store(m_config.startBearing, std::max(bearing, m_bearingMinimum));
}
void AcousticZoomSettings::onSetEndBearing(double bearing)
{
    store(m_config.endBearing, std::min(bearing, m_bearingMaximum));
}
void AcousticZoomSettings::onSetRangeMaximum(double range)
{
    m_rangeMaximum = range;
    // Lowering the maximum pulls the end in, but raising it does not bring the old end back: an
    // end of 15 cut to 10 stays 10.
    store(m_config.endRange, std::min(m_config.endRange, range));
    emit rangeLimitsChanged(m_rangeMinimum, m_rangeMaximum);
}

void AcousticZoomSettings::onSetBearingLimits(ApertureLimits limits)
{
    m_bearingMaximum = limits.upper;
    m_bearingMinimum = limits.lower;
    // Each bearing that moves emits its own record. With limits of 35 and -35, a sector from -50
    // to 20 becomes -35 to 20 with one signal.
    store(m_config.startBearing, std::max(m_config.startBearing, m_bearingMinimum));
    store(m_config.endBearing, std::min(m_config.endBearing, m_bearingMaximum));
    emit bearingLimitsChanged(m_bearingMinimum, m_bearingMaximum);
}

// A missing node changes nothing, and a missing or unreadable value keeps the current one. Since
// no signal follows, the caller has to pass the result on, as AcousticZoom::restore does by
// copying the record.
void AcousticZoomSettings::loadSettings(const boost::property_tree::ptree& tree)
{
    const auto node = tree.get_child_optional(kNodeName);
    if (!node)
        return;
    if (const auto enabled = node->get_optional<bool>("enabled"))
        m_config.enabled = *enabled ? 1 : 0;
    m_config.startRange = node->get<double>("start_range", m_config.startRange);
    m_config.endRange = node->get<double>("end_range", m_config.endRange);
    m_config.startBearing = node->get<double>("start_bearing", m_config.startBearing);
    m_config.endBearing = node->get<double>("end_bearing", m_config.endBearing);
}

void AcousticZoomSettings::saveSettings(boost::property_tree::ptree& tree) const
{
    boost::property_tree::ptree node;
    node.put("enabled", m_config.enabled != 0);
    node.put("start_range", m_config.startRange);
    node.put("end_range", m_config.endRange);
    node.put("start_bearing", m_config.startBearing);
    node.put("end_bearing", m_config.endBearing);
    // Replaces a node already stored under this name. Magnitude, the third byte and the limits are
    // not saved.
    tree.put_child(kNodeName, node);
}

} // namespace lumora
