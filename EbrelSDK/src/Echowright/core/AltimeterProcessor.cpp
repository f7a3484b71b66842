#include "core/AltimeterProcessor.h"

#include "Echowright/SensorRecords.h"
#include "core/DepthUnits.h"

namespace echowright {

std::optional<DecodedItem> AltimeterProcessor::decodeSentence(const NmeaSentence& sentence) const
{
    if (sentence.formatter != "DBT")
        return std::nullopt;
    VQF::AltimeterDataRecord record;
    std::memset(&record, 0, sizeof(record));
    if (!readDepthInUnits(sentence, record.altitudeM))
        return std::nullopt;
    record.rangeM = record.altitudeM;
    record.valid = 1;
    return toDecoded(Processor::DecodedAltimeterRecord, record);
}

} // namespace echowright
