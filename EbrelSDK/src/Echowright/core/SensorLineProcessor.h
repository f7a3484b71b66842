#pragma once
// A serial sensor that talks in NMEA-style text lines: the lines are cut from
// the stream, checked and split, and each sentence goes to the sensor's own
// decoder. Whatever the decoder does not take is counted as refused. A sensor
// whose lines need not be NMEA sentences takes each whole line first.

#include "core/LineAssembler.h"
#include "core/NmeaSentence.h"
#include "core/ProcessorCore.h"

namespace echowright {

class SensorLineProcessor : public ProcessorCore {
public:
    explicit SensorLineProcessor(LineStart start = LineStart::SentenceMark) : m_lines(start) {}

    void process(const uint8_t* bytes, size_t length, uint32_t stringKind, std::vector<DecodedItem>& out) override;

protected:
    virtual ChecksumRule checksumRule() const = 0;
    // Nothing when the sentence is not one the sensor is set up for, or malformed.
    virtual std::optional<DecodedItem> decodeSentence(const NmeaSentence& sentence) const = 0;
    // A line in a form of its own (the line without its line end); nothing
    // leaves it to the sentence decoding.
    virtual std::optional<DecodedItem> decodeOwnLine(std::string_view) const { return std::nullopt; }
    // Gives up the line being cut, as when binary input came between its parts.
    void breakLine();

private:
    void decodeLine(std::string_view line, std::vector<DecodedItem>& out);

    LineAssembler m_lines;
};

} // namespace echowright
