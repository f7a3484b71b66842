// Any bytes as a ".nrp" project file, read as the program opens one: the
// XML part into the tree, the application's settings from the "project"
// node, and the devices' binary data after the marker line. Settings that
// loaded save and load again; device data that was read writes back to
// exactly the bytes it came from.

#include "application/project/DeviceBlocks.h"
#include "application/project/ProjectSettings.h"
#include "application/project/ProjectTree.h"
#include "mainwindow/startup/ProjectRecordTypes.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

namespace {

std::unique_ptr<QTemporaryDir> g_folder;

void loadSettings(const app::ptree& tree)
{
    const app::ptree* project = app::findProjectNode(tree);
    if (!project)
        return;
    app::ProjectSettings settings;
    try {
        settings.load(*project);
    } catch (const boost::property_tree::ptree_error&) {
        return;
    }
    app::ptree saved;
    settings.save(saved);
    app::ProjectSettings again;
    try {
        again.load(saved);
    } catch (const boost::property_tree::ptree_error&) {
        std::abort();
    }
}

void readBinary(const std::string& path, std::int64_t offset, const uint8_t* data, size_t size)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.seekg(offset))
        return;
    const auto blocks = app::readDeviceBlocks(in);
    if (!blocks)
        return;
    std::ostringstream out(std::ios::binary);
    app::writeDeviceBlocks(out, *blocks);
    const std::string tail(reinterpret_cast<const char*>(data) + offset, size - static_cast<size_t>(offset));
    if (out.str() != tail)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The project's records of the other parts are read as the program reads them.
    app::registerProjectRecordTypes();
    g_folder = std::make_unique<QTemporaryDir>();
    if (!g_folder->isValid())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = g_folder->filePath(QStringLiteral("project.nrp")).toStdString();
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!file.flush())
            std::abort();
    }
    app::ProjectFileData read;
    try {
        read = app::readProjectFile(path);
    } catch (const boost::property_tree::xml_parser_error&) {
        return 0;
    }
    if (read.binaryOffset < 0 || static_cast<size_t>(read.binaryOffset) > size)
        std::abort();
    loadSettings(read.tree);
    if (read.binaryOffset != 0)
        readBinary(path, read.binaryOffset, data, size);
    return 0;
}
