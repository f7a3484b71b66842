#pragma once
// Reads the bus messages a vehicle's node sees (its own node's and those of
// the nodes it is attached to) and hands each record it finds, as a copy, to
// a sink. Every length is checked against the message before it is read;
// short or malformed messages are dropped. Of an imaging sonar's ping only
// the few fields that place its field of view are read.

#include "devices/vehicle/records/VehicleRecords.h"

#include "vqf/BathyDataRecords.h"
#include "vqf/SensorDataRecords.h"

#include <cstdint>

namespace gui::vehicle {

class VehicleMessageSink {
public:
    virtual ~VehicleMessageSink() = default;
    virtual void ownRecord(const VQF::VLBVControlsRecord&) {}
    virtual void gps(const VQF::GpsDataRecord&) {}
    virtual void compass(const VQF::CompassDataRecord&) {}
    virtual void altimeter(const VQF::AltimeterDataRecord&) {}
    virtual void altimeterMk2(const VQF::AltimeterDataRecordMk2&) {}
    virtual void depth(const VQF::DepthDataRecord&) {}
    virtual void navFix(const VehicleNavFix&) {}
    virtual void bathy(const VQF::DuskfinBathyRec&) {}
    virtual void sonarStatus(const VehicleSonarStatus&) {}
    virtual void sonarFields(const VehicleSonarFields&) {}
};

struct VehicleMessageContext {
    std::uint16_t ownNode = 255;
    // Records of other nodes pass only while live data is on (not in replay).
    bool liveData = true;
};

namespace msg {
constexpr std::uint32_t SonarStatus = 0;
constexpr std::uint32_t TargetImage = 1;
constexpr std::uint32_t SensorData = 9;
constexpr std::uint32_t Reply = 10;
constexpr std::uint32_t SonarImage = 32;
} // namespace msg

namespace kind {
constexpr std::uint8_t Gps = 1;
constexpr std::uint8_t Compass = 2;
constexpr std::uint8_t Vehicle = 6;
constexpr std::uint8_t Altimeter = 9;
constexpr std::uint8_t Depth = 10;
constexpr std::uint8_t AltimeterMk2 = 18;
constexpr std::uint8_t NavFix = 4;
constexpr std::uint8_t Bathy = 13;
} // namespace kind

// Byte positions in the sonar status message and in the navigation fix.
constexpr std::uint32_t kStatusRecordAt = 23;
constexpr std::uint32_t kStatusPressureAt = kStatusRecordAt + 121;
constexpr std::uint32_t kStatusSensorFlagsAt = kStatusRecordAt + 211;
constexpr std::uint32_t kNavFixBytes = 199;

// The fix of a navigation hub's fix record; false when the record is short.
bool navFixFromRecord(const void* record, std::size_t length, VehicleNavFix& fix);

// Returns true when the message was one the vehicle reads (whether or not it
// held a record), false when it is left to the generic node.
bool decodeVehicleMessage(const VehicleMessageContext& context, std::uint32_t node, std::uint32_t msgType,
                          std::uint32_t size, const char* value, VehicleMessageSink& sink);

} // namespace gui::vehicle
