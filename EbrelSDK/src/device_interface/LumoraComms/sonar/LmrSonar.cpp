/*
 * Wires the sonar's components to each other and runs the steps that span several of them. The
 * constructor hands out the callbacks and peers; SetHeadType then derives limits, frequency and
 * apertures from the model and starts the worker, whose thread runs the geometry's cycle. Ping
 * counters pass through the gap control into the network configuration, which is sent when the
 * inter-packet gap changes. Teardown goes the other way: the serial line closes first, then the
 * worker ends, and only then are components released.
 */
#include "sonar/LmrSonar.h"

#include "codec/LmrH264Codec.h"
#include "LumoraComms/ModelGroups.h"
#include "network/LumoraNetwork.h"
#include "ping/PingWire.h"
#include "sonar/SonarFirmware.h"

#include "logger/Log.h"

#include <algorithm>
#include <cmath>

namespace lmr {

namespace {

// Unsuccessful waits before the one warning in stopWorker; it does not limit how long the stop
// waits.
constexpr int PoliteStopPasses = 10;

} // namespace

// A null clock selects the steady one. The clock parameter may have been moved from, so everything
// after the first initialiser uses m_clock. The ping configuration's callback dereferences
// m_pingPath, which is created only in the body, so it must not be called before then.
CLmrSonar::CLmrSonar(CLumoraNetwork* network, std::shared_ptr<LmrClock> clock)
    : CLmrDevice(network),
      m_clock(clock ? std::move(clock) : LmrClock::steady()),
      m_pingConfiguration(*this, m_head, m_settings, *m_clock, [this] { return m_pingPath->pingInProgress(); }),
      m_geometry(this),
      m_bmgRescale(this),
      m_beamTableUpload(this),
      m_serialLinks{{LumoraSerialLink([clock = m_clock] { return clock->nowNs(); }),
                     LumoraSerialLink([clock = m_clock] { return clock->nowNs(); })}},
      m_status(m_clock->nowNs()),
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
    // Without a network no callback is installed. The lambda holds a plain pointer, so the network
    // must outlive the callback, which the destructor removes.
    if (network)
        m_serialLine.setMessageCallback([network](int32_t port, const uint8_t* message, uint32_t length) {
            network->OnPortData(port, message, length);
        });
    if (m_clock)
        m_serialLine.setClock([clock = m_clock] { return clock->nowNs(); });
    m_gainCoefficients = std::make_unique<GainCoefficients>();
    m_zoom.setHost(&m_zoomHost);
    m_pingConfiguration.setPeers(&m_pingPeers);
    m_pingPath = std::make_unique<LmrPingPath>(*this);
    m_firmware = std::make_unique<SonarFirmware>(*this, m_clock, m_modifiersValid);
    m_sectorPingBuffer.setHost([this](int32_t type, int32_t length, const uint8_t* record, size_t bytes) {
        Deliver(type, length, record, bytes);
    });
}

// The order matters: closing the line ends its deliveries, and stopping the worker ends its use of
// the components, before the firmware object and the gain coefficients are freed.
CLmrSonar::~CLmrSonar()
{
    m_serialLine.close();
    stopWorker();
    m_firmware.reset();
    closeLocalPorts();
    m_serialLine.setMessageCallback(nullptr);
    m_gainCoefficients.reset();
}

// The aborts are repeated on each pass so that a transfer begun after an earlier abort is ended as
// well. When the worker is not running the loop is skipped and only the join remains.
void CLmrSonar::stopWorker()
{
    // The worker is stopped politely for a while, then waited for: tearing
    // the object down under a running worker is never an option.
    for (int pass = 0; m_worker.running(); ++pass) {
        m_beamTableUpload.Abort();
        m_gainTableTransfer.Abort();
        m_geometry.stop();
        if (m_worker.waitFinished(1000))
            break;
        if (pass + 1 == PoliteStopPasses) {
            SYS_LOG(warning) << "Sonar " << GetDeviceID() << " worker does not stop; still waiting";
        }
    }
    m_worker.join();
}

// Leaves at once when the geometry reports a cycle already running, so that two do not overlap.
void CLmrSonar::run()
{
    if (m_geometry.workerRunning())
        return;
    m_geometry.runWorkerCycle(*this);
}

void CLmrSonar::OnStatusCodeChanged() { m_head.setClockMode(statusCode() == 0x22 ? 2 : 1); }

