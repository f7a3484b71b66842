/*
 * Turns a ping's detection record into one packet of the configured mode and hands it to the
 * sender, and does the same for hub serial data in mode 3. ForwardTarget converts the ping time,
 * marks saturated intensities in a copy, then updates the ping rate and builds the packet under
 * the settings lock. Settings are copied out under that lock, so a SetMode during the send cannot
 * mix an old address with a new port.
 */
#include "survey/SurveyNetwork.h"

#include "detection/DetectionWire.h"
#include "wire/ByteOrder.h"

#include <cstring>

namespace lmr {

namespace r = detection::record;

CSurveyNetwork::CSurveyNetwork(Sender sender, TimeConversion conversion)
    : m_sender(std::move(sender)), m_conversion(std::move(conversion))
{
}

void CSurveyNetwork::SetMode(const char* address, uint16_t port, uint16_t mode, uint16_t rangeScale)
{
    std::string text;
    // strnlen stops after 20 characters, so a longer text needs no terminator within them; a null
    // address leaves an empty string.
    if (address)
        text.assign(address, strnlen(address, MaximumAddressLength));
    std::lock_guard<OrderedMutex> lock(m_settingsMutex);
    m_settings.address = std::move(text);
    m_settings.port = port;
    m_settings.mode = mode;
    m_settings.rangeScale = rangeScale;
}

CSurveyNetwork::Settings CSurveyNetwork::settings() const
{
    std::lock_guard<OrderedMutex> lock(m_settingsMutex);
    return m_settings;
}

void CSurveyNetwork::ForwardTarget(const uint8_t* record, uint32_t beams, const survey::SurveySonarValues& sonar,
                                   const DetectionParameters& parameters)
{
    if (!record || beams > detection::MaximumEntries)
        return;
    const uint64_t pingTimeUs = readU64(record, r::PingTimeOffset);
    ForwardTarget(record, beams, sonar, parameters,
                  m_conversion ? m_conversion(pingTimeUs) : survey::ConvertedTime{});
}

void CSurveyNetwork::ForwardTarget(const uint8_t* record, uint32_t beams, const survey::SurveySonarValues& sonar,
                                   const DetectionParameters& parameters, const survey::ConvertedTime& time)
{
    // Checked again because callers that converted the time themselves enter here directly.
    if (!record || beams > detection::MaximumEntries)
        return;
    const uint64_t pingTimeUs = readU64(record, r::PingTimeOffset);

    // The saturation indication marks the copy the output sends.
    std::vector<uint8_t> marked(record, record + r::sizeFor(beams));
    const CCalculateNonSaturationPoint point(parameters);
    const CIntensitySaturationDetector detector(&point);
    CIntensitySaturationIndicationStrategy indication(&detector);
    indication.Apply(marked.data(), marked.size(), static_cast<int>(beams));

    std::vector<uint8_t> packet;
    Settings settings;
    {
        std::lock_guard<OrderedMutex> lock(m_settingsMutex);
        const double t = static_cast<double>(pingTimeUs) / 1000000.0;
        // The start value -1 keeps the first ping from giving a rate. Pings at 5.0 s and 5.2 s add
        // 5 Hz; a repeated or earlier time adds nothing but still becomes the new reference. This
        // runs in mode 0 too, so the average is current when a mode is switched on.
        if (m_lastPingTime > 0 && m_lastPingTime < t)
            m_rates.add(1.0 / (t - m_lastPingTime));
        m_lastPingTime = t;
        settings = m_settings;
        survey::TargetContext context{sonar, time, settings.rangeScale, m_rates.average()};
        switch (settings.mode) {
        case 1: packet = survey::buildRangePacket(false, marked.data(), beams, context); break;
        case 2: packet = survey::buildRangePacket(true, marked.data(), beams, context); break;
        case 3: packet = survey::buildTargetRecord(marked.data(), beams, context); break;
        // Other modes leave the packet empty, which send drops.
        default: break;
        }
    }
    send(settings, packet);
}

std::optional<CSurveyNetwork::Settings> CSurveyNetwork::mode3Destination() const
{
    std::lock_guard<OrderedMutex> lock(m_settingsMutex);
    if (m_settings.mode != 3)
        return std::nullopt;
    return m_settings;
}

void CSurveyNetwork::send(const Settings& settings, const std::vector<uint8_t>& record)
{
    if (!record.empty() && m_sender)
        m_sender(settings.address, SecondAddress, settings.port, record.data(), static_cast<uint32_t>(record.size()));
}

void CSurveyNetwork::ForwardHubData(uint16_t hubId, const uint8_t* message, size_t length,
                                    const survey::PortCharacterTimes& characterTimes)
{
    if (const auto settings = mode3Destination())
        send(*settings, survey::buildHubSerialRecord(hubId, message, length, characterTimes, m_conversion));
}

void CSurveyNetwork::ForwardHubLine(uint16_t hubId, uint8_t port, const uint8_t* bytes, size_t length,
                                    uint64_t timeUs, uint32_t characterTimeUs)
{
    const auto settings = mode3Destination();
    if (!settings)
        return;
    const uint32_t charTime = port == survey::SingleBytePort ? 0 : characterTimeUs;
    // The stamp moves back by one character time, so 5000000 with 87 becomes 4999913; it stops at
    // 0 because the unsigned subtraction would wrap. Data of the single-byte port keeps its own
    // time.
    const uint64_t stamp = timeUs > charTime ? timeUs - charTime : 0;
    const survey::ConvertedTime time = m_conversion ? m_conversion(stamp) : survey::ConvertedTime{};
    send(*settings, survey::buildHubLineRecord(hubId, port, bytes, length, time));
}

} // namespace lmr
