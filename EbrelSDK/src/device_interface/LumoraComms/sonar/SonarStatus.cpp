// Handling of the sonar status message ('@').
#include "sonar/LmrSonar.h"
#include "LumoraComms/ModelGroups.h"

#include "wire/ByteOrder.h"
#include "wire/WireLayout.h"

namespace lmr {

namespace {

constexpr uint8_t NodeMask = 0x1C;   // nodes 4, 8 and 16

double linkSpeed(unsigned code)
{
    switch (code) {
    case 0: return 10;
    case 1: return 100;
    case 2: return 1000;
    default: return 0;
    }
}

uint16_t byteProduct(const uint8_t* message, size_t offset)
{
    return static_cast<uint16_t>(message[offset] * message[offset + 1]);
}

} // namespace

void CLmrSonar::OnSonarStatus(const uint8_t* message, uint32_t length)
{
    if (message[wire::SourceOffset] & NodeMask)
        statusFromNode(message);
    else
        statusFromMain(message, length);
}

void CLmrSonar::statusFromNode(const uint8_t* message)
{
    bool rearm = false;
    const int64_t now = m_clock->nowNs();
    if (m_status.restartSeen || elapsedMs(m_status.lastNodeStatusNs, now) / 1000 > RestartQuietSeconds) {
        m_status.restartSeen = false;
        m_status.port1TagConfigured = false;
        m_status.lastEndRangeSent = 0;
        rearm = true;
    }
    m_status.lastNodeStatusNs = now;

    if (m_status.daBoardPowerOffSent.exchange(false)) {
        m_status.port1TagConfigured = false;
        rearm = true;
    }

    if (m_settings.taggedMode && !m_status.port1TagConfigured) {
        // The tagged port 1 messages carry port 0's header; switching the
        // pointer, not rewriting bytes the worker may be copying.
        m_port1Message = m_serialData0.data();
        m_status.port1TagConfigured = true;
        editConfiguration([](DeviceConfiguration& c) {
            c.serial1.setRateCode(0x186A006C);
            c.serial1.setTimeStampFlags(0);
            c.serial1.setFixedValue(0xFFFF);
            c.serial1.setBaudRate(115200);
        });
        SendSerialConfig(1, 4);
    }

    if (rearm)
        rearmUploads();

    m_status.nodeVersion = readU16(message, 8);
    applyGainBoostDefaults();
}

void CLmrSonar::applyGainBoostDefaults()
{
    const uint16_t main = m_status.node2Version;
    const uint16_t node = m_status.nodeVersion;
    if (main == 0 || node == 0 || m_status.gainBoostApplied)
        return;
    using Row = GainBoostTable::Row;
    const int32_t code = modelCode();
    if (code == models::R260) {
        const bool newer = main >= 0x2021 && node >= 0x2014;
        m_status.gainBoost.edit([newer](auto& rows) {
            if (newer) {
                rows[0] = rows[1] = Row{15, 21, 39, 90};
                rows[2] = rows[3] = Row{24, 30, 48, 90};
            } else {
                rows[0] = Row{15, 21, 39, 95};
                rows[1] = Row{12, 18, 36, 95};
                rows[2] = Row{30, 36, 54, 95};
                rows[3] = Row{27, 33, 51, 95};
            }
        });
        m_status.gainBoostApplied = true;
    } else if (code == models::R210) {
        m_status.gainBoost.edit([](auto& rows) {
            rows[0] = rows[1] = Row{15, 21, 39, 90};
            rows[2] = rows[3] = Row{21, 27, 45, 87};
        });
    }
}

void CLmrSonar::statusFromMain(const uint8_t* message, uint32_t length)
{
    bool rearm = false;
    const uint8_t source = message[wire::SourceOffset];
    const uint16_t linkWord = readU16(message, wire::StatusLinkWordOffset);

    if (source == 2) {
        m_status.node2Version = readU16(message, 8);
        // The main board's firmware picks the gain scheme of the automatic
        // configuration and whether it may use high range resolution.
        setFirmwareVersion(m_status.node2Version);
        const int64_t uptime = static_cast<int32_t>(static_cast<uint32_t>(readU64(message, 48) / 1000000));
        if (m_status.lastNode2Uptime == 0 || uptime < m_status.lastNode2Uptime) {
            m_status.restartSeen = true;
            setRestartDetected(true);
            m_status.port1TagConfigured = false;
            m_status.gainBoostApplied = false;
        }
        m_status.lastNode2Uptime = uptime;
        if (rebootSent()) {
            setRebootSent(false);
            m_status.port1TagConfigured = false;
            rearm = true;
        }
    }

    const uint8_t reportedModel = message[25];
    if (IsSerialLinkModel(reportedModel)) {
        double rate = 0;
        if (((linkWord >> 10) & 3) == 1)
            rate = linkSpeed(message[95] & 3);
        m_status.upstreamRate = rate;
        m_status.downstreamRate = rate;
        setDeviceState(ReadyState);
        m_status.lastLinkStateBits = 0;
    } else {
        if (linkWord & 0x0001) {
            // The rate fields reach byte 111; a shorter status leaves the rates as they were.
            if (length >= wire::StatusWithLinkRatesLength) {
                const double up = (byteProduct(message, 96) + byteProduct(message, 98)) * 67500.0 / 1000000.0;
                const double down = (byteProduct(message, 106) + byteProduct(message, 108)) * 67500.0 / 1000000.0;
                m_status.upstreamRate = up;
                m_status.downstreamRate = down;
                if (!(linkWord & 0x0008) && (up < 2.0 || down < 2.0))
                    SetVDSLSetting(0xFFFF);
            }
        } else {
            const double rate = linkSpeed((linkWord >> 8) & 3);
            m_status.upstreamRate = rate;
            m_status.downstreamRate = rate;
        }

        const uint16_t s = linkWord & 0xF;
        if (s != m_status.lastLinkStateBits) {
            m_status.zeroStateCounter = 0;
            if (s & 0x1) {
                setDeviceState(0);
                if (s & 0x2) {
                    setDeviceState(ReadyState);
                    rearm = true;
                } else if (s & 0x4) {
                    setDeviceState(3);
                } else if (s & 0x8) {
                    setDeviceState(2);
                }
            }
        }
        switch (deviceState()) {
        case 0:
            if (++m_status.zeroStateCounter >= 2)
                setDeviceState(ReadyState);
            RequestDiagnosticInfo();
            break;
        case 2: RequestDiagnosticInfo(); break;
        case 3: SetVDSLSetting(0xFFFF); break;
        default: break;
        }
        m_status.lastLinkStateBits = s;
    }

    if (rearm)
        rearmUploads();

    setLinkVersion(message[wire::LinkVersionOffset]);
    m_status.serialDataSpread = message[24] & 1;
    m_settings.statusModeWord = readU16(message, 72);

    if (txToAltAddress()) {
        if (!firstStatusSeen())
            RequestDiagnosticInfo();
        const uint32_t readiness = readU32(message, 68);
        const bool ready = source == 2 ? (readiness & 0xFF) == 0x05 : (readiness & 0x1FF) == 0x105;
        if (ready) {
            if (statusAge() >= MaxStatusAge)
                ResendConfiguration();
            setStatusAge(0);
        } else {
            setStatusAge(MaxStatusAge);
        }
    }

    if (const uint32_t address = readU32(message, 20))
        SetLocalAddress(address);
}

void CLmrSonar::rearmUploads()
{
    m_beamTableUpload.setChanged();
    m_sectorPingBuffer.Clear();
    const bool gainModel = isCurrentModel(modelCode());
    if (gainModel && m_gainCoefficients) {
        m_bmgRescale.RestartUpload();
        m_gainCoefficients->RequestTransfer();
    }
    m_geometry.rearmUploads(!gainModel);   // marks rows (and set and range-gain record) and wakes
    // Counted once every upload is back to its start, so a reader that sees
    // the count sees the re-armed state.
    ++m_status.rearms;
}

} // namespace lmr
