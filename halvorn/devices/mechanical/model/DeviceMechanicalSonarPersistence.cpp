// The model in the project: its settings record, aux port, display keys,
// dynamic range, mounting and zoom area.
#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include "devices/mechanical/scan/ScanTiming.h"

#include "application/records/SettingsNode.h"

#include <boost/property_tree/ptree.hpp>

namespace gui {

void DeviceMechanicalSonar::saveSettings(boost::property_tree::ptree& node) const
{
    DeviceBase::saveSettings(node);
    m_settings.save(node);
    // The helper works on a set of ports, so the single aux port is wrapped in one here and taken
    // out again as ports[0] on loading.
    devset::SonarAuxPorts ports{{m_aux}};
    devset::saveSonarAuxPorts(ports, node);
    devset::NodeWriter w(node);
    w.put("draw_grid", m_drawGrid);
    w.put("draw_labels", m_drawLabels);
    w.put("draw_sweep", m_drawSweep);
    w.put("draw_invert_x", m_drawInvertX);
    w.put("draw_smooth", m_drawSmooth);
    w.put("palette", m_palette);
    w.put("image_transparency", m_imageTransparency);
    m_dynamicRange.save(node);
    m_position.save(node);
    // Only types that support feature 1 store a zoom area; loadSettings reads these keys under the
    // same condition.
    if (mechsonar::deviceSupportsFeature(typeId(), 1)) {
        w.put("zoom_area_x", m_zoomArea.x());
        w.put("zoom_area_y", m_zoomArea.y());
        w.put("zoom_area_width", m_zoomArea.width());
        w.put("zoom_area_height", m_zoomArea.height());
    }
}

// Restores the model in two stages: first the settings record with the values derived from it,
// then the aux port, display keys, dynamic range, mounting and zoom area. Listeners are told to
// redraw after each.
void DeviceMechanicalSonar::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceBase::loadSettings(node);
    m_settings.load(node);
    // The model works with its own copies of range, gains and resolution, so they must be renewed
    // before the timing and the head's parameters are worked out from them.
    m_rangeDm = m_settings.head.rangeDm;
    // Zoom starts off whatever the project held, which also keeps the setZoomArea call below from
    // sending a zoom request.
    m_settings.zoomOn = false;
    m_gainPercent = {mechsonar::gainPercentOfRaw(m_settings.head.channel1Gain),
                     mechsonar::gainPercentOfRaw(m_settings.head.channel2Gain)};
    m_resolution = m_settings.resolution;
    updateScanTiming();
    applySonarParams();
    clearImages();
    m_scanRectDirty = true;
    // The area is compared with itself here, so without force the call would return at once and
    // the zoom limits would not follow the loaded range.
    setZoomArea(m_zoomArea, true);
    emit updated();
    setDynamicRangeWindowForResolution();
    updateScanTiming();

    devset::SonarAuxPorts ports{{m_aux}};
    devset::loadSonarAuxPorts(ports, node);
    m_aux = ports[0];
    const devset::NodeReader r(node);
    r.read("draw_grid", m_drawGrid);
    r.read("draw_labels", m_drawLabels);
    r.read("draw_sweep", m_drawSweep);
    r.read("draw_invert_x", m_drawInvertX);
    r.read("draw_smooth", m_drawSmooth);
    r.read("palette", m_palette);
    r.read("image_transparency", m_imageTransparency);
    m_dynamicRange.load(node);
    m_position.load(node);
    // The load announces nothing: the mounting is applied here.
    refreshGeometry();
    emit updated();
    if (mechsonar::deviceSupportsFeature(typeId(), 1)) {
        // QRectF gives its parts by value, so they are read into locals that start from the
        // current area and are put together afterwards.
        double x = m_zoomArea.x(), y = m_zoomArea.y(), width = m_zoomArea.width(), height = m_zoomArea.height();
        r.read("zoom_area_x", x);
        r.read("zoom_area_y", y);
        r.read("zoom_area_width", width);
        r.read("zoom_area_height", height);
        m_zoomArea = QRectF(x, y, width, height);
    }
    const auto reference = m_settings.positionReference;
    const bool referenced = reference == devset::DeviceMechanicalSonarSettings::eFixed ||
                            reference == devset::DeviceMechanicalSonarSettings::eMarkers;
    // A passive model holds its reference position until onConnectedToNode sends it. Otherwise the
    // position goes out now, forced so that it is emitted under any reference.
    if (isPassive() && referenced)
        m_positionPending = true;
    else
        setGpsPosition(getReferencePosition(), true);
}

} // namespace gui
