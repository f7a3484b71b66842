#pragma once
// The device part of a project file: the "devices" node of the project tree
// with one "device" node per listed device, and the binary device blocks
// after the marker line (type id and device ID, 16 bits each, a 32-bit
// payload length, the payload; little-endian). Short-lived; GUI thread.

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

namespace gui {

class DeviceController;

class DeviceListSerializer {
public:
    // A payload larger than this is taken as damage and ends the reading.
    static constexpr std::uint32_t kMaxPayloadBytes = 64u * 1024u * 1024u;

    explicit DeviceListSerializer(std::shared_ptr<DeviceController> controller);

    void saveDeviceList(boost::property_tree::ptree& project) const;
    // Throws the property tree's bad-path error ("No such node") when there is no "devices" node.
    void loadDeviceList(const boost::property_tree::ptree& project);
    void writeDeviceBinaryBlocks(std::ostream& out) const;
    void readDeviceBinaryBlocks(std::istream& in);
    void prepareDevicesForSave();
    void collectDeviceAuxFiles(std::map<std::string, std::string>& files) const;

private:
    void loadDevice(const boost::property_tree::ptree& node);

    std::shared_ptr<DeviceController> m_controller;
};

} // namespace gui
