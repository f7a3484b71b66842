#pragma once
// NMEA 0183 text in, one item per sentence of a known family out: fixes,
// satellite information, headings and depths as sensor data records, the
// other families as items. A GPS configuration chooses which sentences give
// which part of a fix.

#include "core/GpsSelection.h"
#include "core/LineAssembler.h"
#include "core/NmeaRecords.h"
#include "core/ProcessorCore.h"

#include <memory>

namespace echowright {

class NmeaProcessor : public ProcessorCore {
public:
    NmeaProcessor();
    ~NmeaProcessor() override;

    void process(const uint8_t* bytes, size_t length, uint32_t stringKind, std::vector<DecodedItem>& out) override;
    // Takes a Processor::GpsConfig; anything else as every processor does.
    uint32_t configure(uint32_t size, const void* record, std::vector<DecodedItem>& out) override;

private:
    enum class Outcome { NotARecordSentence, Taken, NotSelected, Malformed };

    void decodeLine(std::string_view line, uint32_t stringKind, std::vector<DecodedItem>& out);
    Outcome decodeRecord(const NmeaSentence& sentence, std::vector<DecodedItem>& out);

    LineAssembler m_lines;
    GpsSelection m_selection;
    NmeaRecords m_records;
    std::vector<std::unique_ptr<SentenceDecoder>> m_decoders;
};

} // namespace echowright
