#include "core/SensorLineProcessor.h"

#include "logger/Log.h"

namespace echowright {

void SensorLineProcessor::process(const uint8_t* bytes, size_t length, uint32_t, std::vector<DecodedItem>& out)
{
    m_lines.feed(
        bytes, length, [&](std::string_view line) { decodeLine(line, out); }, [this] { ++m_counts.refused; });
}

void SensorLineProcessor::breakLine()
{
    if (m_lines.dropLine())
        ++m_counts.refused;
}

void SensorLineProcessor::decodeLine(std::string_view line, std::vector<DecodedItem>& out)
{
    if (auto own = decodeOwnLine(line)) {
        ++m_counts.items;
        out.push_back(std::move(*own));
        return;
    }
    SentenceError error = SentenceError::None;
    const auto sentence = parseSentence(line, &error, checksumRule());
    if (!sentence) {
        ++m_counts.refused;
        SYS_LOG(trace) << "Sensor line refused (" << static_cast<int>(error) << ")";
        return;
    }
    auto item = decodeSentence(*sentence);
    if (!item) {
        ++m_counts.refused;
        SYS_LOG(trace) << "Sensor sentence " << sentence->talker << sentence->formatter << " not taken";
        return;
    }
    ++m_counts.items;
    out.push_back(std::move(*item));
}

} // namespace echowright
