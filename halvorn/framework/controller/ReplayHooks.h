#pragma once
// What a family takes of the records the controller routes (replayed ones,
// and the imaging sonar's and V4 units' status records), registered by the
// family for its type ids so that the controller routes by type id and names
// no family's class. The controller finds the device; the hook hands the
// record to its model and does nothing when the device is not of its class.
// An empty member takes nothing. GUI thread only.

#include "framework/base/DeviceBase.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>

class CTgtImg;
class QByteArray;
class QString;
namespace cv {
class Mat;
}

namespace VQF {
struct AHRSRawDataRecord;
struct AltimeterDataRecord;
struct AltimeterDataRecordMk2;
struct CompassDataRecord;
struct DepthDataRecord;
struct GpsDataRecord;
}

namespace positioning {
struct USBLDiverStatusRec;
}

namespace gui {

namespace sensorhub {
struct AliveStatus;
}

// A replayed sensor record of another device, by what it is (at most one set).
struct ReplayedSensorRecords {
    const VQF::GpsDataRecord* gps = nullptr;
    const VQF::CompassDataRecord* compass = nullptr;
    const VQF::AltimeterDataRecord* altimeter = nullptr;
    const VQF::AltimeterDataRecordMk2* altimeterMk2 = nullptr;
    const VQF::DepthDataRecord* depth = nullptr;
    // A vehicle's own record, kept whole as recorded (kVehicleControlsBytes).
    const void* vehicleControls = nullptr;
    static constexpr std::size_t kVehicleControlsBytes = 192;
};

struct ReplayHook {
    using Bytes = std::function<void(const DeviceBasePtr& device, const std::uint8_t* bytes, std::size_t length)>;
    // False when the device is not the family's model or the record did not fit.
    using Take = std::function<bool(const DeviceBasePtr& device, const std::uint8_t* bytes, std::size_t length)>;

    // A replayed sonar frame; `groupPosition` is the head's place in its group.
    std::function<void(const DeviceBasePtr& device, const CTgtImg& image, int groupPosition)> image;
    // A replayed record of the device's own type and id that is not a generic device's (a sonar's own compass).
    std::function<void(const DeviceBasePtr& device, const void* record)> ownRecord;
    // Another listed device's replayed position, heading or attitude.
    std::function<void(const DeviceBasePtr& device, const ReplayedSensorRecords& records)> sensorRecords;
    std::function<void(const DeviceBasePtr& device, const cv::Mat& frame)> videoFrame;
    // A listed imaging sonar's replayed frame, from the node it was replayed
    // on, for a device that carries a sonar; `sonarName` is the sonar's label
    // suffix, the name the carrier's settings choose it by.
    std::function<void(const DeviceBasePtr& device, std::uint16_t nodeId, const CTgtImg& image, const QString& sonarName)>
        sonarFrame;
    // A replayed reply of a V4 head as it came from the head. The scanning
    // sonars are offered a reply first; the other families' heads after them.
    Take headReply;
    // The navigation hub's replayed fix (its whole record), once the
    // positioning system's model took it.
    Bytes navigationFix;
    std::function<void(const DeviceBasePtr& device, const VQF::AHRSRawDataRecord& record)> ahrsRawData;
    // The imaging sonar's status record as it came, at least up to its fault flags.
    std::function<void(const DeviceBasePtr& device, const QByteArray& record)> statusRecord;
    std::function<void(const DeviceBasePtr& device, const sensorhub::AliveStatus& status)> v4Status;
    // The navigation hub's own replayed records, for the positioning system.
    Take hubFix;
    std::function<void(const DeviceBasePtr& device, const VQF::CompassDataRecord& record)> hubCompass;
    std::function<void(const DeviceBasePtr& device, const VQF::GpsDataRecord& record)> hubGps;
    std::function<void(const DeviceBasePtr& device, const positioning::USBLDiverStatusRec& record)> diverStatus;
};

// Replaces the hook of each of the type ids.
void registerReplayHook(std::initializer_list<int> typeIds, const ReplayHook& hook);
// The hook of a type id; empty when none was registered.
const ReplayHook& replayHookOf(int typeId);
// The hook of the device's type; empty for no device.
const ReplayHook& replayHookOf(const DeviceBasePtr& device);

} // namespace gui
