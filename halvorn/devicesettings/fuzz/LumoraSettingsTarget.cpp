// Fuzz target: any bytes as the XML of an imaging sonar's device node, read
// into its settings record (the record's node and the distance marker beside
// it). What is read, saved and read again saves the same.

#include "devicesettings/LumoraSettings.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <cstdlib>
#include <sstream>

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
    devset::DeviceLumoraSettings record;
    record.load(*node);
    boost::property_tree::ptree saved;
    record.save(saved);

    devset::DeviceLumoraSettings again;
    again.load(saved);
    boost::property_tree::ptree savedAgain;
    again.save(savedAgain);
    if (saved != savedAgain)
        std::abort();
    return 0;
}
