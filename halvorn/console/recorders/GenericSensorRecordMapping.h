#pragma once
// The .ecd sensor records of the sensor data records that sensor devices
// publish: GPS records (data kind 1), compass records (kind 2) and altimeter
// records (kind 9), and back on replay.
//
// Recording (toSensorRecords) may run on several sending threads at once and
// keeps nothing. Replay (toDataRecord) keeps one GPS record, so that each
// replayed part of a fix arrives with the parts before it; it is called by
// one thread at a time, the recorder's replay.

#include "console/recorders/AltimeterReading.h"
#include "console/recorders/SensorRecordMapping.h"

#include "vqf/SensorDataRecords.h"

namespace console {

class DeviceController;

class GenericSensorRecordMapping : public SensorRecordMapping {
public:
    static constexpr uint8_t kGpsKind = 1;
    static constexpr uint8_t kCompassKind = 2;
    static constexpr const char* kGpsSource = "From Gps Device";
    static constexpr const char* kAuxiliaryPortSource = "Lumora Auxiliary Port";

    std::vector<std::unique_ptr<CSensorInfo>> toSensorRecords(uint16_t node, uint8_t kind, const void* record,
                                                               uint16_t length) override;
    bool toDataRecord(const CSensorInfo& record, uint8_t& kind, uint16_t& length, const void*& data) override;

private:
    VQF::GpsDataRecord m_gps;
    VQF::CompassDataRecord m_compass;
    VQF::AltimeterDataRecord m_altitude;
};

// Gives the controller's .ecd recorder this mapping.
void installGenericSensorRecordMapping(DeviceController& controller);

} // namespace console
