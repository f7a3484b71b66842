/*
 * Fills, stores and restores one chart marker, and tells listeners when it changes. Construction
 * goes through the clock-based reset to the one taking seconds, which sets the values of a new
 * marker. save writes flat keys into the node the caller passes, and load reads them back over
 * whatever the marker held. The setters assign and emit propertyChanged, whereas reset and direct
 * writes to the public fields emit nothing, so code that does either has to refresh listeners in
 * some other way.
 */
#include "devicesettings/GpsMarker.h"

#include "application/records/SettingsNode.h"

#include <chrono>

namespace devset {

GPSMarker::GPSMarker()
{
    reset();
}

void GPSMarker::reset()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    reset(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

// Id and creation time come from the same argument, so a fixed nowSeconds gives a repeatable
// marker.
void GPSMarker::reset(std::int64_t nowSeconds)
{
    // Hours since the epoch with six decimals: 5400 seconds gives 1.5 and so "mk1.500000". One
    // second is about 0.000278 hours, so markers reset in different seconds get different ids,
    // while two reset within the same second share one.
    id = "mk" + QString::number(double(nowSeconds) / 3600.0, 'f', 6);
    position = app::CLatLong(0.0, 0.0, 0.0);
    furtherValue = 9;
    gridPosition = GridPosition();
    comment.clear();
    name.clear();
    drawColour = QColor(255, 0, 0);
    textColour = QColor(224, 224, 224);
    trailColour = QColor(255, 0, 0);
    trailPoints = 200;
    // Outline sizes are in decimetres: a new vessel is 2 m long and 1 m wide.
    vesselLengthDm = 20;
    vesselBeamDm = 10;
    vesselBowAngle = 45;
    antennaOffset[0] = antennaOffset[1] = antennaOffset[2] = 0.0;
    iconIndex = 0;
    displayText = 0;
    displaySize = 5.0f;
    customIconPath.clear();
    creationTime = nowSeconds;
    showComment = showCoords = showName = showOverlay = showTrail = true;
    showFilled = showTrailLinks = rotateOverlayFromUsbl = false;
}

void GPSMarker::save(ptree& markerNode) const
{
    // The altitude, gridPosition and furtherValue get no key, so they do not survive a save and
    // load.
    NodeWriter w(markerNode);
    w.put("id", id);
    w.put("lat", position.latitude());
    w.put("long", position.longitude());
    w.put("comment", comment);
    w.put("creation_time", creationTime);
    w.putRgbUnsigned("draw_colour", drawColour);
    w.putRgbUnsigned("text_colour", textColour);
    w.putRgbUnsigned("trail_colour", trailColour);
    w.put("number_trail_points", trailPoints);
    w.put("vessel_length_dm", vesselLengthDm);
    w.put("vessel_beam_dm", vesselBeamDm);
    w.put("vessel_bowangle_degrees", vesselBowAngle);
    w.put("antenna_offsetX_m", antennaOffset[0]);
    w.put("antenna_offsetY_m", antennaOffset[1]);
    w.put("antenna_offsetZ_m", antennaOffset[2]);
    w.put("icon_index", iconIndex);
    w.put("custom_icon_path", customIconPath);
    w.put("display_text", displayText);
    w.put("display_size", displaySize);
    w.put("show_comment", showComment);
    w.put("show_coords", showCoords);
    w.put("show_overlay", showOverlay);
    w.put("show_filled", showFilled);
    w.put("rotate_overlay_from_usbl", rotateOverlayFromUsbl);
    w.put("show_trail", showTrail);
    w.put("show_trail_links", showTrailLinks);
    w.put("show_name", showName);
    w.put("name", name);
}

void GPSMarker::load(const ptree& markerNode)
{
    const NodeReader r(markerNode);
    // The identity, texts and position a marker node lacks are empty, not the
    // previous marker's: a node read over another marker is that node alone.
    id.clear();
    r.read("id", id);
    // Both start from zero, not from the current position, so a node with only a "lat" of 58.5
    // gives longitude 0 rather than a mix of two places.
    double latitude = 0.0;
    double longitude = 0.0;
    r.read("lat", latitude);
    r.read("long", longitude);
    position = app::CLatLong(latitude, longitude, 0.0);
    // The grid coordinates have no key; those held belong to the previous position and are zeroed
    // with it.
    gridPosition = GridPosition();
    emit propertyChanged();

    comment.clear();
    r.read("comment", comment);
    r.readRgbaUnsigned("draw_colour", drawColour);
    r.readRgbaUnsigned("text_colour", textColour);
    r.readRgbaUnsigned("trail_colour", trailColour);
    r.read("icon_index", iconIndex);
    r.read("number_trail_points", trailPoints);
    r.read("vessel_length_dm", vesselLengthDm);
    r.read("vessel_beam_dm", vesselBeamDm);
    r.read("vessel_bowangle_degrees", vesselBowAngle);
    r.read("antenna_offsetX_m", antennaOffset[0]);
    r.read("antenna_offsetY_m", antennaOffset[1]);
    r.read("antenna_offsetZ_m", antennaOffset[2]);
    customIconPath.clear();
    r.read("custom_icon_path", customIconPath);
    r.read("display_text", displayText);
    r.read("display_size", displaySize);
    r.read("show_comment", showComment);
    r.read("show_coords", showCoords);
    r.read("creation_time", creationTime);
    r.read("show_overlay", showOverlay);
    r.read("show_filled", showFilled);
    r.read("rotate_overlay_from_usbl", rotateOverlayFromUsbl);
    r.read("show_trail", showTrail);
    r.read("show_trail_links", showTrailLinks);
    r.read("show_name", showName);
    name.clear();
    r.read("name", name);
}

void GPSMarker::setAntennaOffset(double x, double y, double z)
{
    antennaOffset[0] = x;
    antennaOffset[1] = y;
    antennaOffset[2] = z;
    // One signal after all three parts are set, so no slot is called with a half-updated offset.
    emit propertyChanged();
}

// Makes one setter per use below. The value is assigned before the signal, so a slot reads the new
// one. There is no comparison with the old value: setting an equal value emits too, and a directly
// connected slot that calls a setter is entered again.
#define DEVSET_MARKER_SETTER(setter, Type, field) \
    void GPSMarker::setter(Type value)            \
    {                                             \
        field = value;                            \
        emit propertyChanged();                   \
    }

DEVSET_MARKER_SETTER(setCustomIconPath, const QString&, customIconPath)
DEVSET_MARKER_SETTER(setDisplaySize, float, displaySize)
DEVSET_MARKER_SETTER(setDisplayText, std::int32_t, displayText)
DEVSET_MARKER_SETTER(setDrawColour, const QColor&, drawColour)
DEVSET_MARKER_SETTER(setIconIndex, std::int32_t, iconIndex)
DEVSET_MARKER_SETTER(setTrailLength, std::int32_t, trailPoints)
DEVSET_MARKER_SETTER(setRotateOverlayFromUsbl, bool, rotateOverlayFromUsbl)
DEVSET_MARKER_SETTER(setShowCoords, bool, showCoords)
DEVSET_MARKER_SETTER(setShowFilled, bool, showFilled)
DEVSET_MARKER_SETTER(setShowName, bool, showName)
DEVSET_MARKER_SETTER(setShowOverlay, bool, showOverlay)
DEVSET_MARKER_SETTER(setShowTrail, bool, showTrail)
DEVSET_MARKER_SETTER(setShowTrailLinks, bool, showTrailLinks)
DEVSET_MARKER_SETTER(setTextColour, const QColor&, textColour)
DEVSET_MARKER_SETTER(setVesselBeam, std::int32_t, vesselBeamDm)
DEVSET_MARKER_SETTER(setVesselBowAngle, std::int32_t, vesselBowAngle)
DEVSET_MARKER_SETTER(setVesselLength, std::int32_t, vesselLengthDm)

#undef DEVSET_MARKER_SETTER

} // namespace devset
