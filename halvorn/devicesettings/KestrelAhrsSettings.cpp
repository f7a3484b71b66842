/*
 * Moves the record of the altimeter and attitude unit to and from one child of the project entry,
 * with the panel options in a child of that node. The numeric values of the unit's configuration
 * block are neither saved nor touched by load, so they keep what the object already holds.
 */
#include "devicesettings/KestrelAhrsSettings.h"

#include "application/records/LoadGuard.h"
#include "application/records/SettingsNode.h"

namespace devset {
namespace {

// Applied only when present and readable.
void readColour(const NodeReader& r, const char* key, QColor& colour)
{
    // The colour is read as a signed number: -52429 converts to 0xFFFF3333, which gives red 255,
    // green 51 and blue 51. setRgb ignores the alpha byte and makes the colour opaque.
    std::int32_t value = 0;
    if (r.read(key, value))
        colour.setRgb(static_cast<QRgb>(value));
}

} // namespace

void KESTRELAHRSGUIConfig::save(ptree& settingsNode) const
{
    NodeWriter w(addChild(settingsNode, kNodeName));
    w.putRgbSigned("colour200kHz", colour200kHz);
    w.putRgbSigned("colour500kHz", colour500kHz);
    w.put("displayFlippedAltitude", displayFlippedAltitude);
    w.put("displayHPRinToolBar", displayHprInToolBar);
    w.put("display3DAltitude", display3DAltitude);
    w.put("timeRangeDisplay", timeRangeDisplay);
}

void KESTRELAHRSGUIConfig::load(const ptree& settingsNode)
{
    // There is no guard here, as the device's load calls this from inside its own guarded block.
    const ptree* node = findChild(settingsNode, kNodeName);
    if (!node)
        return;
    const NodeReader r(*node);
    readColour(r, "colour200kHz", colour200kHz);
    readColour(r, "colour500kHz", colour500kHz);
    r.read("displayFlippedAltitude", displayFlippedAltitude);
    r.read("displayHPRinToolBar", displayHprInToolBar);
    r.read("display3DAltitude", display3DAltitude);
    r.read("timeRangeDisplay", timeRangeDisplay);
}

void DeviceKestrelAHRSSettings::save(ptree& entry) const
{
    NodeWriter w(addChild(entry, kNodeName));
    w.put("port", port);
    w.put("baud_rate", baudRate);
    // The flags sit flat beside the connection keys, without a node for the unit. The keys mix
    // upper and lower case and lookup is case-sensitive, so save and load must match letter for
    // letter.
    w.put("force_v4_mode", unit.forceV4Mode);
    w.put("force_defaults", unit.forceDefaults);
    w.put("interrogate_KA200", unit.interrogateKa200);
    w.put("interrogate_KA500", unit.interrogateKa500);
    w.put("asAltitude_KA200", unit.asAltitudeKa200);
    w.put("asAltitude_KA500", unit.asAltitudeKa500);
    w.put("name", name);
    w.put("sos_Mode", sosMode);
    w.put("sos_fixed", sosFixed);
    w.put("sos_Sonar", sosSonar);
    gui.save(w.node());
}

void DeviceKestrelAHRSSettings::load(const ptree& entry)
{
    guardedLoad("altimeter with AHRS settings", [&] {
        const ptree* node = findChild(entry, kNodeName);
        if (!node)
            return;
        const NodeReader r(*node);
        r.read("port", port);
        r.read("baud_rate", baudRate);
        r.read("force_v4_mode", unit.forceV4Mode);
        r.read("force_defaults", unit.forceDefaults);
        r.read("interrogate_KA200", unit.interrogateKa200);
        r.read("interrogate_KA500", unit.interrogateKa500);
        r.read("asAltitude_KA200", unit.asAltitudeKa200);
        r.read("asAltitude_KA500", unit.asAltitudeKa500);
        r.read("name", name);
        r.read("sos_Mode", sosMode);
        r.read("sos_fixed", sosFixed);
        r.read("sos_Sonar", sosSonar);
        // A node without the panel child leaves gui unchanged.
        gui.load(*node);
    });
}

} // namespace devset
