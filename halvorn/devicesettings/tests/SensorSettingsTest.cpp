// Altimeter, bathymetric sensor, camera, compass and GPS records.
#include "RoundTrip.h"
#include "TreeSupport.h"

#include "devicesettings/AltimeterSettings.h"
#include "devicesettings/BathySettings.h"
#include "devicesettings/CameraSettings.h"
#include "devicesettings/CompassSettings.h"
#include "devicesettings/GpsSettings.h"
#include "application/records/SettingsNode.h"

#include <gtest/gtest.h>

namespace devset {
namespace {

using test::entryWith;
using test::ptree;

// The path is split on "/" instead of the tree's usual ".", so one call reaches a key in a nested
// node. A missing key makes get throw, which ends the running test as a failure, so a key that was
// not saved cannot pass for an empty text.
std::string savedText(const ptree& entry, const std::string& path)
{
    return entry.get<std::string>(ptree::path_type(path, '/'));
}

TEST(SensorSettings, RoundTripThroughTheProjectText)
{
    // The case name picks the two golden files, here altimeter.defaults and altimeter.changed. No
    // equal leaves are declared for these records, so a new key must get a different value in each
    // text, or the comparison of the two texts fails.
    test::expectRoundTrip(test::RoundTripCase<DeviceAltimeterSettings>("altimeter"));
    test::expectRoundTrip(test::RoundTripCase<DeviceCompassSettings>("compass"));
    test::expectRoundTrip(test::RoundTripCase<DeviceCameraSettings>("camera"));

    test::RoundTripCase<DeviceBathySettings> bathy("bathy");
    // The default folder depends on the machine, so the golden text holds a fixed word in its
    // place. Only saved text passes through this function. When the golden defaults are loaded
    // back, the record holds the word itself as its folder, and that is saved and compared
    // unchanged.
    bathy.normalise = [](std::string text) {
        const std::string folder = DeviceBathySettings::defaultProfileFolder();
        for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
            text.replace(at, folder.size(), "DEFAULT_PROFILE_FOLDER");
        return text;
    };
    test::expectRoundTrip(bathy);

    test::RoundTripCase<DeviceGpsSettings> gps("gps");
    // The defaults are compared with a stored text, so each call has to give the same record. The
    // marker is therefore reset to a fixed time in seconds; 1700000000 / 3600 gives the
    // 472222.222222 in the note below. Copies of the record share the marker, so the reset reaches
    // the returned record too.
    gps.make = [] {
        DeviceGpsSettings settings;
        settings.marker->reset(1700000000);   // mk472222.222222
        return settings;
    };
    test::expectRoundTrip(gps);
}

TEST(SensorSettings, AltimeterKeysReadOrKeepTheirField)
{
    // Each case loads one key and checks both fields. The field whose key is absent shows that a
    // missing key changes nothing, and 1475.0 is the value a new record starts with.
    struct Case {
        const char* key;
        const char* text;
        QColor colour;
        double manualVos;
    };
    const QColor start(10, 20, 30);
    // The two yellow texts are one colour in two forms: 16776960 is 0x00FFFF00, and -256 is
    // 0xFFFFFF00 read as a signed 32-bit number. Both must end up opaque. A text that is no number
    // leaves the field at its start value.
    const Case cases[] = {
        {"plot_colour", "16776960", QColor(Qt::yellow), 1475.0},   // without the alpha byte: opaque yellow
        {"plot_colour", "-256", QColor(Qt::yellow), 1475.0},
        {"plot_colour", "yellow", start, 1475.0},
        {"manual_vos", "1500.5", start, 1500.5},
        {"manual_vos", "fast", start, 1475.0},
    };
    for (const Case& c : cases) {
        DeviceAltimeterSettings settings;
        settings.plotColour = start;
        settings.load(entryWith(DeviceAltimeterSettings::kNodeName, {{c.key, c.text}}));
        EXPECT_EQ(settings.plotColour, c.colour) << c.key << " " << c.text;
        EXPECT_EQ(settings.manualVos, c.manualVos) << c.key << " " << c.text;
    }
}

TEST(SensorSettings, BathyOffsetsKeepTheirBitPatterns)
{
    DeviceBathySettings saved;
    saved.depthVerticalOffset = -25;
    ptree entry;
    saved.save(entry);
    // The negative offset is written with its minus sign, not as the large unsigned number with
    // the same bits. Gravity is written with 17 significant digits, which is what lets the exact
    // comparison with 9.8042 further down hold.
    EXPECT_EQ(savedText(entry, "device_bathy_settings/depth_vert_offset"), "-25");
    EXPECT_EQ(savedText(entry, "device_bathy_settings/local_gravity"), "9.8041999999999998");
    DeviceBathySettings loaded;
    loaded.load(entry);
    EXPECT_EQ(loaded.depthVerticalOffset, -25);
    EXPECT_EQ(loaded.localGravity, 9.8042);

    struct Case {
        const char* text;
        std::uint32_t value;
    };
    // The field is unsigned, and 4294967196 is 4294967296 - 100, so the texts "4294967196" and
    // "-100" give the same 32 bits. 4294967296 is one more than the field can hold and is refused,
    // which leaves the 7 set before the load.
    for (const Case& c : {Case{"4294967196", 4294967196u}, Case{"1200", 1200u}, Case{"-100", 4294967196u}, Case{"4294967296", 7u}}) {
        DeviceBathySettings settings;
        settings.altimeterVerticalOffset = 7;
        settings.load(entryWith(DeviceBathySettings::kNodeName, {{"altimeter_vert_offset", c.text}}));
        EXPECT_EQ(settings.altimeterVerticalOffset, c.value) << c.text;
    }
}

TEST(SensorSettings, BathyRoutingEntriesLoadOnlyTheirOwnKeys)
{
    // The number at the end of a key is the index of its entry. Output keys are read for entry 1
    // here, but of the input keys only input_port0 counts: input_port1 is present and still
    // ignored. Entries without a key of their own keep what they held, so a load does not clear
    // the routing first.
    DeviceBathySettings settings;
    settings.inputs.entries[2].port = "kept";
    settings.outputs.entries[0].port = "first";
    settings.load(entryWith(DeviceBathySettings::kNodeName,
                            {{"output_port1", "ttyUSB1"}, {"input_port1", "ignored"}, {"input_port0", "ttyS0"}}));
    EXPECT_EQ(settings.outputs.entries[0].port, "first");
    EXPECT_EQ(settings.outputs.entries[1].port, "ttyUSB1");
    EXPECT_EQ(settings.inputs.entries[0].port, "ttyS0");
    EXPECT_TRUE(settings.inputs.entries[1].port.empty()) << "input entries above 0 are not read";
    EXPECT_EQ(settings.inputs.entries[2].port, "kept");
}

TEST(SensorSettings, CameraPropertiesLoadNodeByNode)
{
    DeviceCameraSettings saved;
    // Every property of a list gets its own number, video from 1 and control from 20, so a load
    // that mixes up two nodes shows as a wrong value.
    for (std::size_t i = 0; i < saved.videoProperties.size(); ++i)
        saved.videoProperties[i] = {int(i) + 1, true};
    for (std::size_t i = 0; i < saved.controlProperties.size(); ++i)
        saved.controlProperties[i] = {int(i) + 20, true};
    ptree entry;
    saved.save(entry);
    // With '\0' as the separator the node name is taken as one key, even if it should contain a
    // dot.
    ptree& node = entry.get_child(ptree::path_type(DeviceCameraSettings::kNodeName, '\0'));
    node.erase(ptree::key_type("zoom"));
    node.erase(ptree::key_type("focus"));
    // The focus node comes back with its "auto" key alone, at the end of the children. The load
    // must find it by name and take the flag without touching the value.
    NodeWriter(addChild(node, "focus")).put("auto", true);

    DeviceCameraSettings loaded;
    // Saved zoom is 20 and saved focus is 21, so -4 and 99 can only be seen afterwards if the load
    // left them alone.
    loaded.controlProperties[0] = {-4, false};   // zoom
    loaded.controlProperties[1] = {99, false};   // focus
    loaded.load(entry);
    EXPECT_EQ(loaded.controlProperties[0].value, -4);
    EXPECT_FALSE(loaded.controlProperties[0].automatic) << "no zoom node: zoom as it was";
    EXPECT_EQ(loaded.controlProperties[1].value, 99);
    EXPECT_TRUE(loaded.controlProperties[1].automatic) << "focus node with only auto";
    for (std::size_t i = 2; i < loaded.controlProperties.size(); ++i)
        EXPECT_EQ(loaded.controlProperties[i].value, int(i) + 20);
    for (std::size_t i = 0; i < loaded.videoProperties.size(); ++i)
        EXPECT_EQ(loaded.videoProperties[i].value, int(i) + 1);

    DeviceCameraSettings colour;
    colour.overlayColour = Qt::black;
    // 16777087 is 0xFFFF7F: red 255, green 255, blue 127. There is no alpha byte in the number,
    // and the expected colour is opaque.
    colour.load(entryWith(DeviceCameraSettings::kNodeName, {{"overlay_colour", "16777087"}}));
    EXPECT_EQ(colour.overlayColour, QColor(255, 255, 127));
}

TEST(SensorSettings, CompassKeepsWhatDoesNotRead)
{
    struct Case {
        const char* key;
        const char* text;
        double variation;
        std::int32_t displayType;
    };
    // The empty text is no number, so the variation stays at 1.5 and does not become 0. The
    // display type is not checked against its named values, so code that switches on it has to
    // expect others, such as 77.
    const Case cases[] = {
        {"variation", "-3.25", -3.25, 0},
        {"variation", "", 1.5, 0},
        {"display_type", "77", 1.5, 77},   // outside the named values, stored as it is
        {"display_type", "x", 1.5, 0},
    };
    for (const Case& c : cases) {
        DeviceCompassSettings settings;
        settings.variation = 1.5;
        settings.load(entryWith(DeviceCompassSettings::kNodeName, {{c.key, c.text}}));
        EXPECT_EQ(settings.variation, c.variation) << c.key << " '" << c.text << "'";
        EXPECT_EQ(static_cast<std::int32_t>(settings.displayType), c.displayType) << c.key;
    }
}

// A GPS entry whose marker node holds the given keys.
ptree gpsEntryWithMarker(const std::vector<std::pair<std::string, std::string>>& keys)
{
    ptree entry;
    // The writer works directly on the marker node inside the entry, so what it puts is already in
    // the tree that is returned.
    NodeWriter w(addChild(addChild(entry, DeviceGpsSettings::kNodeName), "marker"));
    for (const auto& key : keys)
        w.put(key.first, key.second);
    return entry;
}

TEST(SensorSettings, GpsMarkerKeysReadOrKeepTheirFieldButTheIdentityTextsAndPositionEmpty)
{
    DeviceGpsSettings settings;
    // The reference and the connection below are made before the load and used after it. Both hold
    // only because load fills the existing marker and does not put a new one in its place.
    GPSMarker& marker = *settings.marker;
    marker.position = app::CLatLong(50.5, -3.5, 12.0);
    marker.comment = QString::fromUtf8("Bojen\xc3\xa4");
    marker.name = "Vessel";
    marker.customIconPath = "/icons/boat.png";
    marker.id = "mk1";
    int changes = 0;
    QObject::connect(&marker, &GPSMarker::propertyChanged, [&] { ++changes; });

    // Four keys are read, yet the marker reports one change for the whole load. 16711680 is
    // 0x00FF0000, with alpha 0, while 4294901760 is 0xFFFF0000, with alpha 255; these colours keep
    // the alpha they are given. The time 4102444800 is above 2147483647, so it would not fit a
    // signed 32-bit field.
    settings.load(gpsEntryWithMarker({{"draw_colour", "16711680"}, {"text_colour", "4294901760"},
                                      {"antenna_offsetY_m", "1.25"}, {"creation_time", "4102444800"}}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(marker.position.latitude(), 0.0) << "a node without lat and long puts the marker at 0, 0";
    EXPECT_EQ(marker.position.longitude(), 0.0);
    EXPECT_TRUE(marker.comment.isEmpty()) << "missing texts are empty, not the marker's before";
    EXPECT_TRUE(marker.name.isEmpty());
    EXPECT_TRUE(marker.customIconPath.isEmpty());
    EXPECT_TRUE(marker.id.isEmpty());
    EXPECT_EQ(marker.drawColour, QColor(255, 0, 0, 0)) << "red without the alpha byte is transparent";
    EXPECT_EQ(marker.textColour, QColor(255, 0, 0, 255));
    EXPECT_EQ(marker.antennaOffset[1], 1.25);
    EXPECT_EQ(marker.creationTime, 4102444800);

    // Assigning the field directly sends no signal; the count of 2 below comes from the two loads
    // alone.
    marker.vesselLengthDm = 77;
    settings.load(gpsEntryWithMarker({{"lat", "-33.25"}, {"long", "151.5"}, {"comment", "Mooring"}, {"id", "mk2"}}));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(marker.position.latitude(), -33.25);
    EXPECT_EQ(marker.position.longitude(), 151.5);
    EXPECT_EQ(marker.position.altitude(), 0.0);
    EXPECT_EQ(marker.comment, "Mooring");
    EXPECT_EQ(marker.id, "mk2");
    EXPECT_EQ(marker.vesselLengthDm, 77) << "other missing keys keep their field";
}

TEST(SensorSettings, GpsMarkerTextsSurviveInUtf8)
{
    DeviceGpsSettings saved;
    saved.marker->name = QString::fromUtf8("Schlepp\xc3\xbc \xe2\x86\x92 1");
    saved.marker->setAntennaOffset(0.0, 1.25, -2.0);
    ptree entry;
    saved.save(entry);
    EXPECT_EQ(savedText(entry, "device_gps_settings/marker/antenna_offsetY_m"), "1.25");
    EXPECT_EQ(savedText(entry, "device_gps_settings/nmea_pos"), "8");
    EXPECT_EQ(savedText(entry, "device_gps_settings/marker/display_size"), "5");
    EXPECT_EQ(savedText(entry, "device_gps_settings/marker/number_trail_points"), "200");
    DeviceGpsSettings loaded;
    // The entry goes through XML text and back instead of being loaded directly, so the name's
    // two-byte and three-byte characters must survive both the writing and the parsing.
    loaded.load(test::entryFromXml(test::entryXml(entry)));
    EXPECT_EQ(loaded.marker->name, saved.marker->name);
    EXPECT_EQ(loaded.marker->antennaOffset[2], -2.0);
}

TEST(SensorSettings, GpsCopiesShareOneMarker)
{
    DeviceGpsSettings settings;
    // Copying the record copies the pointer to the marker, not the marker. The copy is therefore
    // no snapshot: changes made through one record are seen in the other, and a listener connected
    // through the copy hears both setters called on the original. Each of them sends one signal.
    const DeviceGpsSettings copy = settings;
    int changes = 0;
    QObject::connect(copy.marker.get(), &GPSMarker::propertyChanged, [&] { ++changes; });
    settings.marker->setVesselLength(35);
    settings.marker->setDrawColour(Qt::blue);
    EXPECT_EQ(copy.marker->vesselLengthDm, 35);
    EXPECT_EQ(copy.marker->drawColour, QColor(Qt::blue));
    EXPECT_EQ(changes, 2);
}

} // namespace
} // namespace devset
