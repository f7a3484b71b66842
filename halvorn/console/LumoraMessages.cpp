// What the controller does with the sonar library's messages: device
// creation on demand, the serial-port and adapter lists.
#include "console/DeviceController.h"

#include "console/CommPortMapping.h"

#include "LumoraComms/LmrTypes.h"
#include "logger/Log.h"

#include <algorithm>
#include <array>
#include <memory>
#include <cstring>

namespace console {

namespace {

constexpr int32_t kComPortList = lmr::handler::ComPortList;
constexpr int32_t kComPortInUse = lmr::handler::ComPortInUse;
constexpr int32_t kAdapterList = lmr::handler::AdapterList;
constexpr int32_t kProgrammingStatus = lmr::handler::Progress;
constexpr uint16_t kPlaceholderId = 0xFFFE;
constexpr uint8_t kBroadcastRecordMark = 0x40;   // '@'
constexpr uint16_t kFirstSonarNode = 100;

bool isPermanentType(int32_t type) { return type == 22 || type == 23 || type == 32; }

bool isSonarDevice(const IDevice& device, uint16_t id)
{
    return device.getDeviceId() == id && !isPermanentType(device.getDeviceType());
}

// A sonar never resolves to one of the permanent devices, whatever its id.
DevicePtr findSonarDevice(const NodeTable& nodes, uint16_t id)
{
    return nodes.findFirst([id](const IDevice& device) { return isSonarDevice(device, id); });
}

// The receive path asks for the same few sonars once per ping line: each
// thread keeps the last ones it found until the table changes, and looks
// them up without the table's lock meanwhile.
class SonarLookupCache {
public:
    DevicePtr find(const NodeTable& nodes, uint16_t id)
    {
        const uint64_t generation = nodes.generation();
        if (&nodes != m_table || generation != m_generation) {
            m_table = &nodes;
            m_generation = generation;
            for (Entry& entry : m_entries)
                entry = Entry {};
        }
        for (const Entry& entry : m_entries) {
            if (entry.id != id)
                continue;
            // A device's id may change in place; then it is looked up again.
            if (DevicePtr device = entry.device.lock(); device && isSonarDevice(*device, id))
                return device;
            break;
        }
        DevicePtr device = findSonarDevice(nodes, id);
        if (device) {
            m_entries[m_next] = { id, device };
            m_next = (m_next + 1) % m_entries.size();
        }
        return device;
    }

private:
    struct Entry {
        uint16_t id = 0;
        std::weak_ptr<IDevice> device;
    };
    const NodeTable* m_table = nullptr;
    uint64_t m_generation = 0;
    std::array<Entry, 4> m_entries {};
    std::size_t m_next = 0;
};

DevicePtr findKnownSonar(const NodeTable& nodes, uint16_t id)
{
    thread_local SonarLookupCache cache;
    return cache.find(nodes, id);
}

uint16_t recordId(const uint8_t* record)
{
    return static_cast<uint16_t>(record[2] | (record[3] << 8));
}

} // namespace

void DeviceController::onLumoraMessage(int32_t type, int32_t length, void* data)
{
    const uint32_t state = m_state.load();
    if (state == runstate::Stop)
        return;
    const bool listType = type == kComPortList || type == kComPortInUse;
    if ((state == runstate::PauseLive || state == runstate::Reset) && !listType)
        return;

    if (listType) {
        if (!data)
            return;
        // Published without the message lock (handleLumoraStatus takes it
        // only to build the message): a client's callback may take its time
        // or wait for another thread that reports to the controller.
        handleLumoraStatus(length, *static_cast<const rdx::CommPortMapping*>(data));
        if (type == kComPortList)
            m_resumed = true;
        if ((state == runstate::SurfaceDisplay || state == runstate::RemoteSlave) && !m_nodes.at(kFirstSonarNode))
            getOrAddDevice(kPlaceholderId, 0);
        return;
    }
    if (type == kAdapterList) {
        if (data)
            handleAdapterList(*static_cast<const std::vector<std::string>*>(data));
        return;
    }
    if (!data)
        return;
    // Library records carry the message type in byte 0 and the sonar id in bytes 2-3.
    if (length >= 0 && length < 4)
        return;
    if (state == runstate::SurfaceDisplay || state == runstate::RemoteSlave)
        return;
    const auto* record = static_cast<const uint8_t*>(data);
    if (state == runstate::DisplayBroadcast && record[0] == 0 && type != kProgrammingStatus)
        return;
    const uint16_t id = recordId(record);
    if (const DevicePtr device = getOrAddDevice(id, record[0]))
        device->onMessage(device->getDeviceId(), static_cast<uint32_t>(type), length, record);
}

void DeviceController::handleLumoraStatus(int32_t length, const rdx::CommPortMapping& reported)
{
    // Published from a copy after the message lock: a client's callback may
    // take its time or call back into the controller.
    PortListMessage message;
    {
        std::lock_guard<std::recursive_mutex> lock(m_messageMutex);
        {
            std::lock_guard<std::mutex> lists(m_listMutex);
            if (rdx::sameMapping(reported, m_reportedPorts))
                return;
            m_reportedPorts = reported;
        }
        m_portListMessage.ports = controllerPortList(reported);
        message = m_portListMessage;
    }
    publishAsStatusDevice(message.header, MsgSerialPortList, sizeof(message), reinterpret_cast<const uint8_t*>(&message));
    wakeUp();
}

void DeviceController::handleAdapterList(const std::vector<std::string>& adapters)
{
    AdapterListMessage message;
    {
        std::lock_guard<std::recursive_mutex> lock(m_messageMutex);
        {
            std::lock_guard<std::mutex> lists(m_listMutex);
            if (adapters == m_reportedAdapters)
                return;
            m_reportedAdapters = adapters;
        }
        std::vector<std::string> distinct;
        for (const std::string& adapter : adapters)
            if (std::find(distinct.begin(), distinct.end(), adapter) == distinct.end())
                distinct.push_back(adapter);
        m_adapterListMessage.adapters = std::move(distinct);
        message = m_adapterListMessage;
    }
    publishAsStatusDevice(message.header, MsgAdapterList, sizeof(message), reinterpret_cast<const uint8_t*>(&message));
    wakeUp();
}

DevicePtr DeviceController::createSonarDevice(uint16_t id, uint8_t firstByte, uint32_t state)
{
    const DeviceFactories make = factories();
    const auto refuse = [id](const char* kind) {
        SYS_LOG(debug) << "No " << kind << " device kind is installed; sonar " << id << " is not added";
        return DevicePtr();
    };
    switch (state) {
    case runstate::Standard:
    case runstate::SimulatorNavigation:
    case runstate::CombinedSonarTest:
        return make.remV4LumoraDevice ? make.remV4LumoraDevice(id, 0) : refuse("imaging sonar");
    case runstate::SurfaceDisplay:
    case runstate::DiverDisplay:
        return make.rzdDevice ? make.rzdDevice(id, state == runstate::SurfaceDisplay) : refuse("diver display");
    case runstate::RemoteSlave:
        return make.remoteSonarDevice ? make.remoteSonarDevice(id) : refuse("remote sonar");
    case runstate::DisplayBroadcast: {
        if (firstByte != kBroadcastRecordMark) {
            if (std::find(m_seenSonarIds.begin(), m_seenSonarIds.end(), id) == m_seenSonarIds.end())
                m_seenSonarIds.push_back(id);
            return nullptr;
        }
        if (!m_seenSonarIds.empty() && m_seenSonarIds.front() == id)
            return nullptr;
        return make.remV4LumoraDevice ? make.remV4LumoraDevice(id, 0) : refuse("imaging sonar");
    }
    default:
        return nullptr;
    }
}

DevicePtr DeviceController::getOrAddDevice(uint16_t id, uint8_t firstByte)
{
    // A known sonar, as for nearly every record, is found without the
    // device-table lock (and mostly without the node table's); adding one
    // takes it and looks again.
    if (DevicePtr existing = findKnownSonar(m_nodes, id)) {
        existing->setState(1);
        return existing;
    }
    std::lock_guard<std::recursive_mutex> lock(m_deviceTableMutex);
    if (DevicePtr existing = findSonarDevice(m_nodes, id)) {
        existing->setState(1);
        return existing;
    }
    const uint32_t state = m_state.load();
    if (state == runstate::DisplayBroadcast) {
        if (DevicePtr placeholder = findSonarDevice(m_nodes, 1)) {
            placeholder->setDeviceId(id);
            placeholder->setState(1);
            return placeholder;
        }
    }
    DevicePtr device = createSonarDevice(id, firstByte, state);
    if (!device)
        return nullptr;
    const uint16_t node = m_nodes.add(device);
    if (node == kNoNode) {
        SYS_LOG(warning) << "No free node for sonar " << id;
        return nullptr;
    }
    SYS_LOG(info) << "  ---------- Adding device  " << id << " at node " << node;
    device->setState(1);
    return device;
}

} // namespace console
