#include "core/DepthSensorProcessor.h"

#include "Echowright/Echowright.h"
#include "vqf/SensorDataRecords.h"
#include "core/DepthUnits.h"
#include "core/RecordText.h"

namespace echowright {

DepthSensorProcessor::DepthSensorProcessor()
{
    std::memset(&m_config, 0, sizeof(m_config));
    m_config.messageSelection = Processor::DepthMsgAuto;
    m_config.atmosphericPressureMbar = 1000.0;
    m_config.localGravity = 9.8042;
    m_config.density = 1.029;
}

uint32_t DepthSensorProcessor::configure(uint32_t size, const void* record, std::vector<DecodedItem>& out)
{
    if (!record || size != sizeof(Processor::DepthConfig))
        return ProcessorCore::configure(size, record, out);
    Processor::DepthConfig config;
    std::memcpy(&config, record, sizeof(config));
    if (config.messageSelection < Processor::DepthMsgNone || config.messageSelection > Processor::DepthMsgAuto)
        return ErrBadArgument;
    config.verifyChecksum = flagAt(record, offsetof(Processor::DepthConfig, verifyChecksum));
    terminateSlot(config.name);
    m_config = config;
    return Ok;
}

ChecksumRule DepthSensorProcessor::checksumRule() const
{
    return m_config.verifyChecksum ? ChecksumRule::Required : ChecksumRule::NotVerified;
}

std::optional<DecodedItem> DepthSensorProcessor::decodeSentence(const NmeaSentence& sentence) const
{
    // Of the sensor's formats, DBS is the one whose sentence is laid down
    // (NMEA 0183); "DQ" and "YSI" are not decoded.
    const int32_t selection = m_config.messageSelection;
    if (sentence.formatter != "DBS" || (selection != Processor::DepthMsgDbs && selection != Processor::DepthMsgAuto))
        return std::nullopt;
    VQF::DepthDataRecord record;
    record.tag = VQF::DepthRecordTag;
    if (!readDepthInUnits(sentence, record.depthM))
        return std::nullopt;
    record.valid = 1;
    copySlotText(record.name, m_config.name);
    return toDecoded(Processor::DecodedDepthRecord, record);
}

} // namespace echowright
