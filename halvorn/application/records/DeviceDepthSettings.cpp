#include "application/records/DeviceDepthSettings.h"

#include "application/settings/TreeValues.h"

#include <boost/property_tree/ptree.hpp>

namespace app {

void DeviceDepthSettings::save(boost::property_tree::ptree& device) const
{
    auto& node = device.add_child("device_depth_settings", boost::property_tree::ptree());
    node.put("port", port);
    node.put("baud_rate", baudRate);
    node.put("msg_string", messageIndex);
    node.put("nmea_verify_checksum", verifyNmeaChecksum);
    node.put("name", name);
}

void DeviceDepthSettings::load(const boost::property_tree::ptree& device)
{
    const auto node = device.get_child_optional("device_depth_settings");
    if (!node)
        return;
    readIfPresent(*node, "port", port);
    readIfPresent(*node, "name", name);
    readIfPresent(*node, "baud_rate", baudRate);
    readIfPresent(*node, "msg_string", messageIndex);
    readIfPresent(*node, "nmea_verify_checksum", verifyNmeaChecksum);
}

} // namespace app
