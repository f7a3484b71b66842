#pragma once
// NMEA 0183 text in, one item per sentence of a known family out: fixes,
// headings and depths as sensor data records, the other families as items.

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

private:
    void decodeLine(std::string_view line, uint32_t stringKind, std::vector<DecodedItem>& out);
    std::optional<DecodedItem> decodeRecord(const NmeaSentence& sentence);

    LineAssembler m_lines;
    NmeaRecords m_records;
    std::vector<std::unique_ptr<SentenceDecoder>> m_decoders;
};

} // namespace echowright
