#pragma once
// The shared navigation processor: keeps the last compass record (string
// kind 3) and GPS record (string kind 4) the devices hand it, and the serial
// speed of the navigation device.

#include "core/ProcessorCore.h"

#include "vqf/SensorDataRecords.h"

#include <optional>

namespace echowright {

class NavigationProcessor : public ProcessorCore {
public:
    void process(const uint8_t* bytes, size_t length, uint32_t stringKind, std::vector<DecodedItem>& out) override;
    uint32_t configure(uint32_t size, const void* record, std::vector<DecodedItem>& out) override;

    std::optional<VQF::CompassDataRecord> lastHeading() const { return m_heading; }
    std::optional<VQF::GpsDataRecord> lastPosition() const { return m_position; }
    uint32_t baud() const { return m_baud; }

private:
    std::optional<VQF::CompassDataRecord> m_heading;
    std::optional<VQF::GpsDataRecord> m_position;
    uint32_t m_baud = 0;
};

} // namespace echowright
