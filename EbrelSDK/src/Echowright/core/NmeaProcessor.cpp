#include "core/NmeaProcessor.h"

#include "core/DepthDecoder.h"
#include "core/EnvironmentDecoder.h"
#include "core/HeadingDecoder.h"
#include "core/PositionDecoder.h"
#include "core/TextDecoder.h"

#include "logger/Log.h"

namespace echowright {

NmeaProcessor::NmeaProcessor()
{
    m_decoders.push_back(std::make_unique<EnvironmentDecoder>());
    m_decoders.push_back(std::make_unique<TextDecoder>());
}

NmeaProcessor::~NmeaProcessor() = default;

void NmeaProcessor::process(const uint8_t* bytes, size_t length, uint32_t stringKind, std::vector<DecodedItem>& out)
{
    m_lines.feed(
        bytes, length, [&](std::string_view line) { decodeLine(line, stringKind, out); },
        [this] { ++m_counts.refused; });
}

void NmeaProcessor::decodeLine(std::string_view line, uint32_t stringKind, std::vector<DecodedItem>& out)
{
    SentenceError error = SentenceError::None;
    const auto sentence = parseSentence(line, &error);
    if (!sentence) {
        ++m_counts.refused;
        SYS_LOG(trace) << "NMEA line refused (" << static_cast<int>(error) << ")";
        return;
    }
    if (auto item = decodeRecord(*sentence)) {
        ++m_counts.items;
        out.push_back(std::move(*item));
        return;
    }
    if (isPositionSentence(sentence->formatter) || isHeadingSentence(sentence->formatter) ||
        isDepthSentence(sentence->formatter)) {
        ++m_counts.refused;
        SYS_LOG(trace) << "NMEA " << sentence->formatter << " with malformed fields refused";
        return;
    }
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
        return;
    }
    ++m_counts.refused;
    SYS_LOG(trace) << "NMEA sentence " << sentence->talker << sentence->formatter << " not known";
}

std::optional<DecodedItem> NmeaProcessor::decodeRecord(const NmeaSentence& sentence)
{
    if (isPositionSentence(sentence.formatter)) {
        if (const auto fix = decodePosition(sentence))
            return m_records.gpsRecord(*fix);
    } else if (isHeadingSentence(sentence.formatter)) {
        if (const auto heading = decodeHeading(sentence))
            return NmeaRecords::compassRecord(*heading);
    } else if (isDepthSentence(sentence.formatter)) {
        if (const auto depth = decodeDepth(sentence))
            return NmeaRecords::altimeterRecord(*depth);
    }
    return std::nullopt;
}

} // namespace echowright
