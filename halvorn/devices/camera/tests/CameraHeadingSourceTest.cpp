// Which GPS records turn the camera's compass overlay, by table: a GPS's
// record carries its GPS's name, or none when the GPS has no name of its own
// (its label has no "X - name" form), and the heading source holds the name,
// or the whole label of such a GPS as the panel's heading list shows it.
#include "devices/camera/model/DeviceCamera.h"
#include "devices/gps/model/DeviceGps.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceTypeIds.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace gui;
using Gps = VQF::GpsDataRecord;

namespace {

std::shared_ptr<DeviceGps> gpsLabelled(const char* label, int id)
{
    auto gps = std::make_shared<DeviceGps>(DeviceCatalogue().findType(TypeGps));
    gps->setDeviceID(static_cast<std::uint16_t>(id));
    gps->setLabel(QString::fromLatin1(label));
    // As the GPS names itself once connected: after the label's dash, if any.
    gps->onSetGPSName(gps->labelSuffix(gps->displayName(false)));
    return gps;
}

Gps headingRecord(const char* sourceName, std::uint8_t flags, double heading)
{
    Gps record;
    std::strncpy(record.sourceName, sourceName, sizeof record.sourceName - 1);
    record.flags = flags;
    record.headingDeg = heading;
    return record;
}

} // namespace

TEST(CameraHeadingSource, AGpsRecordFeedsTheOverlayOnlyUnderTheSourceThatNamesItsGps)
{
    const auto unnamed = gpsLabelled("Simulated GPS", 1);
    const auto ship = gpsLabelled("GPS - Ship", 2);
    ASSERT_TRUE(unnamed->settings().name.empty());
    ASSERT_EQ(ship->settings().name, "Ship");
    CameraSurroundings surroundings;
    surroundings.listedDevices = [&] {
        return std::vector<CameraSurroundings::ListedDevice>{{unnamed, 2}, {ship, 3}};
    };
    DeviceCamera camera(DeviceCatalogue().findType(DeviceCamera::kTypeId), surroundings);

    struct Case {
        const char* source;   // the camera's heading source
        const char* recordName;
        std::uint8_t flags;
        bool shown;
    };
    const Case cases[] = {
        {"Simulated GPS", "", Gps::HeadingValid | Gps::PositionValid, true},
        {"Simulated GPS", "", Gps::PositionValid, false},   // a fix without a heading
        {"Simulated GPS", "Ship", Gps::HeadingValid, false}, // another GPS's
        {"Ship", "Ship", Gps::HeadingValid, true},
        {"Ship", "", Gps::HeadingValid, false},
        {"GPS", "", Gps::HeadingValid, true},                // the default GPS of a label "GPS"
        {"Other GPS", "", Gps::HeadingValid, false},         // no listed GPS is labelled so
        {"None", "", Gps::HeadingValid, false},
        {"Compass", "", Gps::HeadingValid, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " / record of '" + c.recordName + "'");
        camera.onSetHeadingSource(c.source);
        QSignalSpy emitted(&camera, &DeviceCamera::processCompassRec);
        camera.onSetGPSRecord(headingRecord(c.recordName, c.flags, 271.5));
        ASSERT_EQ(emitted.count(), c.shown ? 1 : 0);
        if (!c.shown)
            continue;
        const auto& heading = *static_cast<const VQF::CompassDataRecord*>(emitted.at(0).at(0).constData());
        EXPECT_EQ(heading.heading, 271.5);
        EXPECT_EQ(heading.statusFlags, VQF::CompassDataRecord::HeadingValid);
    }
}
