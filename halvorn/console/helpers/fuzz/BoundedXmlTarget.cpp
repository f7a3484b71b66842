// Fuzz target: outside XML the way the program reads it. The first byte
// chooses the reader: a log-set description (.cfg) loaded from a file, or the
// bounded reader with the project file's flags. Deep nesting and oversized
// texts must be refused, never parsed into a stack overflow.

#include "HalvornLogConfig.h"
#include "console/helpers/BoundedXml.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz/ScratchFile.h"

namespace {

constexpr std::size_t TextLimit = 1u << 20;

using fuzzsupport::scratchFile;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        std::ofstream(scratchFile(), std::ios::binary | std::ios::trunc) << text;
        console::HalvornLogConfig config;
        std::vector<std::string> names;
        if (config.load(scratchFile())) {
            boost::property_tree::ptree settings;
            config.getSettings(settings);
            config.getDataFileNames(names, false);
            config.getDataFileNames(names, true);
        }
        return 0;
    }
    std::istringstream in(text);
    boost::property_tree::ptree tree;
    try {
        console::readBoundedXml(in, tree, 0, TextLimit, "fuzz");
    } catch (const boost::property_tree::xml_parser_error&) {
        // refused or not well-formed
    }
    return 0;
}
