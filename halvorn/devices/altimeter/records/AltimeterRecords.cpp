#include "devices/altimeter/records/AltimeterRecords.h"

#include "Echowright/SensorConfigs.h"
#include "vqf/SensorDataRecords.h"

#include <QMetaType>

#include <algorithm>
#include <cstdlib>
#include <cstring>


namespace gui::altimeter {

std::optional<FirmwareUpgradeStatus> FirmwareUpgradeStatus::decode(const std::uint8_t* record, std::size_t length)
{
    if (!record || length < kSize)
        return std::nullopt;
    FirmwareUpgradeStatus status;
    const char* text = reinterpret_cast<const char*>(record + 24);
    status.text.assign(text, strnlen(text, 24));
    std::memcpy(&status.percent, record + 48, sizeof status.percent);
    std::memcpy(&status.state, record + 52, sizeof status.state);
    return status;
}

unsigned binCountForResolution(unsigned height, unsigned resolution)
{
    const unsigned h = height & 0xFFFF;
    const unsigned bins = resolution == 0 ? h / 8 : resolution == 1 ? h / 4 : resolution == 2 ? h / 2 : h;
    if (bins == 0)
        return kMinBins;
    return std::clamp(bins, kMinBins, kMaxBins);
}

std::optional<int> HeightHysteresis::paint(int current, int pixels)
{
    if (std::abs(pixels - current) <= 20) {
        m_outOfBand = 0;
        return std::nullopt;
    }
    if (++m_outOfBand <= 3)
        return std::nullopt;
    m_outOfBand = 0;
    return pixels;
}

std::optional<ScanStatistics> scanStatistics(const std::uint8_t* scan, std::size_t length)
{
    if (!scan || length <= 5)
        return std::nullopt;
    // Blocks of 256 bytes sum into 16 bits (256 x 255 < 65536) and the peak
    // stays a byte: the compiler then takes many samples a step.
    std::uint64_t sum = 0;
    std::uint8_t peak = 0;
    for (std::size_t i = 5; i < length;) {
        const std::size_t end = std::min(length, i + 256);
        std::uint16_t block = 0;
        for (; i < end; ++i) {
            block = static_cast<std::uint16_t>(block + scan[i]);
            peak = std::max(peak, scan[i]);
        }
        sum += block;
    }
    return ScanStatistics{static_cast<unsigned>(sum / (length - 5)), peak};
}

void registerAltimeterMetaTypes()
{
    qRegisterMetaType<VQF::AltimeterDataRecord>("VQF::AltimeterDataRecord");
    qRegisterMetaType<VQF::AltimeterDataRecordMk2>("VQF::AltimeterDataRecordMk2");
    qRegisterMetaType<Processor::AltimeterConfig>("Processor::AltimeterConfig");
    qRegisterMetaType<Processor::AltimeterMK2Config>("Processor::AltimeterMK2Config");
    qRegisterMetaType<FirmwareUpgradeStatus>("gui::altimeter::FirmwareUpgradeStatus");
}

} // namespace gui::altimeter
