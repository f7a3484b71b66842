/*
 * Moves the device list between the controller and a project in two parts: settings as tree nodes
 * and bulk data as length-prefixed binary blocks. On loading, loadDeviceList has to run before
 * readDeviceBinaryBlocks, because a block is matched by type and ID to a device that already
 * exists. Damage in the binary part costs device data but keeps the devices, since reading logs
 * and stops or moves on to the next block.
 */
#include "framework/controller/DeviceListSerializer.h"

#include "framework/controller/DeviceController.h"

#include "logger/Log.h"

#include <boost/property_tree/ptree.hpp>

#include <istream>
#include <ostream>
#include <sstream>

namespace gui {

namespace {

// Shifts fix the byte order whatever the host uses: 0x0102 is written as 02 01.
void putU16(std::ostream& out, std::uint16_t v)
{
    const char bytes[2] = {char(v & 0xFF), char(v >> 8)};
    out.write(bytes, 2);
}

void putU32(std::ostream& out, std::uint32_t v)
{
    const char bytes[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    out.write(bytes, 4);
}

// The top byte is widened to unsigned before its shift, since a value of 128 or more would not fit
// a signed int. Bytes 00 00 00 04 give 67108864, exactly kMaxPayloadBytes, which is still
// accepted.
std::uint32_t u32At(const unsigned char* b) { return b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24); }

} // namespace

DeviceListSerializer::DeviceListSerializer(std::shared_ptr<DeviceController> controller)
    : m_controller(std::move(controller))
{
}

void DeviceListSerializer::saveDeviceList(boost::property_tree::ptree& project) const
{
    boost::property_tree::ptree& devices = project.add_child("devices", {});
    for (const DeviceBasePtr& device : m_controller->deviceList().devices()) {
        // add_child appends a sibling even when the key exists, so each device gets its own
        // "device" node; put would overwrite the previous one.
        boost::property_tree::ptree& node = devices.add_child("device", {});
        node.put("type", device->typeId());
        device->saveSettings(node);
    }
}

void DeviceListSerializer::loadDeviceList(const boost::property_tree::ptree& project)
{
    // Fetched before the list is cleared, so a project without this node throws while the current
    // devices are still in place.
    const boost::property_tree::ptree& devices = project.get_child("devices");
    m_controller->deviceList().OnRemoveAllDevices(true);
    for (const auto& [key, node] : devices)
        if (key == "device")
            loadDevice(node);
}

void DeviceListSerializer::loadDevice(const boost::property_tree::ptree& node)
{
    // A missing or non-numeric type becomes 0 and is left to addDevice to accept or refuse.
    const int type = node.get_optional<int>("type").value_or(0);
    if (const DeviceBasePtr device = m_controller->addDevice(type, !m_controller->liveData())) {
        device->loadSettings(node);
        m_controller->bindNode(device, kUnboundNode);
    }
    // Nested device nodes are loaded even if their parent could not be made. They join the same
    // flat list, so a later save writes them side by side.
    for (const auto& [key, child] : node)
        if (key == "device")
            loadDevice(child);
}

void DeviceListSerializer::writeDeviceBinaryBlocks(std::ostream& out) const
{
    for (const DeviceBasePtr& device : m_controller->deviceList().devices()) {
        // The payload is gathered in memory first because its length precedes it. A device that
        // writes nothing still gets its 8-byte header with length 0.
        std::ostringstream payload;
        device->saveBinary(payload);
        const std::string bytes = payload.str();
        putU16(out, static_cast<std::uint16_t>(device->typeId()));
        putU16(out, static_cast<std::uint16_t>(device->getDeviceID()));
        putU32(out, static_cast<std::uint32_t>(bytes.size()));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}

void DeviceListSerializer::readDeviceBinaryBlocks(std::istream& in)
{
    while (in.peek() != std::char_traits<char>::eof()) {
        unsigned char header[8];
        if (!in.read(reinterpret_cast<char*>(header), sizeof(header)))
            return;   // a header cut short ends the section
        // For example, 07 00 02 00 05 00 00 00 announces type 7, ID 2 and five payload bytes.
        const int type = header[0] | (header[1] << 8);
        const auto id = static_cast<std::uint16_t>(header[2] | (header[3] << 8));
        const std::uint32_t length = u32At(header + 4);
        // Checked before the string is allocated, so a damaged length cannot ask for gigabytes.
        if (length > kMaxPayloadBytes) {
            SYS_LOG(warning) << "Project device block of type " << type << " claims " << length
                             << " bytes; the rest of the device data is ignored";
            return;
        }
        // Each device reads only its own payload, so a reader that takes more
        // or less than its writer wrote cannot shift the blocks after it.
        std::string payload(length, '\0');
        if (!in.read(payload.data(), length)) {
            SYS_LOG(warning) << "Project device block of type " << type << " is cut short";
            return;
        }
        const DeviceBasePtr device = m_controller->findDevice(type, id);
        // The payload has been consumed by now, so skipping an unknown device leaves the stream at
        // the next header.
        if (!device)
            continue;
        std::istringstream block(payload);
        try {
            device->loadBinary(block);
        } catch (const std::exception& e) {
            SYS_LOG(warning) << "Device " << type << "/" << id << " could not read its project data: " << e.what();
        }
    }
}

void DeviceListSerializer::prepareDevicesForSave()
{
    for (const DeviceBasePtr& device : m_controller->deviceList().devices())
        device->prepareSave();
}

void DeviceListSerializer::collectDeviceAuxFiles(std::map<std::string, std::string>& files) const
{
    // All devices add to the same map under the same path, which matches the nodes saveDeviceList
    // writes.
    for (const DeviceBasePtr& device : m_controller->deviceList().devices())
        device->collectAuxiliaryFiles(files, "devices.device");
}

} // namespace gui
