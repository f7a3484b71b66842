// The head's replies: the user blocks that say what kind of head it is, the
// data replies that become the current trace, versions, FPGA data, aux-port
// text, firmware programming and the hand controller's RAT data.
#include "devices/profiler/model/DeviceSubBottomProfiler.h"

#include "devices/profiler/records/PingTiming.h"

#include "devices/mechanical/model/MechanicalSonarSurroundings.h"
#include "devices/mechanical/scan/ScanTiming.h"

#include <QList>

#include <algorithm>

namespace gui {

namespace {

// Samples 0 to 4 stay in the trace but are left out of the mean and the peak worked out from it.
constexpr std::size_t kStatisticsStart = 5;
constexpr unsigned kRatFlag6 = 1u << 6;
constexpr unsigned kRatFlag7 = 1u << 7;

QVariant pair(unsigned a, unsigned b) { return QVariant::fromValue(QList<QVariant>{a, b}); }

} // namespace

// The block is taken before anything is emitted, since a listener such as the settings panel reads
// it back from the model.
void DeviceSubBottomProfiler::onProcessSonarBBUserMsg(mechsonar::SonarBBUserMsg reply)
{
    takeAnalogUserBlock(reply);
    // Only now is the head known to take a transmit length.
    updatePingTiming();
    emit processSonUserConfig();
    diagnose("<< Sonar User BB Reply");
    applySonarParams();
}

// A digital block sets its own flag and clears the analog one, so the head counts as one kind at a
// time. The block is stored before processDigSonUserConfig, whose listeners fetch it from the
// model.
void DeviceSubBottomProfiler::onProcessDigPsbpBBUserMsg(sbp::DigSonarPsbpBBUserMsg reply)
{
    getStatus().setReceiving(true);
    m_digSonUser = reply.config;
    m_digSonUserReceived = true;
    m_sonUserReceived = false;
    getStatus().setBusy(false);
    // A head behind a hub is commanded through the first hub the device list holds.
    if (m_digSonUser.mainPortMode() == 2)
        if (const auto listed = mechanicalSonarSurroundings().listedDevices)
            for (const ListedDevice& entry : listed()) {
                // An entry without a device counts as id 0, which is neither hub id, so the walk
                // goes on.
                const std::uint32_t id = entry.device ? entry.device->getDeviceID() : 0;
                if (id == 252 || id == 90) {
                    emit hubNodeChanged(static_cast<rdx::UInt16>(id));
                    break;
                }
            }
    emit processDigSonUserConfig();
    diagnose("<< Sonar User BB Reply");
    applySonarParams();
    if (m_versionBytes[0] == 0)
        updateFirmwareVersions();
}

void DeviceSubBottomProfiler::onProcessSonarDataReplyMsg(sbp::SonarDataReplyMsg reply)
{
    getStatus().setReceiving(true);
    // Data before either user block means that the kind of head is still unknown: a reboot is
    // asked for and the reply is dropped. A busy status or a passive device lets the reply
    // through.
    if (!m_sonUserReceived && !m_digSonUserReceived && !getStatus().isBusy() && !isPassive()) {
        emit rebootSonar();
        return;
    }
    diagnose("<< Ping Reply");
    const std::size_t raw = reply.sampleBytes();
    const bool wide = reply.twoByteSamples();
    const std::size_t n = wide ? raw / 2 : raw;
    // The trace must hold n elements before the copy below writes them.
    if (n != m_samplesPerChannel) {
        m_samplesPerChannel = static_cast<std::uint32_t>(n);
        m_channels = 1;
        m_trace.assign(n, 0);
    }
    const std::uint8_t* data = reply.data.data();
    // Of each two-byte sample the byte at the even offset is kept: 1000 data bytes give 500
    // samples, and sample 3 comes from byte 6.
    if (wide)
        for (std::size_t i = 0; i < n; ++i)
            m_trace[i] = data[2 * i];
    else
        std::copy_n(data, n, m_trace.begin());

    // This test also keeps the divisor below above zero; 105 samples are averaged over 100.
    if (n > kStatisticsStart) {
        unsigned peak = 0;
        unsigned long sum = 0;
        for (std::size_t i = kStatisticsStart; i < n; ++i) {
            peak = std::max<unsigned>(peak, m_trace[i]);
            sum += m_trace[i];
        }
        const unsigned mean = static_cast<unsigned>(sum / (n - kStatisticsStart));
        m_dynamicRange.addSamples(int(mean), int(peak), false);
        announce(KeyMeanPeak, pair(mean, peak));
        if (m_dynamicRange.automatic())
            announce(KeyDynamicLimits,
                     pair(unsigned(std::max(0, m_dynamicRange.minimum())), unsigned(std::max(0, m_dynamicRange.maximum()))));
    }
    // A passive device takes its settings from the reply. The range is in tenths of a metre: 500
    // is announced as 50.0.
    if (isPassive()) {
        m_settings.head.numBins = static_cast<std::uint16_t>(raw);
        m_rangeDm = m_settings.head.rangeDm = reply.rangeDm();
        announce(KeyRange, m_rangeDm / 10.0);
        emit rangeChanged(m_rangeDm);
        m_extentDirty = true;
        announce(KeyPingGain, double(sbp::gainPercentOfByte(reply.gain())));
        announce(KeyChannel2, reply.channel2() ? 1 : 0);
    }
    // The appended blocks are read before the signals go out, so listeners find those of this
    // ping.
    sbp::readAppendedBlocks(reply, m_appended[0], m_appended[1]);
    emit processSonarDataReplyMsg(reply);
    emit updated();
}

void DeviceSubBottomProfiler::onProcessSonarAuxMsg(std::string text)
{
    getStatus().setReceiving(true);
    diagnose("<< Aux Msg Reply, string = " + QString::fromUtf8(text.data(), int(text.size())).simplified());
    if (m_digSonUserReceived)
        emit sonarStatusChanged();
}

// Only the device in focus obeys the hand controller; with no focus known the reply is ignored.
void DeviceSubBottomProfiler::onProcessRatDataMsg(mechsonar::RatDataMsg reply)
{
    const auto focused = mechanicalSonarSurroundings().focusedDeviceID;
    const auto shown = focused ? focused() : std::nullopt;
    if (!shown || *shown != getDeviceID())
        return;
    const unsigned flags = reply.buttons();
    // With both flags set, flag 7 wins and flag 6 is not announced.
    if (flags & kRatFlag7)
        announce(KeyRatFlag7, 1);
    else if (flags & kRatFlag6)
        announce(KeyRatFlag6, 1);
    // The sign picks the key and the magnitude is the value: 3 announces up with 3, -3 announces
    // down with 3, and 0 announces nothing.
    const auto signedKey = [&](int value, int up, int down) {
        if (value > 0)
            announce(up, value);
        else if (value < 0)
            announce(down, -value);
    };
    signedKey(reply.knob(0), KeyRatGainUp, KeyRatGainDown);
    const int contrast = reply.knob(1);
    // The contrast knob counts only while the range is not automatic. It moves the maximum by one
    // step a reply, whatever its size: 1 and 3 both add 1.
    if (contrast != 0 && !m_dynamicRange.automatic()) {
        const int minimum = m_dynamicRange.minimum();
        const int maximum = m_dynamicRange.maximum() + (contrast > 0 ? 1 : -1);
        m_dynamicRange.addSamples(minimum, maximum, false);
        announce(KeyRemoteDynamicLimits, pair(unsigned(std::max(0, minimum)), unsigned(std::max(0, maximum))));
    }
    signedKey(reply.knob(2), KeyRatRangeUp, KeyRatRangeDown);
}

void DeviceSubBottomProfiler::updateFirmwareVersions()
{
    if (!m_digSonUserReceived)
        return;
    m_firmware.deviceType = typeId();
    const std::uint32_t softwareWord = mechsonar::getAt<std::uint32_t>(m_versionBytes.data(), 4);
    m_firmware.setVersion(kFirmwareHead, FirmwareVersion(m_versionBytes[0], softwareWord, m_versionBuild));
    if (m_fpgaVersionReceived)
        m_firmware.setVersion(kFirmwareFpga,
                              FirmwareVersion(m_fpgaVersion[9], 0, mechsonar::getAt<std::uint16_t>(m_fpgaVersion.data(), 7)));
    if (!isPassive())
        getStatus().checkFirmware([this] { return m_firmware.isUpdateNeeded(); });
}

} // namespace gui
