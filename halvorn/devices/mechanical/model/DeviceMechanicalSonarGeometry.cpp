// What the views ask of the scan's geometry, and the acoustic-zoom area.
#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include "devices/mechanical/scan/ScanTiming.h"
#include "devices/mechanical/scan/ZoomArea.h"

#include "application/units/AppUnits.h"

#include <algorithm>

namespace gui {

double DeviceMechanicalSonar::startBearing() const { return mechsonar::bearingFromSteps(m_settings.head.leftLimit); }
double DeviceMechanicalSonar::endBearing() const { return mechsonar::bearingFromSteps(m_settings.head.rightLimit); }

// Only x, y and the heading are used; the depth of the offset plays no part in the plane of the
// scan.
mechsonar::HeadMounting DeviceMechanicalSonar::mounting() const
{
    const QVector3D offset = m_position.position();
    return {offset.x(), offset.y(), m_position.heading()};
}

mechsonar::RangeBearing DeviceMechanicalSonar::worldToRangeBearing(QVector3D point) const
{
    return mechsonar::worldToRangeBearing({point.x(), point.y()}, mounting());
}

// The bounding rectangle is a cheap first test; the sector and range tests then decide. The
// distance is 0 whatever the result. With m_rangeDm at 300 the farthest hit is at 30.0.
bool DeviceMechanicalSonar::hitTest(QVector3D point, double& distance)
{
    distance = 0.0;
    if (!getScanBoundingRect().contains({point.x(), point.y()}))
        return false;
    const mechsonar::RangeBearing rb = worldToRangeBearing(point);
    return isInSector(rb.bearing, startBearing(), endBearing()) && rb.range >= 0.0 && rb.range <= m_rangeDm / 10.0;
}

QString DeviceMechanicalSonar::statusTextAt(QVector3D point) const
{
    // Uses the same sector and range limits as hitTest but skips the cached rectangle, which lets
    // the method stay const. Outside the sector the text is empty.
    const mechsonar::RangeBearing rb = worldToRangeBearing(point);
    if (!isInSector(rb.bearing, startBearing(), endBearing()) || rb.range < 0.0 || rb.range > m_rangeDm / 10.0)
        return QString();
    const double shown = gui::AppUnits::toDisplay(units::length, rb.range);
    return QString("Range: %1%2").arg(shown, 0, 'f', 2).arg(gui::AppUnits::unitSuffix(units::length)) +
           QString(" Bearing: %1%2").arg(rb.bearing, 0, 'f', 2).arg(QChar(0x00B0));
}

mechsonar::Rect DeviceMechanicalSonar::getScanBoundingRect()
{
    // While a limit is being dragged the old rectangle is returned and the dirty mark stays, so
    // the first call after the drag works out the new one.
    if (m_scanRectDirty && !m_limitsDragging) {
        m_scanRect = mechsonar::scanBoundingRect(m_rangeDm, isContinuous(), startBearing(), endBearing(), mounting());
        m_scanRectDirty = false;
    }
    return m_scanRect;
}

double DeviceMechanicalSonar::zoomStartRange() const
{
    return mechsonar::zoomStartRange(m_settings.zoom, m_settings.head.numBins, m_rangeDm);
}

double DeviceMechanicalSonar::zoomEndRange() const
{
    return mechsonar::zoomEndRange(m_settings.zoom, m_settings.head.numBins, m_rangeDm);
}

// Turns an area drawn in the view into zoom limits and bins. An unchanged area is skipped unless
// forced, which loadSettings needs because the range and limits may have changed under the same
// area.
void DeviceMechanicalSonar::setZoomArea(const QRectF& area, bool force)
{
    if (isPassive() || !mechsonar::deviceSupportsFeature(typeId(), 1) || (area == m_zoomArea && !force))
        return;
    mechsonar::ZoomAreaInput in;
    // QRectF's y is the rectangle's lower edge here: y up.
    in.area = {area.left(), area.top(), area.right(), area.bottom()};
    in.scanRect = getScanBoundingRect();
    in.rangeDm = m_rangeDm;
    in.startBearing = startBearing();
    in.endBearing = endBearing();
    in.mounting = mounting();
    in.numBins = m_settings.head.numBins;
    m_settings.zoom = mechsonar::computeZoomParams(in, m_settings.zoom);
    if (m_settings.zoomOn) {
        // Only the copy that is sent is cut to the bins of the scan image: an endBin of 1200 with
        // 1000 bins goes out as 1000, while the settings keep 1200.
        devset::ZoomParamsInfo sent = m_settings.zoom;
        sent.endBin = static_cast<std::uint16_t>(std::min<std::uint32_t>(sent.endBin, m_scan.binCount()));
        emit zoomOn(sent);
    }
    m_zoomArea = area;
    // The samples held so far belong to the old area and would be drawn in the wrong place.
    m_zoomImage.zero();
    emit updated();
}

void DeviceMechanicalSonar::onZoomOn(bool zoom)
{
    // A repeated request ends here, so neither the head nor the listeners hear of a state they
    // already have.
    if (zoom == m_settings.zoomOn)
        return;
    m_settings.zoomOn = zoom;
    if (zoom)
        emit zoomOn(m_settings.zoom);
    else
        emit zoomOff();
    announce(KeyZoomOn, zoom);
}

} // namespace gui
