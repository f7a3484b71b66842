// The imaging sonar's back-end device: its parameters and properties, and the
// requests that change its addresses, its auxiliary ports or its state.
#include "devices/lumora/LumoraDevice.h"

#include "devices/lumora/LumoraLibrary.h"
#include "devices/lumora/RecordBytes.h"
#include "devices/lumora/LumoraDeviceParts.h"

#include "console/ConsoleMessages.h"
#include "console/DeviceController.h"
#include "console/MonotonicTime.h"
#include "console/StatusWords.h"
#include "logger/Log.h"
#include "LumoraComms/ModelGroups.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

namespace console {

namespace models = lmr::models;

using lumora::readU16;
using lumora::readU32;
using lumora::recordHolds;
using namespace lumoradevice;

// ---- parameters and properties ---------------------------------------------

uint32_t LumoraDevice::setParam(uint32_t id, uint32_t size, const void* data)
{
    if (id != 0)
        return status::UnknownParameter;
    if (size == sizeof(LumoraConfig) && data) {
        std::lock_guard<std::mutex> lock(m_configMutex);
        std::memcpy(static_cast<void*>(&m_config), data, sizeof m_config);
    }
    countChange();
    return status::Ok;
}

uint32_t LumoraDevice::getParam(uint32_t id, uint32_t size, void* output)
{
    if (id != 0)
        return status::UnknownParameter;
    if (size == sizeof(LumoraConfig) && output) {
        std::lock_guard<std::mutex> lock(m_configMutex);
        std::memcpy(output, static_cast<const void*>(&m_config), sizeof m_config);
    }
    return status::Ok;
}

void LumoraDevice::countChange()
{
    // The count saturates: a very long session must not turn it negative.
    std::lock_guard<std::mutex> lock(m_configMutex);
    if (m_config.changeCount < std::numeric_limits<int32_t>::max())
        m_config.changeCount = m_config.changeCount + 1;
}

void LumoraDevice::touchConfig() { countChange(); }

uint32_t LumoraDevice::setProperty(uint32_t id, uint32_t size, const void* data)
{
    // `fits(n)`: the byte count is that of the property and the data is there.
    const auto fits = [&](uint32_t n) { return size == n && data != nullptr; };
    // Properties whose count is not compared still need their value's width.
    const auto holds = [&](uint32_t n) { return size >= n && data != nullptr; };
    const auto store = [&](auto member, auto value) {
        std::lock_guard<std::mutex> lock(m_configMutex);
        m_config.*member = value;
    };

    switch (id) {
    case 0:
        if (fits(1)) {
            m_spacingRequested = true;
            const uint8_t value = valueAt<uint8_t>(data);
            if (value == 0 && wantedAvailability() != 0)
                m_pendingAction = GoOffline;
            else
                setWantedAvailability(value);
        }
        break;
    case 1:
        if (fits(8)) {
            const double range = valueAt<double>(data);
            if (!(range >= 0.0 && range <= 150.0))
                return status::OutOfRange;
            store(&LumoraConfig::range, range);
        }
        break;
    case 2:
        if (fits(2))
            store(&LumoraConfig::gain, valueAt<uint16_t>(data));
        break;
    case 3:
    case 11:
        break;
    case 4:
        if (fits(2))
            m_library.setVdslSetting(sonarId(), valueAt<uint16_t>(data));
        break;
    case 5:
        if (fits(4))
            store(&LumoraConfig::speedOfSoundMode, valueAt<uint32_t>(data));
        break;
    case 6:
        if (fits(4))
            store(&LumoraConfig::fixedSpeedOfSound, valueAt<float>(data));
        break;
    case 7:
        if (fits(4))
            store(&LumoraConfig::pingMode, valueAt<uint32_t>(data));
        break;
    case 8:
        if (fits(4))
            store(&LumoraConfig::chirpMode, valueAt<uint32_t>(data));
        break;
    case 9:
        if (fits(4)) {
            const auto* bytes = static_cast<const uint8_t*>(data);
            std::lock_guard<std::mutex> lock(m_configMutex);
            m_config.value64 = bytes[0];
            m_config.value20 = bytes[2];
        }
        break;
    case 10:
        if (fits(4))
            store(&LumoraConfig::interPingPeriodMs, valueAt<uint32_t>(data));
        break;
    case 12:
        if (holds(4)) {
            const uint32_t value = valueAt<uint32_t>(data);
            if (value > 2)
                return status::OutOfRange;
            store(&LumoraConfig::value72, value);
        }
        break;
    case 13:
        if (fits(1))
            store(&LumoraConfig::flag49, valueAt<uint8_t>(data));
        break;
    case 14:
        if (fits(16))
            setIpSettings(static_cast<const uint8_t*>(data));
        break;
    case 15:
        if (size != sizeof(LumoraAuxConfig))
            break;
        if (!data)
            return status::UnusableData;
        if (const uint32_t result = setAuxConfig(valueAt<LumoraAuxConfig>(data)); result != status::Ok)
            return result;
        break;
    case 16:
        if (fits(sizeof(LumoraMainPortConfig))) {
            LumoraMainPortConfig port = valueAt<LumoraMainPortConfig>(data);
            port.name[sizeof port.name - 1] = '\0';
            if (port.mode == 2)
                std::snprintf(port.name, sizeof port.name, "%s", "None");
            store(&LumoraConfig::mainPort, port);
            m_pendingAction = ConfigureMainPort;
        }
        break;
    case 17:
        if (fits(sizeof(LumoraFrequencyConfig))) {
            const LumoraFrequencyConfig frequency = valueAt<LumoraFrequencyConfig>(data);
            const LumoraConfig current = config();
            if (frequency.transducerSector != current.frequency.transducerSector || frequency.flag != 0)
                m_sectorRequested = true;
            if (frequency.frequencyMode != current.frequency.frequencyMode)
                m_spacingRequested = true;
            store(&LumoraConfig::frequency, frequency);
        }
        break;
    case 18:
        if (fits(1))
            store(&LumoraConfig::simulateAdc, valueAt<uint8_t>(data));
        break;
    case 19:
        if (fits(1))
            store(&LumoraConfig::outOfWaterOverride, valueAt<uint8_t>(data));
        break;
    case 20:
        if (fits(sizeof(FirmwareUpdateRequest))) {
            const auto& request = *static_cast<const FirmwareUpdateRequest*>(data);
            const std::string path = fixedText(request.path, sizeof request.path);
            std::error_code error;
            if (path.empty() || !std::filesystem::is_regular_file(path, error))
                return status::UnusableData;
            {
                std::lock_guard<std::mutex> lock(m_progressMutex);
                m_firmwareFile = path;
                m_firmwareOption = request.option;
            }
            m_pendingAction = ProgramFirmware;
        }
        break;
    case 21:
        m_pendingAction = AbortProgramming;
        break;
    case 22:
        reboot();
        break;
    case 23:
        if (fits(sizeof(LmrAcousticZoomConfig))) {
            const LmrAcousticZoomConfig zoom = valueAt<LmrAcousticZoomConfig>(data);
            const LumoraConfig current = config();
            if (current.performanceLevel < 2 && zoom.zoomOn)
                m_library.setBeams(sonarId(), m_rx.beamCount());
            store(&LumoraConfig::zoom, zoom);
        }
        break;
    case 24:
        if (fits(16)) {
            const auto* angles = static_cast<const uint8_t*>(data);
            {
                std::lock_guard<std::mutex> lock(m_configMutex);
                m_config.apertureStart = valueAt<double>(angles);
                m_config.apertureEnd = valueAt<double>(angles + 8);
            }
            m_spacingRequested = true;
        }
        break;
    case 25:
        if (fits(sizeof(m_config.gainBoost))) {
            std::lock_guard<std::mutex> lock(m_configMutex);
            std::memcpy(m_config.gainBoost, data, sizeof m_config.gainBoost);
        }
        break;
    case 28:
        if (fits(2))
            store(&LumoraConfig::stayAlivePeriodMs, valueAt<uint16_t>(data));
        break;
    case 29:
        if (fits(4))
            m_synchronised = valueAt<int32_t>(data);
        break;
    case 30:
        if (fits(1))
            store(&LumoraConfig::h264, valueAt<uint8_t>(data));
        break;
    case 31:
        if (fits(1))
            store(&LumoraConfig::noiseReduction, valueAt<uint8_t>(data));
        break;
    case 32:
        if (fits(1))
            store(&LumoraConfig::improvedRangeResolution, valueAt<uint8_t>(data));
        break;
    case 33:
        if (fits(1))
            store(&LumoraConfig::txMark, valueAt<uint8_t>(data));
        break;
    case 34:
        if (fits(1))
            store(&LumoraConfig::performanceLevel, valueAt<uint8_t>(data));
        break;
    case 35:
        if (fits(2))
            store(&LumoraConfig::screenLockPixels, valueAt<uint16_t>(data));
        break;
    case 39:
        if (fits(1))
            store(&LumoraConfig::longRangeLfRate, valueAt<uint8_t>(data));
        break;
    case 41:
        if (fits(sizeof(LumoraR165Config)))
            store(&LumoraConfig::r165, valueAt<LumoraR165Config>(data));
        break;
    case 44:
        if (fits(1))
            store(&LumoraConfig::multiBeamOverride, valueAt<uint8_t>(data));
        break;
    case 45:
        if (fits(4))
            store(&LumoraConfig::r140BeamFormerMode, valueAt<uint32_t>(data));
        break;
    case 46:
        if (fits(1))
            m_simultaneousPing = valueAt<uint8_t>(data) != 0;
        break;
    case 48:
        if (fits(16))
            setAltAddress(static_cast<const uint8_t*>(data));
        break;
    case 50:
        if (fits(1))
            m_afePowerDownsDisabled = valueAt<uint8_t>(data) != 0;
        break;
    case 51:
        if (holds(1))
            store(&LumoraConfig::dataCompression, valueAt<uint8_t>(data));
        break;
    case 52:
        if (holds(2))
            store(&LumoraConfig::rleThresholdPercent, valueAt<uint16_t>(data));
        break;
    case 53:
        if (fits(4))
            store(&LumoraConfig::maxFrameRate, valueAt<uint32_t>(data));
        break;
    case 54:
        if (holds(1))
            m_ahrsEnabled = valueAt<uint8_t>(data) != 0;
        break;
    case 55:
        if (holds(1))
            store(&LumoraConfig::saturationOn, valueAt<uint8_t>(data));
        break;
    case 56:
        if (holds(4))
            store(&LumoraConfig::saturationSensitivity, valueAt<uint32_t>(data));
        break;
    case 57:
        if (holds(4))
            store(&LumoraConfig::saturationLevel, valueAt<uint32_t>(data));
        break;
    case 58:
        if (fits(sizeof(HostAddressRequest)))
            setHostAddress(*static_cast<const HostAddressRequest*>(data));
        break;
    case 59:
        if (holds(4))
            store(&LumoraConfig::manualTxLength, valueAt<uint32_t>(data));
        break;
    default:
        return status::UnknownProperty;
    }
    countChange();
    return status::Ok;
}

uint32_t LumoraDevice::getProperty(uint32_t id, uint32_t size, void* output)
{
    const LumoraConfig c = config();
    const auto copy = [&](const auto& value) {
        if (output && size == sizeof value)
            std::memcpy(output, &value, sizeof value);
    };
    switch (id) {
    case 0: copy(wantedAvailability()); break;
    case 1: copy(c.range); break;
    case 2: copy(c.gain); break;
    case 3: case 11: case 12: break;
    case 4: copy(static_cast<uint16_t>(m_library.getVdslSetting(sonarId()))); break;
    case 5: copy(c.speedOfSoundMode); break;
    case 6: copy(c.fixedSpeedOfSound); break;
    case 7: copy(c.pingMode); break;
    case 8: copy(c.chirpMode); break;
    case 10: copy(c.interPingPeriodMs); break;
    case 13: copy(c.flag49); break;
    case 18: copy(c.simulateAdc); break;
    case 19: copy(c.outOfWaterOverride); break;
    case 24: {
        const double angles[2] = {c.apertureStart, c.apertureEnd};
        if (output && size == sizeof angles)
            std::memcpy(output, angles, sizeof angles);
        break;
    }
    case 28: copy(c.stayAlivePeriodMs); break;
    case 29: copy(m_synchronised.load()); break;
    case 33: copy(c.txMark); break;
    case 34: copy(c.performanceLevel); break;
    case 35: copy(c.screenLockPixels); break;
    case 39: copy(c.longRangeLfRate); break;
    case 44: copy(c.multiBeamOverride); break;
    case 45: copy(c.r140BeamFormerMode); break;
    case 46: copy(static_cast<uint8_t>(m_simultaneousPing.load())); break;
    default:
        return status::UnknownProperty;
    }
    return status::Ok;
}

uint32_t LumoraDevice::setAuxConfig(const LumoraAuxConfig& config)
{
    if (config.port > 1)
        return status::UnusableData;
    {
        std::lock_guard<std::mutex> lock(m_configMutex);
        m_auxConfigs[config.port] = config;
    }
    // A sonar port is opened by its number in the serial-port list, which
    // the back end may not have yet: the configuration then waits for it.
    const rdx::CommPortMapping ports = DeviceController::instance().portList();
    if (ports.empty() && !config.networked)
        m_auxPending = true;
    else
        m_auxPorts.configure(config, ports);
    return status::Ok;
}

void LumoraDevice::onResume()
{
    if (!m_auxPending.load())
        return;
    const rdx::CommPortMapping ports = DeviceController::instance().portList();
    if (ports.empty())
        return;
    m_auxPending = false;
    std::array<LumoraAuxConfig, 2> configs;
    {
        std::lock_guard<std::mutex> lock(m_configMutex);
        configs = m_auxConfigs;
    }
    for (const LumoraAuxConfig& config : configs)
        if (config.port <= 1 && config.enabled && !config.networked && !m_auxPorts.sonarPortOpen(config.port))
            m_auxPorts.configure(config, ports);
}

uint32_t LumoraDevice::setIpSettings(const uint8_t* data)
{
    const uint8_t flagA = data[12];
    const uint8_t flagB = data[13];
    {
        std::lock_guard<std::mutex> lock(m_configMutex);
        m_config.keepAlive = flagA;
        m_config.secondAddressFlag = flagB;
    }
    const auto bigEndian = [](const uint8_t* b) {
        return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
    };
    m_library.setAltSonarIpAddressWithFlag(sonarId(), bigEndian(data), bigEndian(data + 4),
                                           flagA ? kAddressFlagWord : 0, flagB ? kAddressFlagWord : 0);
    // The sonar needs a moment to store its new address; the worker reboots
    // it then, so the console thread is not held up meanwhile.
    m_rebootAtNs = nowNs() + std::chrono::duration_cast<std::chrono::nanoseconds>(kRebootDelay).count();
    return status::Ok;
}

uint32_t LumoraDevice::setAltAddress(const uint8_t* data)
{
    std::memcpy(m_altAddress.data(), data, 8);
    const uint16_t target = static_cast<uint16_t>(readU32(data, 8));
    m_library.useAltSonarIpAddress(target, data, data + 4);
    m_library.txToAltIpAddress(target, 1);
    m_library.sendStayAlive(target);
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_config.keepAlive = data[12];
    m_config.secondAddressFlag = data[13];
    return status::Ok;
}

void LumoraDevice::setHostAddress(const HostAddressRequest& request)
{
    // "10.0.0.5 (eth0)": the adapter's name in brackets and the blanks before it go.
    std::string text = fixedText(request.text, sizeof request.text);
    const auto open = text.find('(');
    if (open != std::string::npos && text.find(')') != std::string::npos) {
        text.erase(open);
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.pop_back();
    }
    uint32_t fields[4] = {0, 0, 0, 0};
    std::size_t start = 0;
    for (int i = 0; i < 4 && start <= text.size(); ++i) {
        const std::size_t dot = text.find('.', start);
        const std::string field = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        fields[i] = static_cast<uint32_t>(std::strtoul(field.c_str(), nullptr, 10)) & 0xFF;
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    m_library.useHostIpAddress(sonarId(), fields[0] << 24 | fields[1] << 16 | fields[2] << 8 | fields[3]);
}

void LumoraDevice::reboot()
{
    bool programmed = false;
    {
        std::lock_guard<std::mutex> lock(m_progressMutex);
        if (m_progress.state == Complete) {
            m_progress.state = BackToNormal;
            programmed = true;
        }
    }
    if (programmed) {
        m_library.setSoftwareMode("QuillC");
        m_pendingAction = PublishProgress;
    }
    m_library.setSonarState(sonarId(), 1);
    m_library.rebootSonar(sonarId());
    m_status.reset();
    m_initialised = false;
}

} // namespace console
