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
    m_decoders.push_back(std::make_unique<PositionDecoder>());
    m_decoders.push_back(std::make_unique<HeadingDecoder>());
    m_decoders.push_back(std::make_unique<DepthDecoder>());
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

} // namespace echowright
