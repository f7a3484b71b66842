#pragma once
// A pressure/depth sensor (processor type 7): its depth sentences become
// depth records (decoded type 27), as its depth configuration selects.

#include "Echowright/SensorConfigs.h"
#include "core/SensorLineProcessor.h"

namespace echowright {

class DepthSensorProcessor : public SensorLineProcessor {
public:
    DepthSensorProcessor();

    uint32_t configure(uint32_t size, const void* record, std::vector<DecodedItem>& out) override;
    const Processor::DepthConfig& config() const { return m_config; }

protected:
    ChecksumRule checksumRule() const override;
    std::optional<DecodedItem> decodeSentence(const NmeaSentence& sentence) const override;

private:
    Processor::DepthConfig m_config;
};

} // namespace echowright
