/*
 * Turns property writes into work on other devices: run state changes, main port setup, sonar
 * configuration and custom devices. setProperty matches the block's size to its id and passes it
 * to a handler, which finds the device by type and id and, for sonar configuration and custom
 * devices, makes a missing one through the controller's factories. onResume takes the same
 * addCustomDevice path with requests built from the reported ports. m_mainPortMutex guards the
 * main port block and its counter, and is released before the main-port function is called.
 */
#include "console/StatusDevice.h"

#include "console/CommPortMapping.h"
#include "console/ConsoleMessages.h"
#include "console/DeviceController.h"
#include "console/HostAddressRequest.h"
#include "console/StatusWords.h"

#include "LumoraComms/LumoraComms.h"
#include "logger/Log.h"

#include <cstring>

namespace console {

namespace {

constexpr int32_t kImagingSonarType = 12;
constexpr int32_t kWayholdHubType = 11;
constexpr int32_t kTidewellHubType = 29;
constexpr uint32_t kMainPortCounterModulus = 15;
constexpr uint32_t kSonarConfigSize = 16;
constexpr uint32_t kSonarConfigProperty = 48;
constexpr uint32_t kSonarTextPropertyId = 58;

bool libraryConfigureMainPort(uint32_t id, uint8_t negotiate, uint32_t fullDuplex, uint32_t baud,
                              const std::string& name)
{
    // Only the low byte of the library's result counts: 0x01 is success, while 0x100 reads as
    // failure.
    return (LMRX_ConfigureMainPort(id, negotiate, fullDuplex, baud, name.c_str()) & 0xFF) != 0;
}

// Kinds without a case, 2 and 4 among them, keep the caller's type; onResume relies on this when
// it sends kind 2.
int32_t typeForKind(uint32_t kind, int32_t callerType)
{
    switch (kind) {
    case 0: return 25;
    case 1: return 17;
    case 3: return 15;
    case 5: return 19;
    case 6: return 41;
    case 7: return 16;
    case 8: return 24;
    case 9: return 45;
    default: return callerType;
    }
}

// A listed family overrides the type found from the kind: family 90 with kind 0 gives 11, not 25.
// Any other family leaves the kind's type standing.
int32_t typeForFamily(uint32_t familyBase, int32_t kindType)
{
    switch (familyBase) {
    case 2: return 3;
    case 15: return 5;
    case 40: return 7;
    case 45: return 35;
    case 85: return 10;
    case 90: return kWayholdHubType;
    case 252: return kTidewellHubType;
    default: return kindType;
    }
}

// Families 90 and 252 have factories of their own; the rest share the generic one, which is told
// the resolved type. A factory that is not installed gives null, which addCustomDevice reports as
// NoDevice.
DevicePtr createFamilyDevice(const CustomDeviceRequest& request, int32_t type, bool simulator)
{
    const DeviceFactories make = DeviceController::instance().factories();
    const uint16_t id = static_cast<uint16_t>(request.deviceId);
    if (request.familyBase == 90)
        return make.wayholdHub ? make.wayholdHub(id, simulator) : nullptr;
    if (request.familyBase == 252)
        return make.tidewellHub ? make.tidewellHub(id) : nullptr;
    return make.genericSensorDevice ? make.genericSensorDevice(type, request) : nullptr;
}

DevicePtr findImagingSonar(uint16_t id)
{
    const uint16_t node = CommonDevice::findNodeOf(kImagingSonarType, id);
    return node == kNoNode ? nullptr : CommonDevice::deviceAtNode(node);
}

} // namespace

// An empty function is replaced here, because calling an empty std::function throws and
// configureMainPort calls it unchecked.
StatusDevice::StatusDevice(MainPortFunction configureMainPort)
    : CommonDevice(kStatusNode, kDeviceType, 0)
    , m_configureMainPort(configureMainPort ? std::move(configureMainPort) : libraryConfigureMainPort)
{
}

// Unknown ids and blocks of an unexpected size are ignored and still answered with Ok. Only null
// data and the two sonar properties can give another word.
uint32_t StatusDevice::setProperty(uint32_t id, uint32_t size, const void* data)
{
    if (!data)
        return status::UnusableData;
    switch (id) {
    case 1:
        if (size == sizeof(CustomDeviceRequest))
            addCustomDevice(*static_cast<const CustomDeviceRequest*>(data), 0, false);
        return status::Ok;
    case 2:
        if (size == sizeof(uint32_t)) {
            uint32_t state = 0;
            std::memcpy(&state, data, sizeof(state));
            if (state == runstate::Reset) {
                // The lock ends with this block, so setState runs without it. Resetting the
                // counter makes the next main port id 0xFFFF again.
                std::lock_guard<std::mutex> lock(m_mainPortMutex);
                m_mainPortCounter = 0;
            }
            DeviceController::instance().setState(state);
        }
        return status::Ok;
    case 3:
        if (size == sizeof(LumoraR140Config))
            configureMainPort(*static_cast<const LumoraR140Config*>(data));
        return status::Ok;
    case 4:
        // The exact size check keeps configureSonarDevice's read at offset 8 inside the block.
        if (size == kSonarConfigSize)
            return configureSonarDevice(static_cast<const uint8_t*>(data));
        return status::Ok;
    case kSonarTextPropertyId:
        return forwardSonarText(size, data);
    default:
        return status::Ok;
    }
}

// Id 0 is the only readable property. With a size other than that of the port list, the output
// stays untouched although the answer is Ok.
uint32_t StatusDevice::getProperty(uint32_t id, uint32_t size, void* output)
{
    if (!output)
        return status::UnusableData;
    if (id != 0)
        return status::UnknownProperty;
    if (size == sizeof(rdx::CommPortMapping))
        *static_cast<rdx::CommPortMapping*>(output) = DeviceController::instance().portList();
    return status::Ok;
}

void StatusDevice::configureMainPort(const LumoraR140Config& config)
{
    uint32_t sonarId = 0;
    LumoraR140Config stored;
    {
        // The block and the id are settled together under the lock and copied to locals, so a slow
        // library call does not hold up mainPortConfig or mainPortCounter.
        std::lock_guard<std::mutex> lock(m_mainPortMutex);
        m_mainPort = config;
        // The name comes from the GUI's block: keep it terminated whatever it holds.
        m_mainPort.name[sizeof m_mainPort.name - 1] = '\0';
        if (m_mainPort.mode == kMainPortModeNone) {
            // Zeroing the field first supplies the terminator, since only the four letters are
            // copied.
            std::memset(m_mainPort.name, 0, sizeof m_mainPort.name);
            std::memcpy(m_mainPort.name, "None", 4);
        }
        stored = m_mainPort;
        // The counter runs from 0 to 14, so ids go from 0xFFFF down to 0xFFF1 and then start over.
        // A block with mode none uses the current id without advancing, so the next port gets that
        // same id.
        sonarId = 0xFFFFu - m_mainPortCounter;
        if (m_mainPort.mode != kMainPortModeNone)
            m_mainPortCounter = static_cast<uint8_t>((m_mainPortCounter + 1) % kMainPortCounterModulus);
    }
    // Ids of the form 0xFFFx make the sonar library find the sonar by the name.
    m_configureMainPort(sonarId, stored.firstByte, stored.mode == 0 ? 1 : 0, stored.baudRate, stored.name);
}

uint32_t StatusDevice::configureSonarDevice(const uint8_t* data)
{
    // Bytes 8 to 11 hold the sonar's id, of which only the low 16 bits are used: 0x10005 finds
    // sonar 5.
    uint32_t wantedId = 0;
    std::memcpy(&wantedId, data + 8, sizeof(wantedId));
    const uint16_t id = static_cast<uint16_t>(wantedId);
    DevicePtr sonar = findImagingSonar(id);
    if (!sonar) {
        const auto make = DeviceController::instance().factories().remV4LumoraDevice;
        if (!make) {
            SYS_LOG(warning) << "No imaging sonar device kind is installed; sonar " << id << " not configured";
            return status::NoDevice;
        }
        sonar = make(id, 0);
        // A new sonar must have its node before it is configured; if it gets none, the
        // configuration is not sent.
        if (!addToNodeTable(sonar))
            return status::NotPlaced;
    }
    return sonar->setProperty(kSonarConfigProperty, kSonarConfigSize, data);
}

// Unlike configureSonarDevice this never makes a sonar: text for an absent one is dropped with Ok.
// The size may exceed the request structure, and the full size is passed on so that whatever
// follows the structure reaches the sonar.
uint32_t StatusDevice::forwardSonarText(uint32_t size, const void* data)
{
    if (size < sizeof(HostAddressRequest))
        return status::Ok;
    const auto* request = static_cast<const HostAddressRequest*>(data);
    if (const DevicePtr sonar = findImagingSonar(static_cast<uint16_t>(request->value)))
        return sonar->setProperty(kSonarTextPropertyId, size, data);
    return status::Ok;
}

// A second request with the same resolved type and id finds the device already placed and
// reconfigures it. New or existing, the device gets the whole request as property 0 and is
// announced only if it accepts that.
uint32_t StatusDevice::addCustomDevice(const CustomDeviceRequest& request, int32_t callerType, bool simulator)
{
    const int32_t type = typeForFamily(request.familyBase, typeForKind(request.kind, callerType));
    const uint16_t id = static_cast<uint16_t>(request.deviceId);

    DevicePtr device;
    const uint16_t existing = findNodeOf(type, id);
    if (existing == kNoNode) {
        device = createFamilyDevice(request, type, simulator);
        if (!device) {
            SYS_LOG(warning) << "No device kind is installed for type " << type << "; device " << id
                             << " not added";
            return status::NoDevice;
        }
        if (!addToNodeTable(device))
            return status::NotPlaced;
    } else {
        device = deviceAtNode(existing);
    }
    // The node was found in one call and read in another, so the device may be null even on the
    // existing path.
    if (!device)
        return status::NoDevice;

    if (const uint32_t result = device->setProperty(0, sizeof(request), &request))
        return result;

    // Looked up by the device's own type, which is also what announce uses, rather than by the
    // type the request resolved to.
    const uint16_t node = findNodeOf(device->getDeviceType(), id);
    announce(*device, id);
    SYS_LOG(info) << "  Adding custom device  " << id << " at node " << node;
    return status::Ok;
}

void StatusDevice::announce(const IDevice& device, uint16_t deviceId)
{
    // Held until setStateAndNotify returns, so that other holders of this mutex cannot change the
    // shared message between filling it and sending it.
    std::lock_guard<std::recursive_mutex> lock(statusMutex());
    DeviceStatusMessage& message = statusMessage();
    const int32_t type = device.getDeviceType();
    // These types are announced as class 1, the others as 99: a hub of type 11 gives 1, one of
    // type 29 gives 99.
    const bool serialFamily = type == 3 || type == 5 || type == 7 || type == 10 || type == kWayholdHubType;
    message.header.deviceClass = serialFamily ? 1 : 99;
    message.header.deviceId = deviceId;
    message.header.nodeId = findNodeOf(type, deviceId);
    message.state = 1;
    message.deviceType = type;
    setStateAndNotify(1);
}

// A reported hub port takes precedence; the simulator's hub is added only when there is none and
// the run state is simulator navigation. Calling this again reconfigures the hub already placed,
// since type and id stay the same.
void StatusDevice::onResume()
{
    const rdx::CommPortMapping ports = DeviceController::instance().reportedPorts();
    CustomDeviceRequest request;
    request.kind = 2;
    if (hasHubPort(ports)) {
        request.baudRate = 115200;
        request.deviceId = 1;
        if (hasHubExtensionPort(ports)) {
            request.portName = "Hub Main";
            request.familyBase = 90;
            addCustomDevice(request, kWayholdHubType, false);
        } else {
            request.portName = hasVcxMainPort(ports) ? "VCX Main" : "Hub Main";
            request.familyBase = 252;
            addCustomDevice(request, kTidewellHubType, false);
        }
    } else if (DeviceController::instance().state() == runstate::SimulatorNavigation) {
        const auto simulatorName = DeviceController::instance().factories().simulatorPortName;
        request.baudRate = 0;
        // Without an installed name function the request goes out with an empty port name.
        request.portName = simulatorName ? simulatorName(1) : std::string();
        request.deviceId = 90;
        request.familyBase = 90;
        addCustomDevice(request, kWayholdHubType, true);
    }
}

uint8_t StatusDevice::mainPortCounter() const
{
    std::lock_guard<std::mutex> lock(m_mainPortMutex);
    return m_mainPortCounter;
}

LumoraR140Config StatusDevice::mainPortConfig() const
{
    std::lock_guard<std::mutex> lock(m_mainPortMutex);
    return m_mainPort;
}

} // namespace console