// Returns 0 and changes nothing when the model is already set, else 1. The head is configured
// before frequency, sector and aperture, which build on its parameters.
uint32_t CLmrSonar::SetHeadType(int32_t t)
{
    if (t == modelCode())
        return 0;
    setModelCode(t);
    // A model in neither list keeps the minimum it had before.
    if (t == models::R100 || t == models::R110 || t == models::R035 || t == models::R111 || t == models::R112 ||
        (t >= models::R165 && t <= models::R130) || (t >= models::R030 && t <= models::R210) || t == models::ZephalR200)
        m_settings.minimumRangeLines = 32;
    else if (t == models::R020 || t == models::Globule || t == models::Oem || t == models::R120)
        m_settings.minimumRangeLines = 128;
    if (isCurrentModel(t)) {
        editPingConfig([](LmrPingConfig& p) {
            // Brings stored gains into the range of current models: a spread gain of 5 becomes 10,
            // an absorb gain of 250 becomes 200.
            p.setU16(LmrPingConfig::SpreadGain, std::clamp<uint16_t>(p.u16(LmrPingConfig::SpreadGain), 10, 50));
            p.setU16(LmrPingConfig::AbsorbGain, std::clamp<uint16_t>(p.u16(LmrPingConfig::AbsorbGain), 70, 200));
        });
    }

    m_head.configure(t);
    bool low = true;
    if (t == models::R165 || t == models::R160) {
        m_settings.autoRangeThreshold = 80.0;
        low = false;
    } else if (t == models::ZephalR200) {
        m_settings.autoRangeThreshold = 30.0;
    }
    SetFrequencySelect(low);
    ConfigureTransducerSector(0);
    const auto applyAperture = [this, t](int row) {
        // A fresh snapshot per call, because the frequency and sector selected just before can
        // change the values read here.
        const LmrHeadParameters head = m_head.snapshot();
        m_geometry.setAperture(t, head.sampleRate(), head.beams(), head.apertureDegrees(), row);
    };
    applyAperture(0);
    if (isSectorModel(t)) {
        SetFrequencySelect(false);
        // Each row's sector is selected before its aperture is computed. Counting down to 0 leaves
        // sector 0 selected at the end, as for the other models.
        for (int row : {3, 2, 1, 0}) {
            ConfigureTransducerSector(static_cast<uint8_t>(row));
            applyAperture(row);
        }
    }
    m_modifiersValid = false;
    // stopWorker leaves the geometry's stop set, so it is cleared before the worker starts.
    m_geometry.clearStop();
    m_worker.Start();
    m_geometry.wake();
    return 1;
}

int32_t CLmrSonar::GetLumoraFrequency() { return m_head.carrierHz(); }

// Rounds to the nearest whole number, halves upwards: 99.4 gives 99 and 99.5 gives 100.
int32_t CLmrSonar::GetLumoraModFrequency() { return static_cast<int32_t>(std::floor(m_head.sampleRate() + 0.5)); }

void CLmrSonar::setSaturationFilter(uint8_t enable, int32_t levelTenths, int32_t attenuationTenths)
{
    m_settings.saturationEnable = enable;
    m_settings.saturationLevelTenths = levelTenths;
    m_settings.saturationAttenuationTenths = attenuationTenths;
}

std::array<double, 4> CLmrSonar::gainBoostRow(int row) const
{
    return m_status.gainBoost.row(static_cast<size_t>(row));
}

void CLmrSonar::CheckStalledPing() { m_pingPath->CheckStalledPing(); }
void CLmrSonar::CheckTransferTimeout() { m_detection.checkTransferTimeout(profileTimingCounter()); }

void CLmrSonar::assignSerialPort(const std::string& name, uint16_t portNumber)
{
    m_serialLine.assignPort(name, portNumber);
}


// ---- ping configuration: the component computes under its own lock; what
// it asks to be sent goes out here, after that lock is released.

int32_t CLmrSonar::AutoPingConfig(float range, int32_t gain, float speedOfSound)
{
    const int32_t result = m_pingConfiguration.AutoPingConfig(range, gain, speedOfSound);
    restartGapIfAsked();
    return result;
}

int32_t CLmrSonar::AutoPingConfig2(float range, int32_t softGain, float speedOfSound)
{
    const int32_t result = m_pingConfiguration.AutoPingConfig2(range, softGain, speedOfSound);
    restartGapIfAsked();
    return result;
}

uint16_t CLmrSonar::SetEndRange(uint16_t lines, bool update)
{
    const uint16_t end = m_pingConfiguration.SetEndRange(lines, update);
    restartGapIfAsked();
    return end;
}

// Does nothing unless the last operation asked for a restart. The control's own state is reset
// together with the configured gap, so both begin again from zero before the configuration is
// sent.
void CLmrSonar::restartGapIfAsked()
{
    if (!m_pingConfiguration.takeGapRestart())
        return;
    m_gapControl.restart();
    editConfiguration([](DeviceConfiguration& c) { c.network.setWord(NetworkConfigMessage::InterPacketGap, 0); });
    SendNetworkConfig();
}

void CLmrSonar::ConfigureInterPacketFrameGap(const PingCounters& counters)
{
    // The present gap is copied out first, so the configuration's lock is free again when the gap
    // control takes its own.
    const uint16_t gapNow = readConfiguration(
        [](const DeviceConfiguration& c) { return c.network.word(NetworkConfigMessage::InterPacketGap); });
    const auto change = m_gapControl.onPing(counters, m_clock->nowNs(), gapNow);
    if (!change.frameGapChanged && !change.interPacketGapChanged)
        return;
    editConfiguration([&change](DeviceConfiguration& c) {
        if (change.frameGapChanged) {
            c.network.setByte(NetworkConfigMessage::Gap1, change.frameGap);
            c.network.setByte(NetworkConfigMessage::Gap2, change.frameGap);
        }
        if (change.interPacketGapChanged)
            c.network.setWord(NetworkConfigMessage::InterPacketGap, change.interPacketGap);
    });
    // A changed frame gap alone is only stored; it goes out with the next network configuration
    // sent for another reason.
    if (!change.interPacketGapChanged)
        return;
    SYS_LOG(info) << "Applying IMG " << change.interPacketGap;
    SendNetworkConfig();
}

void CLmrSonar::sendPacingMessage()
{
    uint8_t message[8] = {ping::type::PacingMessage, 0, 0, 0, 0, 0, 0, 1};
    // Goes to destination 4, not to the main node (2) that the two-argument Send uses.
    Send(message, sizeof message, 4);
    m_pingConfiguration.notePacingSent(m_clock->nowNs());
}

} // namespace lmr
