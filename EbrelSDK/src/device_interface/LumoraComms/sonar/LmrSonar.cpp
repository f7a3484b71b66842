#include "sonar/LmrSonar.h"

#include "codec/LmrH264Codec.h"
#include "network/LumoraNetwork.h"

#include "logger/Log.h"

#include <cmath>

namespace lmr {

namespace {

constexpr std::array<std::array<double, 4>, 10> DefaultGainBoost{{{15, 21, 39, 90},
                                                                   {15, 21, 39, 90},
                                                                   {24, 30, 48, 90},
                                                                   {24, 30, 48, 90},
                                                                   {6, 12, 30, 95},
                                                                   {6, 12, 30, 95},
                                                                   {6, 12, 30, 89},
                                                                   {6, 12, 30, 83},
                                                                   {6, 12, 30, 91},
                                                                   {6, 12, 30, 95}}};

constexpr int PoliteStopPasses = 10;

} // namespace

CLmrSonar::CLmrSonar(CLumoraNetwork* network, std::shared_ptr<LmrClock> clock)
    : CLmrDevice(network),
      m_clock(clock ? std::move(clock) : LmrClock::steady()),
      m_geometry(this),
      m_bmgRescale(this),
      m_lastNodeStatusNs(m_clock->nowNs()),
      m_gainBoost(DefaultGainBoost),
      m_worker("LmrSonar", [this] { run(); })
{
    m_serialData0[0] = 0x2A;
    m_serialData1[0] = 0xB5;
    for (auto* message : {m_serialData0.data(), m_serialData1.data()}) {
        message[1] = 1;
        message[7] = 1;
    }
    m_port0Message = m_serialData0.data();
    m_port1Message = m_serialData1.data();
    if (network)
        m_serialLine.setMessageCallback([network](int32_t port, const uint8_t* message, uint32_t length) {
            network->OnPortData(port, message, length);
        });
    m_gainCoefficients = std::make_unique<GainCoefficients>();
    m_pingPath = std::make_unique<LmrPingPath>(*this);
    m_sectorPingBuffer.setHost([this](int32_t type, int32_t length, const uint8_t* record) {
        Deliver(type, length, record);
    });
    m_lastPacingNs = m_clock->nowNs();
    m_secondStartNs = m_clock->nowNs();
}

CLmrSonar::~CLmrSonar()
{
    m_serialLine.close();
    // The worker is stopped politely for a while, then waited for: tearing
    // the object down under a running worker is never an option.
    for (int pass = 0; m_worker.running(); ++pass) {
        m_beamTableUpload.abort();
        m_geometry.stop();
        if (m_worker.waitFinished(1000))
            break;
        if (pass + 1 == PoliteStopPasses) {
            SYS_LOG(warning) << "Sonar " << GetDeviceID() << " worker does not stop; still waiting";
        }
    }
    m_worker.join();
    for (auto& link : m_serialLinks)
        link.closeConnection();
    m_serialLine.setMessageCallback(nullptr);
    m_gainCoefficients.reset();
}

void CLmrSonar::run()
{
    if (m_geometry.workerRunning())
        return;
    m_geometry.runWorkerCycle();
}

void CLmrSonar::OnStatusCodeChanged()
{
    std::lock_guard<std::mutex> lock(m_headMutex);
    auto& head = m_modifiers.headParameters();
    head.setClockMode(statusCode() == 0x22 ? 2 : 1);
    head.setLowFrequency(m_lowFrequency);
}

uint32_t CLmrSonar::SetHeadType(int32_t t)
{
    if (t == modelCode())
        return 0;
    setModelCode(t);
    if (t == 0 || t == 1 || t == 2 || t == 4 || t == 7 || (t >= 28 && t <= 33) || (t >= 37 && t <= 41) || t == 49)
        m_minimumRangeLines = 32;
    else if (t == 3 || t == 5 || t == 6 || t == 208)
        m_minimumRangeLines = 128;

    {
        std::lock_guard<std::mutex> lock(m_headMutex);
        m_modifiers.headParameters().configure(t);
    }
    bool low = true;
    if (t == 28 || t == 30) {
        m_autoRangeThreshold = 80.0;
        low = false;
    } else if (t == 49) {
        m_autoRangeThreshold = 30.0;
    }
    SetFrequencySelect(low);
    if (t == 29 || t == 40 || t == 41 || t == 49)
        SetFrequencySelect(false);

    m_modifiersValid = false;
    {
        std::lock_guard<std::mutex> lock(m_headMutex);
        m_sampleRateCopy = m_modifiers.headParameters().sampleRate();
    }
    m_geometry.clearStop();
    m_worker.Start();
    m_geometry.wake();
    return 1;
}

void CLmrSonar::SetFrequencySelect(bool low)
{
    std::lock_guard<std::mutex> lock(m_headMutex);
    auto& head = m_modifiers.headParameters();
    const int t = head.headType();
    const bool dualFrequency = t == 28 || t == 29 || t == 30 || t == 40 || t == 41 || t == 49;
    if (!dualFrequency || low == m_lowFrequency)
        return;
    m_frequencyChanged = true;
    m_lowFrequency = low;
    head.setLowFrequency(low);
}

int32_t CLmrSonar::GetLumoraFrequency()
{
    std::lock_guard<std::mutex> lock(m_headMutex);
    return m_modifiers.headParameters().carrierHz();
}

int32_t CLmrSonar::GetLumoraModFrequency()
{
    std::lock_guard<std::mutex> lock(m_headMutex);
    return static_cast<int32_t>(std::floor(m_modifiers.headParameters().sampleRate() + 0.5));
}

void CLmrSonar::setSaturationFilter(uint8_t enable, int32_t levelTenths, int32_t attenuationTenths)
{
    m_saturationEnable = enable;
    m_saturationLevel = levelTenths;
    m_saturationAttenuation = attenuationTenths;
}

std::array<double, 4> CLmrSonar::gainBoostRow(int row) const
{
    std::lock_guard<std::mutex> lock(m_gainBoostMutex);
    return m_gainBoost.at(static_cast<size_t>(row));
}

void CLmrSonar::ResendSerialData() {}
void CLmrSonar::CheckStalledPing() { m_pingPath->CheckStalledPing(); }
void CLmrSonar::CheckTransferTimeout() {}
void CLmrSonar::FlushSerialLinks() {}

void CLmrSonar::ResetSerialLink()
{
    for (auto& link : m_serialLinks)
        link.reset();
}

void CLmrSonar::assignSerialPort(const std::string& name, uint16_t portNumber)
{
    m_serialLine.assignPort(name, portNumber);
}

void CLmrSonar::ReapplyMainPort() {}

void CLmrSonar::sendOverSerialLink(const uint8_t*, uint32_t) {}

void CLmrSonar::SetVDSLSetting(uint16_t setting)
{
    if (setting != 0xFFFF)
        m_vdslSetting = setting;
    ++m_vdslApplications;
}

void CLmrSonar::ResendConfiguration()
{
    SendNetworkConfig();
    SendOfflineConfig();
}

} // namespace lmr
