#pragma once
// A compass (processor type 1): its heading sentences become compass records
// (decoded type 21), as its compass configuration selects and corrects them.
// An attitude sensor's commands are sent on to it as V4 packets.

#include "Echowright/SensorConfigs.h"
#include "core/HeadingDecoder.h"
#include "core/SensorLineProcessor.h"

namespace echowright {

class CompassProcessor : public SensorLineProcessor {
public:
    CompassProcessor();

    uint32_t configure(uint32_t size, const void* record, std::vector<DecodedItem>& out) override;
    const Processor::CompassConfig& config() const { return m_config; }

protected:
    ChecksumRule checksumRule() const override;
    std::optional<DecodedItem> decodeSentence(const NmeaSentence& sentence) const override;

private:
    uint32_t sendSensorCommand(const PointerConfig& command, std::vector<DecodedItem>& out) const;

    Processor::CompassConfig m_config;
};

} // namespace echowright
