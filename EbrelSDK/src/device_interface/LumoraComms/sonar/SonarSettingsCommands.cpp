// The sonar's settings and commands beyond the ping configuration: head
// queries, stored flags, the sonar-specific command messages, the serial
// rate codes, the VDSL line profile and the main port.
#include "sonar/LmrSonar.h"
#include "LumoraComms/ModelGroups.h"

#include "commands/SerialRateCodes.h"
#include "commands/SonarCommandMessages.h"
#include "commands/VdslProfile.h"
#include "network/LumoraNetwork.h"

#include <thread>

namespace lmr {

namespace {

constexpr uint16_t NoiseReductionBit = 0x0002;
constexpr uint16_t BeamFormerModeBit = 0x0004;
constexpr uint16_t FixedGainMarkBit = 0x1000;
// Equals FixedGainMarkBit, the bit SetFixedFWGain sets in the main gain word.
constexpr uint32_t FixedGainResult = 4096;
// Routing bits of the network configuration that follow serial port 0.
constexpr uint16_t RoutingPort0Mode = 0x0004;
constexpr uint16_t RoutingPort0TimeStamps = 0x0100;

} // namespace

// On ZephalR200 this is more than a read: it applies the stored sector again, which may change the
// frequency and marks the beam tables, before the aperture is taken.
int32_t CLmrSonar::GetLumoraAperture()
{
    if (modelCode() == models::ZephalR200)
        ConfigureTransducerSector(m_settings.transducerSector);
    return m_head.read([](const LmrHeadParameters& p) { return p.apertureDegrees(); });
}

double CLmrSonar::GetRxIES() const
{
    return m_head.read([](const LmrHeadParameters& p) { return static_cast<double>(p.elementPitch()); });
}

int32_t CLmrSonar::GetRxNumChans() const
{
    return m_head.read([](const LmrHeadParameters& p) { return p.channels(); });
}

int16_t CLmrSonar::SetTXSourceLevel(int16_t level)
{
    m_geometry.setTransmitSourceLevel(level);
    return level;
}

int16_t CLmrSonar::GetTXSourceLevel() const { return m_geometry.rangeGainReadback().sourceLevel; }

// The current heads report through their gain coefficients; the others
// through the range-table record they hold.
uint16_t CLmrSonar::GetEndRange() const
{
    if (isCurrentModel(modelCode()) && m_gainCoefficients)
        return m_gainCoefficients->GetEndRange();
    return m_geometry.rangeGainReadback().rangeLines;
}

uint16_t CLmrSonar::GetSpeedOfSound() const
{
    if (isCurrentModel(modelCode()) && m_gainCoefficients)
        return m_gainCoefficients->GetSpeedOfSound();
    return m_geometry.rangeGainReadback().speedOfSound10;
}

uint16_t CLmrSonar::GetActiveChirpMode() const
{
    const int32_t code = modelCode();
    // Current and serial-link heads answer with the configured word, the others with the one in
    // the geometry's read-back.
    if (isCurrentModel(code) || isSerialLinkModel(code))
        return pingConfig().u16(LmrPingConfig::RangeCodeWord);
    return m_geometry.rangeGainReadback().rangeCodeWord;
}

// The level is in the low four bits and the flag in bit 8, so a word of 0x0103 gives level 3 and
// flag 1. Either pointer may be null if that part isn't wanted.
void CLmrSonar::GetRangeCompression(uint16_t* level, uint16_t* flag) const
{
    const uint16_t word = m_geometry.rangeGainReadback().compressionWord;
    if (level)
        *level = word & 0x000F;
    if (flag)
        *flag = (word >> 8) & 1;
}

void CLmrSonar::SetFixedDecimation(uint8_t value)
{
    // Outside production mode the value is ignored and the stored one stays.
    if (productionMode())
        m_settings.fixedDecimation = value;
}

// A return of 0 means either that the coding was switched off or that the model has no serial
// link.
uint8_t CLmrSonar::EnableH264(uint8_t flag)
{
    if (!IsSerialLinkModel(modelCode()))
        return 0;
    m_settings.h264Enabled = flag != 0;
    return flag;
}

// Returns 1 whenever the model accepts the setting, also when switching it off; 0 means the model
// has no serial link.
uint8_t CLmrSonar::SetNoiseReduction(uint8_t flag)
{
    if (!IsSerialLinkModel(modelCode()))
        return 0;
    // The word is read and written within one edit, and only this bit changes: 0x0006 with flag 0
    // becomes 0x0004, leaving the beam-former mode bit set.
    editPingConfig([flag](LmrPingConfig& p) {
        const uint16_t w = p.u16(LmrPingConfig::BeamFormerFlags);
        p.setU16(LmrPingConfig::BeamFormerFlags,
                 static_cast<uint16_t>(flag ? (w | NoiseReductionBit) : (w & ~NoiseReductionBit)));
    });
    return 1;
}

uint8_t CLmrSonar::SetBeamFormerMode(uint8_t flag)
{
    if (!IsSerialLinkModel(modelCode()))
        return 0;
    editPingConfig([flag](LmrPingConfig& p) {
        const uint16_t w = p.u16(LmrPingConfig::BeamFormerFlags);
        p.setU16(LmrPingConfig::BeamFormerFlags,
                 static_cast<uint16_t>(flag ? (w | BeamFormerModeBit) : (w & ~BeamFormerModeBit)));
    });
    return 1;
}

// ---- sonar-specific commands ----

namespace {

void sendCommand(CLmrDevice& device, const commands::CommandMessage& m)
{
    device.Send(m.bytes.data(), static_cast<uint32_t>(m.bytes.size()), m.destination);
}

} // namespace

void CLmrSonar::BroadCastFlashLed() { sendCommand(*this, commands::flashLed()); }

// The exchange sets the flag and reads its old value in one atomic step, so of two simultaneous
// callers only one sends the command.
void CLmrSonar::SetDABoardPowerOff()
{
    // At most once until a status from the nodes clears the flag again.
    if (m_status.daBoardPowerOffSent.exchange(true))
        return;
    sendCommand(*this, commands::daBoardPowerOff());
}

void CLmrSonar::ProgramVelocimeterCoeffs(uint32_t a, uint32_t b)
{
    // Outside production mode nothing is sent, and the caller isn't told.
    if (productionMode())
        sendCommand(*this, commands::velocimeterCoefficients(a, b));
}

void CLmrSonar::SendTxDriveGPI(uint16_t value) { sendCommand(*this, commands::txDriveGpi(value)); }

void CLmrSonar::SendGPOWriteCommand(uint32_t a, uint32_t kind, uint32_t b)
{
    sendCommand(*this, commands::gpoWrite(a, kind, b));
}

void CLmrSonar::SendGPIORead() { sendCommand(*this, commands::gpioRead()); }

void CLmrSonar::SendSACPhaseFilterCoefficients(uint8_t value) { sendCommand(*this, commands::sacPhaseFilter(value)); }

// Sends the gain, waits for the settle time and then marks the main gain word. The wait blocks the
// calling thread. Outside production mode it returns 0 without sending anything.
uint32_t CLmrSonar::SetFixedFWGain(uint32_t gain)
{
    if (!productionMode())
        return 0;
    sendCommand(*this, commands::fixedFirmwareGain(gain));
    if (m_commandTimings.fixedGainSettle.count() > 0)
        std::this_thread::sleep_for(m_commandTimings.fixedGainSettle);
    editPingConfig([](LmrPingConfig& p) {
        // The mark is added to the word already there, so 0x0123 becomes 0x1123.
        p.setU16(LmrPingConfig::MainGainWord, static_cast<uint16_t>(p.u16(LmrPingConfig::MainGainWord) | FixedGainMarkBit));
    });
    return FixedGainResult;
}

// ---- serial rate codes ----

void CLmrSonar::SetSerialRS232BaudRate(uint8_t port, uint32_t baud)
{
    // There are only ports 0 and 1, and c.serial(port) below relies on that.
    if (port > 1)
        return;
    const uint32_t code = commands::serialPortRateCode(baud);
    editConfiguration([port, baud, code](DeviceConfiguration& c) {
        c.serial(port).setRateCode(code);
        c.serial(port).setBaudRate(baud);
        // Port 1 changes only its own serial record. Port 0's rate is also kept in the network
        // configuration, which the rest of this edit brings into line.
        if (port != 0)
            return;
        c.network.setRateCode(code);
        uint16_t routing = c.network.word(NetworkConfigMessage::Routing);
        // Both bits are cleared first, so one that port 0 no longer asks for disappears. A routing
        // word of 0x0104 with only the mode flag set becomes 0x0004.
        routing = static_cast<uint16_t>(routing & ~(RoutingPort0Mode | RoutingPort0TimeStamps));
        if (c.serial0.modeFlags() & 0x02)
            routing |= RoutingPort0Mode;
        if (c.serial0.timeStampFlags() & 0x01)
            routing |= RoutingPort0TimeStamps;
        c.network.setWord(NetworkConfigMessage::Routing, routing);
    });
    // Sent after the edit has finished, so the message carries the new rate and routing.
    if (port == 0)
        SendNetworkConfig();
}

// Only the stored configuration changes; nothing is sent to the sonar from here.
void CLmrSonar::SetNetworkRS232BaudRate(uint32_t baud)
{
    const uint32_t code = commands::networkRateCode(baud);
    editConfiguration([code](DeviceConfiguration& c) { c.network.setRateCode(code); });
}

// ---- VDSL line profile ----

void CLmrSonar::SetVDSLSetting(uint16_t setting)
{
    const int32_t state = deviceState();
    // In states 2 and 4 a setting already held isn't applied twice. In any other state the same
    // setting goes through again.
    if ((state == 2 || state == 4) && setting == m_vdslSetting)
        return;
    // The reapply value isn't stored, so the profile is looked up for the setting held so far.
    if (setting != commands::ReapplyVdslSetting)
        m_vdslSetting = setting;
    const auto entries = commands::vdslProfileEntries(m_vdslSetting);
    if (!entries)
        return;
    // The old entries are cleared before the profile's are added. If one doesn't fit, the edit
    // reports false and the partly filled list is not sent.
    const bool complete = editConfiguration([&entries](DeviceConfiguration& c) {
        c.mdio.clear();
        for (const commands::MdioEntry& e : *entries)
            if (!c.mdio.append(e.data(), e.size()))
                return false;
        return true;
    });
    if (!complete)
        return;
    // Counts only profiles whose entries were all stored, just before they are sent.
    ++m_vdslApplications;
    SendMDIO();
}

// ---- main port ----

namespace {

std::vector<AvailablePort> availablePorts(const CLumoraNetwork* network)
{
    std::vector<AvailablePort> ports;
    // Without a network the list is empty, so the main port sees no available ports.
    if (!network)
        return ports;
    for (const LmrComPortRecord& r : network->comPortList())
        ports.push_back({r.name, r.portNumber});
    return ports;
}

} // namespace

bool CLmrSonar::ConfigureMainPort(uint8_t a, uint8_t b, uint32_t c, const std::string& name)
{
    // The port list is fetched anew for each call, here and in ReapplyMainPort, so ports that came
    // or went since the last one are taken into account.
    return m_mainPort.configure(a, b, c, name, availablePorts(network()));
}

bool CLmrSonar::ReapplyMainPort() { return m_mainPort.reapply(availablePorts(network())); }

} // namespace lmr
