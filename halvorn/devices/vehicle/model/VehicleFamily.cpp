/*
 * Hooks the vehicle into the device factory and into replay. One family entry builds the model,
 * its node and its panel, and one replay hook turns recorded navigation fixes and sonar frames
 * into calls on the same model methods that handle live data. Both are registered for the same two
 * device types. The callbacks keep their own copies of what they capture, so they can run after
 * registration has returned.
 */
#include "devices/vehicle/model/VehicleFamily.h"

#include "framework/base/DeviceFactory.h"
#include "framework/controller/ReplayHooks.h"
#include "devices/vehicle/node/DeviceVehicleNode.h"
#include "devices/vehicle/node/VehicleMessageDecoder.h"
#include "devices/vehicle/panel/DeviceVehicleProps.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <algorithm>

namespace gui {

namespace {

// What the vehicle reads of a replayed sonar frame to place the sonar's field
// of view: the same fields a live frame gives it.
VehicleSonarFields sonarFieldsOf(const CTgtImg& image, std::uint16_t nodeId)
{
    const CPingHeader& header = image.m_header;
    VehicleSonarFields fields;
    fields.nodeId = nodeId;
    fields.speedOfSound = header.m_speedOfSound;
    fields.sampleRate = header.m_sampleRate;
    // A last range of zero or below becomes 0 here, because the cast to unsigned would turn a
    // negative one into a huge count.
    fields.rangeLines = image.m_lastRange > 0 ? static_cast<std::uint32_t>(image.m_lastRange) : 0;
    fields.aperture = header.m_aperture;
    // The smaller of beam count and stored bearings is used, so the last index stays inside the
    // list: 512 beams with 256 bearings read entry 255. With none, hasBearings is not set.
    const std::size_t bearings = std::min<std::size_t>(image.m_beamCount, header.m_bearings.size());
    if (bearings > 0) {
        fields.hasBearings = true;
        fields.firstBearing = header.m_bearings.front();
        fields.lastBearing = header.m_bearings[bearings - 1];
    }
    fields.sonarTypeCode = image.m_sonarTypeCode;
    // Each byte keeps its place and nothing is shifted: a low word of 0x1234 and a high word of
    // 0xAB56 give 0xAB34.
    fields.modeWord = static_cast<std::uint16_t>((header.m_modeLow & 0x00FF) | (header.m_modeHigh & 0xFF00));
    return fields;
}

} // namespace

void registerVehicleFamily(VehicleSurroundings surroundings, std::function<bool()> liveData,
                           std::function<void(const std::shared_ptr<DeviceVehicle>&)> made)
{
    DeviceFamily vehicle;
    vehicle.makeDevice = [surroundings, made](const DeviceType& record) {
        // The vehicle is already held by a shared pointer when made runs, so its connections are
        // in place before the factory's caller gets the device.
        auto device = std::make_shared<DeviceVehicle>(record, surroundings);
        if (made)
            made(device);
        return device;
    };
    vehicle.makeNode = [liveData](const DeviceBasePtr& device, rdx::UInt16 nodeID) -> ClientNode* {
        // A device of another class gets no node, and the panel callback answers with null in the
        // same way.
        if (!std::dynamic_pointer_cast<DeviceVehicle>(device))
            return nullptr;
        return new DeviceVehicleNode(device, nodeID, liveData);
    };
    vehicle.makePanel = [](const DeviceBasePtr& device, QWidget* parent) -> QWidget* {
        auto model = std::dynamic_pointer_cast<DeviceVehicle>(device);
        return model ? new DeviceVehicleProps(model, parent) : nullptr;
    };
    registerDeviceFamily({DeviceVehicle::kTypeVlbv, DeviceVehicle::kTypeVehicle}, vehicle);

    ReplayHook replayed;
    replayed.navigationFix = [](const DeviceBasePtr& device, const std::uint8_t* bytes, std::size_t length) {
        VehicleNavFix fix;
        // The fix is passed on only if the device is a vehicle and the bytes decode; a record that
        // does not decode changes nothing.
        if (auto* model = dynamic_cast<DeviceVehicle*>(device.get()); model && vehicle::navFixFromRecord(bytes, length, fix))
            model->onProcessNavDataMsg(fix);
    };
    replayed.sonarFrame = [](const DeviceBasePtr& device, std::uint16_t nodeId, const CTgtImg& image,
                             const QString& sonarName) {
        auto* model = dynamic_cast<DeviceVehicle*>(device.get());
        // Frames of sonars other than the chosen one are dropped by name here;
        // onProcessLumoraParams then matches the node against the device list.
        if (model && model->settings().lumoraSource == sonarName.toStdString())
            model->onProcessLumoraParams(sonarFieldsOf(image, nodeId));
    };
    registerReplayHook({DeviceVehicle::kTypeVlbv, DeviceVehicle::kTypeVehicle}, replayed);
}

} // namespace gui
