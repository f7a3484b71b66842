/*
 * Turns depth sentences into altimeter records and altimeter commands into text lines for the
 * unit. configure() stores the checksum flag and the name, which checksumRule() and
 * decodeSentence() read later, so a record carries the name set before its sentence was decoded.
 * Command kinds not handled here go on to ProcessorCore with their arguments unchanged.
 */
#include "core/AltimeterProcessor.h"

#include "Echowright/Echowright.h"
#include "Echowright/SensorConfigs.h"
#include "vqf/SensorDataRecords.h"
#include "core/AltimeterDialect.h"
#include "core/DepthUnits.h"
#include "core/RecordText.h"

namespace echowright {

uint32_t AltimeterProcessor::configure(uint32_t size, const void* record, std::vector<DecodedItem>& out)
{
    if (!record || size != sizeof(PointerConfig))
        return ProcessorCore::configure(size, record, out);
    // Copied out rather than cast, because a void pointer promises no alignment fit for
    // PointerConfig.
    PointerConfig command;
    std::memcpy(&command, record, sizeof(command));
    // End range and detection go to the unit in the altimeters' own dialect.
    if (command.header.kind == EndRangeCommand) {
        uint32_t mm = 0;
        // Size and pointer are tested before the copy, so a payload that is not four bytes long is
        // refused with nothing added to `out`.
        if (command.header.size != sizeof(mm) || !command.pointer)
            return ErrBadArgument;
        std::memcpy(&mm, command.pointer, sizeof(mm));
        const std::string line = altimeter::endRangeLine(mm);
        out.push_back({Processor::DecodedRawWrite, std::vector<uint8_t>(line.begin(), line.end())});
        return Ok;
    }
    if (command.header.kind == PeakDetectCommand) {
        if (command.header.size != 1 || !command.pointer)
            return ErrBadArgument;
        const std::string line = altimeter::peakDetectLine(flagAt(command.pointer, 0));
        out.push_back({Processor::DecodedRawWrite, std::vector<uint8_t>(line.begin(), line.end())});
        return Ok;
    }
    if (command.header.kind != ConfigAltimeter)
        return ProcessorCore::configure(size, record, out);
    using Processor::AltimeterConfig;
    if (command.header.size != sizeof(AltimeterConfig) || !command.pointer)
        return ErrBadArgument;
    m_verifyChecksum = flagAt(command.pointer, offsetof(AltimeterConfig, verifyChecksum));
    // The copy fills the whole slot and may bring no closing zero, so terminateSlot() has to
    // follow before a record takes the name.
    std::memcpy(m_name, static_cast<const uint8_t*>(command.pointer) + offsetof(AltimeterConfig, name), sizeof(m_name));
    terminateSlot(m_name);
    return Ok;
}

ChecksumRule AltimeterProcessor::checksumRule() const
{
    return m_verifyChecksum ? ChecksumRule::Required : ChecksumRule::NotVerified;
}

std::optional<DecodedItem> AltimeterProcessor::decodeSentence(const NmeaSentence& sentence) const
{
    if (sentence.formatter != "DBT")
        return std::nullopt;
    VQF::AltimeterDataRecord record;
    if (!readDepthInUnits(sentence, record.altitudeM))
        return std::nullopt;
    // Both distances come from the one depth: 12.5 m gives altitude 12.5 and range 12.5.
    record.rangeM = record.altitudeM;
    record.valid = 1;
    copySlotText(record.sourceName, m_name);
    return toDecoded(Processor::DecodedAltimeterRecord, record);
}

} // namespace echowright
