#include "core/DepthSensorProcessor.h"

#include "Echowright/Echowright.h"
#include "vqf/SensorDataRecords.h"
#include "core/DepthUnits.h"
#include "core/NmeaFields.h"
#include "core/RecordText.h"

#include <cmath>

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

std::optional<double> DepthSensorProcessor::depthOf(const NmeaSentence& sentence) const
{
    const int32_t selection = m_config.messageSelection;
    const bool automatic = selection == Processor::DepthMsgAuto;
    if (sentence.formatter == "DBS" && sentence.talker.size() == 2 && (automatic || selection == Processor::DepthMsgDbs)) {
        double metres = 0.0;
        if (!readDepthInUnits(sentence, metres))
            return std::nullopt;
        return metres;
    }
    FieldValue value;
    if (sentence.talker == "PDQS" && sentence.formatter.empty() && (automatic || selection == Processor::DepthMsgDq)) {
        // Without a density and a gravity no depth can be had from a pressure.
        const double density = m_config.density;
        const double gravity = m_config.localGravity;
        if (!readNumber(sentence.field(0), value) || !value.present || value.value < 0 || !(density > 0) ||
            !(gravity > 0))
            return std::nullopt;
        constexpr double PascalPerMillibar = 100.0;
        constexpr double KilogramPerCubicMetrePerGramPerCm3 = 1000.0;
        return (value.value - m_config.atmosphericPressureMbar) * PascalPerMillibar /
               (density * KilogramPerCubicMetrePerGramPerCm3 * gravity);
    }
    if (sentence.talker == "PYSI" && sentence.formatter.empty() && (automatic || selection == Processor::DepthMsgYsi)) {
        if (!readNumber(sentence.field(0), value) || !value.present || value.value < 0)
            return std::nullopt;
        return value.value;
    }
    return std::nullopt;
}

std::optional<DecodedItem> DepthSensorProcessor::decodeSentence(const NmeaSentence& sentence) const
{
    const std::optional<double> depth = depthOf(sentence);
    if (!depth || !std::isfinite(*depth))
        return std::nullopt;
    VQF::DepthDataRecord record;
    record.tag = VQF::DepthRecordTag;
    record.depthM = *depth;
    record.valid = 1;
    copySlotText(record.name, m_config.name);
    return toDecoded(Processor::DecodedDepthRecord, record);
}

} // namespace echowright
