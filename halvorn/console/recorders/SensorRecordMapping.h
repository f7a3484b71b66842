#pragma once
// How the .ecd recorder turns sensor-data messages (type 9) into .ecd sensor
// records and back. The data records belong to the sensor device families;
// their mapping is plugged in here. The recorder stamps time, device and port.

#include <cstdint>
#include <memory>
#include <vector>

class CSensorInfo;

namespace console {

class SensorRecordMapping {
public:
    virtual ~SensorRecordMapping() = default;
    // The records made from one data record of `kind` sent by `node`, in the order to write.
    virtual std::vector<std::unique_ptr<CSensorInfo>> toSensorRecords(uint16_t node, uint8_t kind, const void* record,
                                                                       uint16_t length) = 0;
    // A replayed record as a data record: its kind, length and address (valid
    // until the next call); false when nothing is to be sent for it.
    virtual bool toDataRecord(const CSensorInfo& record, uint8_t& kind, uint16_t& length, const void*& data) = 0;
};

} // namespace console
