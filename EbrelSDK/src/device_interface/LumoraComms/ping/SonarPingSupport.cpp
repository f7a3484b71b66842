// What the ping path asks of its sonar: delivery to the host, the sector
// queries, the pacing message and the model names.
#include "sonar/LmrSonar.h"
#include "LumoraComms/ModelGroups.h"

#include "codec/LmrH264Codec.h"
#include "network/LumoraNetwork.h"
#include "ping/PingWire.h"
#include "sector/SectorLayout.h"
#include "wire/ByteOrder.h"
#include "wire/WireLayout.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace lmr {

namespace {

struct ModelName {
    int32_t code;
    const char* shortName;
    const char* longName;
};

constexpr ModelName ModelNames[] = {
    {0, "R100", "Lumora Imager R100"},
    {1, "R110", "Lumora Imager R110"},
    {2, "R035", "Lumora Narrow Beam Imager"},
    {3, "R020", "Lumora Profiler R020"},
    {4, "R111", "Lumora Imager R110 Chirp"},
    {5, "Globule", "Lumora Globule"},
    {6, "OEM", "OEM Profiling Sonar"},
    {7, "R112", "Lumora Imager R110 NonChirp"},
    {28, "R165", "Lumora Imager [Mk2] R165"},
    {29, "R260", "Lumora Imager [Mk2] R260"},
    {30, "R160", "Lumora Imager [Mk2] R160"},
    {31, "R140", "Lumora Imager R140"},
    {32, "R150", "Lumora Imager R150"},
    {33, "R130", "Lumora Imager [Mk2] R130"},
    {37, "R030", "Lumora Imager [Mk2] R030"},
    {38, "R190_DEMO", "Lumora 3D [Mk2] R190 demo"},
    {39, "Zephal Lumora", "Zephal Lumora"},
    {40, "R270", "Lumora Imager [Mk2] R260 R035"},
    {41, "R210", "Lumora Imager [Mk2] R210"},
    {49, "Zephal Lumora R200", "Zephal Lumora R200"},
    {208, "R120", "Lumora Profiler R120"},
};

} // namespace

// Looks the model code up in ModelNames; a code without an entry, such as 8, is left to the base
// class. A null buffer or a length below 1 writes nothing.
void CLmrSonar::GetDeviceName(char* buffer, int32_t length)
{
    if (!buffer || length < 1)
        return;
    const int32_t code = modelCode();
    for (const ModelName& entry : ModelNames) {
        if (entry.code != code)
            continue;
        // These two models get the long name at any length; snprintf cuts it to fit and still
        // terminates it.
        if (code == models::Zephal || code == models::ZephalR200) {
            std::snprintf(buffer, static_cast<size_t>(length), "%s", entry.longName);
            return;
        }
        // strncpy adds no terminator when it cuts a name, so the buffer is zeroed first and its
        // last byte left alone. For code 0, length 9 gives "R100" and length 10 gives "Lumora Im".
        std::memset(buffer, 0, static_cast<size_t>(length));
        std::strncpy(buffer, length < 10 ? entry.shortName : entry.longName, static_cast<size_t>(length - 1));
        return;
    }
    CLmrDevice::GetDeviceName(buffer, length);
}

LmrH264Codec& CLmrSonar::codec()
{
    // Held for the check and the creation together, so two threads asking at once get the same
    // codec.
    std::lock_guard lock(m_codecMutex);
    if (!m_codec)
        m_codec = std::make_unique<LmrH264Codec>();
    return *m_codec;
}

void CLmrSonar::Deliver(int32_t type, int32_t length, const uint8_t* record, size_t recordBytes)
{
    // A record with another device's id must neither reach the host through this sonar nor change
    // its current row.
    if (!record || readU16(record, wire::DeviceIdOffset) != GetDeviceID())
        return;
    // Set before the handler is called, so a SectorHandle() call made from it already uses this
    // ping's row. On models other than ZephalR200 the row is two bits of the ping word: 0x0400
    // gives (0x0400 >> 9) & 3 = 2.
    if (record[wire::TypeOffset] == ping::type::Head)
        m_settings.currentRow = modelCode() == models::ZephalR200 ? m_settings.transducerSector.load()
                                                                  : ping::rowOf(readU16(record, ping::HeadPingWord));
    // Without a network the record goes nowhere, but the row taken above is kept.
    if (auto* net = network())
        net->CallHandler(type, length, record, recordBytes);
}

bool CLmrSonar::IsSplitSector() const
{
    return sector::isSplitSector(modelCode(), m_head.lowFrequency(), m_settings.autoRangeFrequencyMode,
                                 m_settings.currentHeadSelection);
}

// The answer follows the row of the last head that passed through Deliver(), so the same point can
// give another handle after the next head.
uint8_t CLmrSonar::SectorHandle(double x, double y, bool wholeSector) const
{
    return sector::sectorHandle(x, y, wholeSector, m_settings.transducerSector, m_settings.currentRow);
}

void CLmrSonar::onStatusToggles(bool tableLoad, bool modifierLoad)
{
    m_geometry.onStatusToggles(tableLoad, modifierLoad);
    // A current head tells with the same bit that it loaded its gain tables
    // and rescale curve: a complete upload may then go out again.
    m_bmgRescale.OnStatusToggle(tableLoad);
    // The coefficients are optional and take the table bit as 1 or 0; the modifier bit goes to the
    // geometry alone.
    if (m_gainCoefficients)
        m_gainCoefficients->OnStatusToggle(tableLoad ? 1 : 0);
}

} // namespace lmr
