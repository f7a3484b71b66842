/*
 * Turns a byte stream into decoded items, one NMEA line at a time. The line assembler passes lines
 * to decodeLine, which parses them and first offers the sentence to decodeRecord for the sensor
 * record families; a sentence that belongs to none of those goes to the list of decoders. The GPS
 * selection, set through configure, supplies the checksum rule and decides which fixes, satellite
 * data and headings are used. Record state is kept between calls, so sentence order affects what
 * later records carry.
 */
#include "core/NmeaProcessor.h"

#include "core/DepthDecoder.h"
#include "core/EnvironmentDecoder.h"
#include "core/HeadingDecoder.h"
#include "core/PositionDecoder.h"
#include "core/SatelliteDecoder.h"
#include "core/TextDecoder.h"

#include "Echowright/Echowright.h"
#include "logger/Log.h"

#include <cstring>

namespace echowright {

NmeaProcessor::NmeaProcessor()
{
    // These decoders cover the families that decodeRecord leaves alone; decodeLine tries them in
    // this order.
    m_decoders.push_back(std::make_unique<EnvironmentDecoder>());
    m_decoders.push_back(std::make_unique<TextDecoder>());
}

NmeaProcessor::~NmeaProcessor() = default;

void NmeaProcessor::process(const uint8_t* bytes, size_t length, uint32_t stringKind, std::vector<DecodedItem>& out)
{
    // The second callback reports input the assembler gives up on, which counts as refused without
    // reaching the parser.
    m_lines.feed(
        bytes, length, [&](std::string_view line) { decodeLine(line, stringKind, out); },
        [this] { ++m_counts.refused; });
}

uint32_t NmeaProcessor::configure(uint32_t size, const void* record, std::vector<DecodedItem>& out)
{
    // A record of another size cannot be a GpsConfig and is left to the base class.
    if (!record || size != sizeof(Processor::GpsConfig))
        return ProcessorCore::configure(size, record, out);
    Processor::GpsConfig config;
    std::memcpy(&config, record, sizeof config);
    return m_selection.configure(config);
}

void NmeaProcessor::decodeLine(std::string_view line, uint32_t stringKind, std::vector<DecodedItem>& out)
{
    SentenceError error = SentenceError::None;
    const auto sentence = parseSentence(line, &error, m_selection.checksumRule());
    if (!sentence) {
        ++m_counts.refused;
        SYS_LOG(trace) << "NMEA line refused (" << static_cast<int>(error) << ")";
        return;
    }
    // A sentence that is well formed but not selected changes neither counter, so a configuration
    // that ignores a sentence type does not look like bad input.
    switch (decodeRecord(*sentence, out)) {
    case Outcome::Taken:
        ++m_counts.items;
        return;
    case Outcome::NotSelected:
        return;
    case Outcome::Malformed:
        ++m_counts.refused;
        SYS_LOG(trace) << "NMEA " << sentence->formatter << " with malformed fields refused";
        return;
    case Outcome::NotARecordSentence:
        break;
    }
    // The context is needed just for the decoder list; the sensor records are built without the
    // string kind or address.
    const ItemContext context{static_cast<uint8_t>(stringKind), address()};
    for (const auto& decoder : m_decoders) {
        if (!decoder->handles(sentence->formatter))
            continue;
        if (auto item = decoder->decode(*sentence, context)) {
            ++m_counts.items;
            out.push_back(std::move(*item));
        } else {
            ++m_counts.refused;
            SYS_LOG(trace) << "NMEA " << sentence->formatter << " with malformed fields refused";
        }
        // The first decoder that handles the formatter settles the matter: if it fails to decode,
        // later ones are not tried and the sentence is counted once.
        return;
    }
    ++m_counts.refused;
    SYS_LOG(trace) << "NMEA sentence " << sentence->talker << sentence->formatter << " not known";
}

// Each family follows the same order: decode, ask the selection, build the record. Because
// decoding comes first, a malformed sentence is reported as Malformed even when its type is not
// selected.
NmeaProcessor::Outcome NmeaProcessor::decodeRecord(const NmeaSentence& sentence, std::vector<DecodedItem>& out)
{
    const std::string& formatter = sentence.formatter;
    if (isPositionSentence(formatter)) {
        auto fix = decodePosition(sentence);
        if (!fix)
            return Outcome::Malformed;
        // Returning here also keeps an unselected fix away from m_records, so its date is not
        // remembered and a waiting heading is not used up.
        if (!m_selection.takesFrom(formatter))
            return Outcome::NotSelected;
        m_selection.select(formatter, *fix);
        out.push_back(m_records.gpsRecord(*fix, m_selection.takesSatellites(), m_selection.name()));
        return Outcome::Taken;
    }
    if (isSatelliteSentence(formatter)) {
        const auto satellites = decodeSatellites(sentence);
        if (!satellites)
            return Outcome::Malformed;
        if (!m_selection.takesSatellites())
            return Outcome::NotSelected;
        // A sentence in the middle of a group yields no record yet, but it is still Taken and so
        // counts as an item.
        if (auto record = m_records.satelliteRecord(*satellites, m_selection.name()))
            out.push_back(std::move(*record));
        return Outcome::Taken;
    }
    if (isHeadingSentence(formatter)) {
        const auto heading = decodeHeading(sentence);
        if (!heading)
            return Outcome::Malformed;
        if (!m_selection.takesHeading(formatter))
            return Outcome::NotSelected;
        out.push_back(m_records.compassRecord(*heading, m_selection.name()));
        return Outcome::Taken;
    }
    // Depths have no selection step: a well-formed one gives a record.
    if (isDepthSentence(formatter)) {
        const auto depth = decodeDepth(sentence);
        if (!depth)
            return Outcome::Malformed;
        out.push_back(NmeaRecords::altimeterRecord(*depth));
        return Outcome::Taken;
    }
    return Outcome::NotARecordSentence;
}

} // namespace echowright
