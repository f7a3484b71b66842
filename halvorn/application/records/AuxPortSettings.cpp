#include "application/records/AuxPortSettings.h"

#include <boost/property_tree/ptree.hpp>

namespace app {

void AuxPortSettings::save(const char* name, boost::property_tree::ptree& parent) const
{
    auto& node = parent.add_child(boost::property_tree::ptree::path_type(name, '\0'), boost::property_tree::ptree());
    node.put("sonar_port_number", static_cast<int>(sonarPortNumber));   // a number, not a character
    node.put("enabled", enabled);
    node.put("route_to_com_port_number", routedComPort);
    node.put("decode", decode);
    node.put("enable_timestamps", timeStamps);
    node.put("serial_mode", serialMode);
    node.put("baud_rate", baudRate);
    node.put("processor_type", processorType);
}

std::array<AuxPortSettings, 2> makeAuxPortPair()
{
    std::array<AuxPortSettings, 2> ports;
    ports[0].sonarPortNumber = 0;
    ports[1].sonarPortNumber = 1;
    return ports;
}

} // namespace app
