// The model in the project: its settings record, aux port, display keys,
// dynamic range and mounting.
#include "devices/profiler/model/DeviceSubBottomProfiler.h"

#include "devices/profiler/records/PingTiming.h"

#include "application/records/SettingsNode.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>

namespace gui {

void DeviceSubBottomProfiler::saveSettings(boost::property_tree::ptree& node) const
{
    DeviceBase::saveSettings(node);
    m_settings.save(node);
    devset::SonarAuxPorts ports{{m_aux}};
    devset::saveSonarAuxPorts(ports, node);
    devset::NodeWriter w(node);
    w.put("draw_grid", m_drawGrid);
    w.put("draw_labels", m_drawLabels);
    w.put("draw_invert_x", m_drawInvertX);
    w.put("palette", m_palette.toStdString());
    m_dynamicRange.save(node);
    m_position.save(node);
}

void DeviceSubBottomProfiler::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceBase::loadSettings(node);
    m_settings.load(node);
    auto& head = m_settings.head;
    m_rangeDm = head.rangeDm;
    // The project keeps the gain bytes in the gain block only: both copies follow it, so the
    // percentages shown and the bytes sent agree after a reload.
    head.channel1Gain = head.gainLo;
    head.channel2Gain = head.gainHi;
    m_gainPercent = {sbp::gainPercentOfByte(head.gainLo), sbp::gainPercentOfByte(head.gainHi)};
    m_resolution = std::clamp(m_settings.resolution, 0, 3);
    updatePingTiming();
    applySonarParams();
    m_trace.clear();
    m_channels = m_samplesPerChannel = 0;
    m_extentDirty = true;
    emit updated();
    setDynamicRangeWindowForResolution();
    updatePingTiming();

    devset::SonarAuxPorts ports{{m_aux}};
    devset::loadSonarAuxPorts(ports, node);
    m_aux = ports[0];
    const devset::NodeReader r(node);
    r.read("draw_grid", m_drawGrid);
    r.read("draw_labels", m_drawLabels);
    r.read("draw_invert_x", m_drawInvertX);
    std::string palette = m_palette.toStdString();
    r.read("palette", palette);
    m_palette = QString::fromStdString(palette);
    m_dynamicRange.load(node);
    m_position.load(node);
    onDevicePositionChanged();   // the load announces nothing
    if (isPassive() && m_settings.positionReference == devset::DeviceSubBottomProfilerSettings::eFixed)
        m_positionPending = true;
    else
        setReferencePosition(referencePosition(), true);
}

} // namespace gui
