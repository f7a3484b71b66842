// Fuzz target: any bytes as the XML of a sonar's device node, read into the
// imaging sonar's two aux ports and the one of a scanning sonar or profiler.
// What is read, saved and read again is the same.

#include "devicesettings/AuxPortLists.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <cstdlib>
#include <sstream>

namespace {

bool same(const devset::LumoraAuxConfig& a, const devset::LumoraAuxConfig& b)
{
    return a.sonarPortNumber == b.sonarPortNumber && a.enabled == b.enabled && a.routedComPort == b.routedComPort &&
           a.decode == b.decode && a.timeStamps == b.timeStamps && a.serialMode == b.serialMode &&
           a.baudRate == b.baudRate && a.processorType == b.processorType;
}

bool same(const devset::SonarAuxConfig& a, const devset::SonarAuxConfig& b)
{
    return a.enabled == b.enabled && a.routeToComPort == b.routeToComPort && a.decode == b.decode &&
           a.baudRate == b.baudRate && a.processorType == b.processorType;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    boost::property_tree::ptree tree;
    try {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        boost::property_tree::read_xml(in, tree);
    } catch (const std::exception&) {
        return 0;
    }
    const boost::property_tree::ptree* node = &tree;
    if (const auto device = tree.get_child_optional("device"))
        node = &*device;
    devset::LumoraAuxPorts lumora = devset::makeLumoraAuxPorts();
    devset::SonarAuxPorts sonar;
    devset::loadLumoraAuxPorts(lumora, *node);
    devset::loadSonarAuxPorts(sonar, *node);

    boost::property_tree::ptree saved;
    devset::saveLumoraAuxPorts(lumora, saved);
    devset::saveSonarAuxPorts(sonar, saved);
    devset::LumoraAuxPorts lumoraAgain = devset::makeLumoraAuxPorts();
    devset::SonarAuxPorts sonarAgain;
    devset::loadLumoraAuxPorts(lumoraAgain, saved);
    devset::loadSonarAuxPorts(sonarAgain, saved);
    for (size_t i = 0; i < lumora.size(); ++i)
        if (!same(lumora[i], lumoraAgain[i]))
            std::abort();
    if (!same(sonar[0], sonarAgain[0]))
        std::abort();
    return 0;
}
