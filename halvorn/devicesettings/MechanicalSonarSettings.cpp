#include "devicesettings/MechanicalSonarSettings.h"

#include "application/records/LoadGuard.h"
#include "application/records/SettingsNode.h"
#include "devicesettings/SharedSonarKeys.h"

#include <cmath>

namespace devset {
namespace {

// A double truncated toward zero whose low 16 bits go into the field.
void readTruncated16(const NodeReader& r, const char* key, std::uint16_t& field)
{
    double value = field;
    if (!r.read(key, value) || !std::isfinite(value) || std::fabs(value) >= 9.2e18)
        return;
    field = static_cast<std::uint16_t>(static_cast<std::int64_t>(value));
}

// An unsigned 32-bit read whose low 16 bits go into the field.
void readLow16(const NodeReader& r, const char* key, std::uint16_t& field)
{
    std::uint32_t value = field;
    if (r.read(key, value))
        field = static_cast<std::uint16_t>(value);
}

} // namespace

void GeoRefMarkerSettings::save(ptree& markerNode) const
{
    NodeWriter w(markerNode);
    w.put("active", active);
    w.put("offset_x", offsetX);
    w.put("offset_y", offsetY);
    w.put("lat", position.latitude());
    w.put("long", position.longitude());
}

void GeoRefMarkerSettings::load(const ptree& markerNode)
{
    const NodeReader r(markerNode);
    r.read("active", active);
    r.read("offset_x", offsetX);
    r.read("offset_y", offsetY);
    double latitude = position.latitude();
    double longitude = position.longitude();
    r.read("lat", latitude);
    r.read("long", longitude);
    position.set(latitude, longitude, position.altitude());
}

void DeviceMechanicalSonarSettings::save(ptree& entry) const
{
    NodeWriter w(addChild(entry, kNodeName));
    w.put("connection_type", connectionType);
    w.put("port", port);
    w.put("baud_rate", baudRate);
    w.put("zoom_on", zoomOn);
    w.put("screenLock_on", screenLock);
    w.put("position_reference", static_cast<std::int32_t>(positionReference));
    w.put("fixedLatDegrees", fixedPosition.latitude());
    w.put("fixedLonDegrees", fixedPosition.longitude());
    w.put("resolution", resolution);
    w.put("count", static_cast<std::uint32_t>(markers.size()));
    for (std::size_t i = 0; i < markers.size(); ++i)
        markers[i].save(addChild(entry, indexedKey(kMarkerPrefix, unsigned(i))));
    w.put("markers_fixedLatDegrees", markersFixedPosition.latitude());
    w.put("markers_fixedLongDegrees", markersFixedPosition.longitude());
    putBit(w, "head_ctrls", head.headControl, ParamsBInfo::kEightBitSamples);
    putBit(w, "use_chan2", head.headControl, ParamsBInfo::kUseChannel2);
    putBit(w, "cont_scan", head.headControl, ParamsBInfo::kContinuousScan);
    putBit(w, "invert", head.headControl, ParamsBInfo::kInvert);
    putBit(w, "scan_right", head.headControl, ParamsBInfo::kScanRight);
    putFrequencies(w, head);
    w.put("tx_len", head.txLength);
    w.put("range_dm", head.rangeDm);
    w.put("left_lim", head.leftLimit);
    w.put("right_lim", head.rightLimit);
    putGainsAndSlopes(w, head);
    w.put("motor_time", head.motorTime);
    w.put("step_size", head.stepSize);
    w.put("ad_interval", head.adInterval);
    w.put("num_bins", head.numBins);
    w.put("max_adBuf", head.maxAdBuffer);
    w.put("lockout_mm", head.lockoutMm);
    w.put("minor_dir", head.minorDirection);
    w.put("major_axisCode", head.majorAxisCode);
    putBit(w, "flyback", head.controlFlags2, ParamsBInfo::kFlyback);
    putBit(w, "send_detects", head.controlFlags2, ParamsBInfo::kSendDetects);
    w.put("scanZ", head.scanZ);
    w.put("zoom_LeftLimit", zoom.leftLimit);
    w.put("zoom_RightLimit", zoom.rightLimit);
    w.put("zoom_StartBin", zoom.startBin);
    w.put("zoom_EndBin", zoom.endBin);
    w.put("zoom_Factor", zoom.factor);
    w.put("zoom_PosX", zoom.positionX);
    w.put("zoom_PosY", zoom.positionY);
    w.put("zoom_Width", zoom.width);
    w.put("zoom_Height", zoom.height);
    w.put("zoom_area_x", zoom.areaX);
    w.put("zoom_area_y", zoom.areaY);
    w.put("zoom_area_width", zoom.areaWidth);
    w.put("zoom_area_height", zoom.areaHeight);
    w.put("heading_source", headingSource);
    w.put("gps_source", gpsSource);
    w.put("sos_source", sosSource);
    w.put("x_offset", xOffset);
    w.put("y_offset", yOffset);
    w.put("z_offset", zOffset);
    w.put("modem_source", modemSource);
    w.put("name", name);
    w.put("is_north_up", northUp);
}

void DeviceMechanicalSonarSettings::load(const ptree& entry)
{
    guardedLoad("mechanical sonar settings", [&] {
        const ptree* node = findChild(entry, kNodeName);
        if (!node)
            return;
        const NodeReader r(*node);
        r.read("connection_type", connectionType);
        r.read("port", port);
        r.read("baud_rate", baudRate);
        r.read("zoom_on", zoomOn);
        r.read("screenLock_on", screenLock);
        positionReference = static_cast<EPositionReference>(readPositionReference(r, positionReference));
        readPosition(r, "fixedLatDegrees", "fixedLonDegrees", fixedPosition);
        r.read("resolution", resolution);

        std::uint32_t count = 0;
        if (r.child("count") && r.read("count", count) && count <= kMaxGeoRefMarkers) {
            markers.resize(count);
            for (std::uint32_t i = 0; i < count; ++i)
                if (const ptree* markerNode = findChild(entry, indexedKey(kMarkerPrefix, i)))
                    markers[i].load(*markerNode);
        }
        readPosition(r, "markers_fixedLatDegrees", "markers_fixedLongDegrees", markersFixedPosition);

        readBit(r, "head_ctrls", head.headControl, ParamsBInfo::kEightBitSamples);
        readBit(r, "use_chan2", head.headControl, ParamsBInfo::kUseChannel2);
        readBit(r, "cont_scan", head.headControl, ParamsBInfo::kContinuousScan);
        readBit(r, "invert", head.headControl, ParamsBInfo::kInvert);
        readBit(r, "scan_right", head.headControl, ParamsBInfo::kScanRight);
        readFrequencies(r, head);
        r.read("tx_len", head.txLength);
        r.read("range_dm", head.rangeDm);
        r.read("left_lim", head.leftLimit);
        r.read("right_lim", head.rightLimit);
        readGainsAndSlopes(r, head);
        r.read("motor_time", head.motorTime);
        r.read("step_size", head.stepSize);
        r.read("ad_interval", head.adInterval);
        r.read("num_bins", head.numBins);
        r.read("max_adBuf", head.maxAdBuffer);
        r.read("lockout_mm", head.lockoutMm);
        r.read("minor_dir", head.minorDirection);
        r.read("major_axisCode", head.majorAxisCode);
        readBit(r, "flyback", head.controlFlags2, ParamsBInfo::kFlyback);
        readBit(r, "send_detects", head.controlFlags2, ParamsBInfo::kSendDetects);
        r.readUnsigned16Into("scanZ", head.scanZ);

        r.read("zoom_LeftLimit", zoom.leftLimit);
        r.read("zoom_RightLimit", zoom.rightLimit);
        r.read("zoom_StartBin", zoom.startBin);
        r.read("zoom_EndBin", zoom.endBin);
        r.read("zoom_Factor", zoom.factor);
        r.read("zoom_PosX", zoom.positionX);
        r.read("zoom_PosY", zoom.positionY);
        readLow16(r, "zoom_Width", zoom.width);
        readLow16(r, "zoom_Height", zoom.height);
        readTruncated16(r, "zoom_area_x", zoom.areaX);
        readTruncated16(r, "zoom_area_y", zoom.areaY);
        readTruncated16(r, "zoom_area_width", zoom.areaWidth);
        readTruncated16(r, "zoom_area_height", zoom.areaHeight);

        r.read("heading_source", headingSource);
        r.read("gps_source", gpsSource);
        r.read("sos_source", sosSource);
        r.readDoubleIntoFloat("x_offset", xOffset);
        r.readDoubleIntoFloat("y_offset", yOffset);
        r.readDoubleIntoFloat("z_offset", zOffset);
        r.read("modem_source", modemSource);
        r.read("name", name);
        r.read("is_north_up", northUp);
    });
}

} // namespace devset
