#include "Magrelay/Magrelay.h"

#include "CalibrationFolder.h"
#include "CallbackHandler.h"
#include "CallbackHandlerMT.h"
#include "LogName.h"
#include "MagrelayKit/KitBackend.h"

#include <algorithm>
#include <array>
#include <cstring>

using namespace magrelay;

namespace {

// The third value of the kit's port information for every port we open.
constexpr int PortLinkFlags = 36;
constexpr int DefaultBaudRate = 57600;
constexpr std::array<int, 8> AcceptedBaudRates = {9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
// A first attempt and up to this many more.
constexpr int Retries = 10;

const std::vector<kit::OutputEntry> AlwaysOutputs = {{0x1020, 0}, {0x1060, 0}};
const std::vector<kit::OutputEntry> MappingOutputs = {{0xC020, 100}, {0x2010, 10}, {0xE020, 0}};
const std::vector<kit::OutputEntry> StoppedOutputs = {{0x2030, 10}};

int acceptedBaudRate(int baudRate)
{
    return std::find(AcceptedBaudRates.begin(), AcceptedBaudRates.end(), baudRate) != AcceptedBaudRates.end()
        ? baudRate
        : DefaultBaudRate;
}

template <typename Attempt>
bool withRetries(Attempt attempt)
{
    for (int i = 0; i <= Retries; ++i) {
        if (attempt())
            return true;
    }
    return false;
}

} // namespace

Magrelay::Magrelay(IMfmXsens* host)
    : m_mapper(nullptr), m_control(nullptr), m_device(nullptr), m_mapperCallbacks(nullptr),
      m_deviceCallbacks(nullptr), m_inCalibration(false), m_logName(new LogName)
{
    kit::KitBackend& backend = kit::currentKitBackend();
    m_mapperCallbacks = new CallbackHandler(host);
    m_mapper = backend.createFieldMapper().release();
    m_mapper->addCallbackHandler(m_mapperCallbacks, 1);
    m_deviceCallbacks = new CallbackHandlerMT(host);
    m_control = backend.createDeviceControl().release();
    m_control->addCallbackHandler(m_deviceCallbacks, 1);
}

Magrelay::~Magrelay()
{
    // The kit objects go first: once they are gone no notification reaches
    // the callback objects.
    closeDevice();
    delete m_control;
    delete m_mapper;
    delete m_deviceCallbacks;
    delete m_mapperCallbacks;
    delete m_device;
    delete m_logName;
}

void Magrelay::closeDevice()
{
    if (!m_device)
        return;
    m_control->closePort(m_deviceCallbacks->portInfo().portName);
    delete m_device;
    m_device = nullptr;
}

unsigned int Magrelay::scanForDevice(const char* port, int baudRate)
{
    if (m_inCalibration)
        return 0;
    // A new scan selects the device anew; the port of an earlier one is closed.
    closeDevice();
    m_logName->text.clear();
    m_logName->recorded = false;
    if (!port)
        return 0;
    const std::size_t nameLength = strnlen(port, kit::MaxPortNameLength + 1);
    if (nameLength == 0 || nameLength > kit::MaxPortNameLength)
        return 0;
    const std::string portName(port, nameLength);
    const int baud = acceptedBaudRate(baudRate);

    kit::PortInfo info{portName, baud, PortLinkFlags, {}};
    // A pipe has no line to scan.
    if (portName.find("pipe") == std::string::npos) {
        const auto found = m_control->scanPort(info, baud, 100, 0);
        if (!found || found->empty())
            return 0;
        info = *found;
    }
    if (!withRetries([&] { return m_control->openPort(info.portName, info.baudRate, 0, 0); }))
        return 0;
    m_deviceCallbacks->setPortInfo(info);

    const auto device = m_control->device(info.deviceId);
    if (!device) {
        m_control->closePort(info.portName);
        return 0;
    }
    m_device = new kit::DeviceId(*device);
    m_logName->text = bareLogName(device->number());

    bool ready = withRetries([&] { return m_control->gotoConfig(*m_device); });
    if (ready) {
        ready = m_control->isVru(*m_device) || m_control->isAhrs(*m_device);
        if (ready) {
            std::vector<kit::OutputEntry> outputs = AlwaysOutputs;
            outputs.insert(outputs.end(), MappingOutputs.begin(), MappingOutputs.end());
            ready = m_control->setOutputConfiguration(*m_device, outputs);
        }
    }
    if (!ready) {
        closeDevice();
        return 0;
    }
    return 1;
}

bool Magrelay::startCalibration()
{
    if (!m_device || m_inCalibration || m_logName->recorded || m_logName->text.empty())
        return false;
    const std::string folder = makeCalibrationFolder();
    // Without the calibration folder there is nowhere safe to record.
    if (folder.empty())
        return false;
    const auto name = firstFreeName(folder, m_logName->text);
    if (!name)
        return false;
    const std::string path = folder + *name;

    bool started = m_control->createLogFile(*m_device, path) == 0;
    if (started) {
        m_logName->text = path;
        m_logName->recorded = true;
        started = m_control->gotoMeasurement(*m_device) && m_control->startRecording(*m_device);
        if (!started)
            m_control->closeLogFile(*m_device);
    }
    if (!started) {
        closeDevice();
        return false;
    }
    m_inCalibration = true;
    return true;
}

bool Magrelay::stopCalibration()
{
    m_inCalibration = false;
    if (!m_device)
        return false;
    const kit::DeviceId device = *m_device;
    bool stopped = !m_control->isRecording(device) || m_control->stopRecording(device);
    stopped = stopped && m_control->closeLogFile(device);
    stopped = stopped && withRetries([&] { return m_control->gotoConfig(device); });
    stopped = stopped && (m_control->isVru(device) || m_control->isAhrs(device))
        && m_control->setOutputConfiguration(device, StoppedOutputs);
    // The field mapper opens the port itself to write the result.
    closeDevice();
    return stopped;
}

bool Magrelay::writeResultsToSensor()
{
    const kit::PortInfo stored = m_deviceCallbacks->portInfo();
    if (m_inCalibration || m_device || !m_logName->recorded || stored.empty())
        return false;
    const kit::TimeLimits limits = kit::currentKitBackend().timeLimits();

    m_mapperCallbacks->clearForRun();
    m_mapper->scanMfmDevice(kit::PortInfo{stored.portName, stored.baudRate, PortLinkFlags, {}});
    bool written = false;
    if (m_mapperCallbacks->waitScanFinished(limits.scan) && m_mapperCallbacks->deviceFound()) {
        const std::vector<kit::DeviceId> logged = m_mapper->loadInputFile(m_logName->text);
        if (!logged.empty()) {
            const kit::DeviceId device = logged.front();
            m_mapperCallbacks->selectDevice(device);
            if (m_mapper->startProcessing(device) != 0
                && m_mapperCallbacks->waitProcessingFinished(limits.processing)) {
                const int code = m_mapperCallbacks->resultCode();
                written = (code == 2 || code == 3) && m_mapper->writeResultToMt(device) != 0;
            }
        }
    }
    m_mapper->reset();
    return written;
}

void Magrelay::onReceiveDataFromDevice(unsigned char*, unsigned int)
{
}

bool Magrelay::isInCalibration() const
{
    return m_inCalibration;
}
