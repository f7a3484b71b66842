/*
 * Turns each client call into property writes on the log-set or the .ecd recorder node. Recording
 * sends the folder first and the start last, and the first non-zero status ends the sequence, so a
 * refused folder starts nothing. Replaying and closing pick the node from the path's extension.
 * The blocks handed over are locals or the caller's own data, so a receiver must copy what it
 * keeps before the call returns.
 */
#include "console/recorders/RecorderControl.h"

#include "console/ClientApi.h"
#include "console/ConsoleMessages.h"
#include "console/recorders/RecorderMessages.h"

#include "HalvornLogConfig.h"

#include <boost/property_tree/ptree.hpp>

#include <filesystem>
#include <vector>

namespace console::recorders {

using namespace recorder;

namespace {

uint32_t setText(IClient* client, uint16_t node, uint32_t id, const std::string& text)
{
    // The size counts the terminator; the receiving textOf stops there, so it does not become part
    // of the folder.
    return setProperty(client, node, id, static_cast<uint32_t>(text.size() + 1), text.c_str());
}

std::string extensionOf(const std::string& path) { return std::filesystem::path(path).extension().string(); }

uint16_t recorderFor(const std::string& path)
{
    const std::string extension = extensionOf(path);
    // The comparison is case-sensitive: "a.ecd" finds its node, "a.ECD" gives kNoNode.
    if (extension == ".ecd")
        return kEcdRecorderNode;
    if (extension == ".dat" || extension == ".vqf" || extension == ".cfg")
        return kLogSetRecorderNode;
    return kNoNode;
}

} // namespace

uint32_t recordLogSet(IClient* client, const std::string& folder, const boost::property_tree::ptree& settings,
                      uint16_t node, uint32_t maxFileSizeMiB)
{
    if (uint32_t status = setText(client, kLogSetRecorderNode, DataFolder, folder))
        return status;
    // Works on a copy, so the caller's tree stays as it was; put replaces a value already stored
    // under the same key.
    boost::property_tree::ptree tree = settings;
    tree.put("record_node", node);
    tree.put("max_file_size", maxFileSizeMiB);
    return setProperty(client, kLogSetRecorderNode, StartRecording, sizeof tree, &tree);
}

uint32_t stopLogSet(IClient* client)
{
    const uint16_t node = 0;
    return setProperty(client, kLogSetRecorderNode, StopRecording, sizeof node, &node);
}

uint32_t recordEcd(IClient* client, const std::string& folder, uint16_t node, uint32_t maxFileSizeMiB)
{
    // The recorder appends the day's date to its folder text as it is: "folder/" gives
    // the day's folder inside `folder`, "folder" one beside it.
    const std::string inside = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    // An empty folder is passed on empty; adding a slash would have turned it into the root
    // folder.
    if (uint32_t status = setText(client, kEcdRecorderNode, DataFolder, inside))
        return status;
    if (uint32_t status = setProperty(client, kEcdRecorderNode, MaxFileSizeOrApplication, sizeof maxFileSizeMiB,
                                      &maxFileSizeMiB))
        return status;
    return setProperty(client, kEcdRecorderNode, StartRecording, sizeof node, &node);
}

uint32_t stopEcd(IClient* client)
{
    const uint16_t node = 0;
    return setProperty(client, kEcdRecorderNode, StopRecording, sizeof node, &node);
}

uint32_t replayFile(IClient* client, const std::string& path)
{
    const uint16_t node = recorderFor(path);
    if (node == kNoNode)
        return kIndexOutOfRange;
    // For a description the list holds the .cfg path first, then its data files; any other kind is
    // sent alone.
    std::vector<std::string> files { path };
    if (extensionOf(path) == ".cfg") {
        console::HalvornLogConfig description;
        if (!description.load(path))
            return kIndexOutOfRange;
        const auto data = description.dataFilePaths();
        if (data.empty())
            return kIndexOutOfRange;
        files.insert(files.end(), data.begin(), data.end());
    }
    return setProperty(client, node, ReplayFiles, sizeof files, &files);
}

uint32_t closeReplay(IClient* client, const std::string& path)
{
    // Only the extension counts here: the file is not opened or compared with the one being
    // replayed.
    const uint16_t node = recorderFor(path);
    if (node == kNoNode)
        return kIndexOutOfRange;
    const uint8_t none = 0;
    return setProperty(client, node, CloseReplay, sizeof none, &none);
}

} // namespace console::recorders
