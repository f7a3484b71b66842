/*
 * Moves a GPS record to and from one named child of the project entry, with the position marker
 * nested in it. Copies of the record share the marker, so loading into one copy changes the marker
 * the others see, while the plain fields change in that copy alone.
 */
#include "devicesettings/GpsSettings.h"

#include "application/records/LoadGuard.h"
#include "application/records/SettingsNode.h"

namespace devset {

DeviceGpsSettings::DeviceGpsSettings() : marker(std::make_shared<GPSMarker>())
{
}

void DeviceGpsSettings::save(ptree& entry) const
{
    NodeWriter w(addChild(entry, kNodeName));
    w.put("port", port);
    w.put("baud_rate", baudRate);
    w.put("nmea_pos", positionSentence);
    w.put("nmea_cog_sog", courseSpeedSentence);
    w.put("nmea_heading", headingSentence);
    w.put("nmea_satellite_info", satelliteSentence);
    w.put("nmea_system_time", timeSentence);
    w.put("nmea_verify_checksum", verifyChecksum);
    w.put("nmea_is_easting_northing", eastingNorthingInput);
    w.put("is_osgb", osgb);
    w.put("ellipsoid", ellipsoid);
    w.put("show_satellite", showSatellites);
    w.put("show_heading", showHeading);
    w.put("show_status", showStatus);
    w.put("name", name);
    w.put("type", type);
    // Without a marker no "marker" child is written, and a later load then leaves the receiving
    // record's marker as it is.
    if (marker)
        marker->save(w.addChild("marker"));
}

void DeviceGpsSettings::load(const ptree& entry)
{
    guardedLoad("GPS settings", [&] {
        const ptree* node = findChild(entry, kNodeName);
        if (!node)
            return;
        const NodeReader r(*node);
        r.read("port", port);
        r.read("baud_rate", baudRate);
        r.read("nmea_pos", positionSentence);
        r.read("nmea_cog_sog", courseSpeedSentence);
        r.read("nmea_heading", headingSentence);
        r.read("nmea_satellite_info", satelliteSentence);
        r.read("nmea_system_time", timeSentence);
        r.read("nmea_verify_checksum", verifyChecksum);
        r.read("nmea_is_easting_northing", eastingNorthingInput);
        r.read("is_osgb", osgb);
        r.read("ellipsoid", ellipsoid);
        r.read("show_satellite", showSatellites);
        r.read("show_heading", showHeading);
        r.read("show_status", showStatus);
        r.read("name", name);
        r.read("type", type);
        if (const ptree* markerNode = r.child("marker")) {
            // An existing marker is read in place, not replaced, so holders of the pointer and
            // slots connected to its signal stay attached. Only a null pointer gets a new object,
            // which copies made earlier do not share.
            if (!marker)
                marker = std::make_shared<GPSMarker>();
            marker->load(*markerNode);
        }
    });
}

} // namespace devset
