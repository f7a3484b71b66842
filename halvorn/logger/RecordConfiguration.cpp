/*
 * Carries the list of auxiliary files through a recording's configuration. One function writes the
 * list into a property tree, one reads it back from the configuration file and copies the files,
 * and one turns a tree's settings to the copies. They share no state, only the layout of the list:
 * putAuxFiles writes it and entriesOf reads it, so the two must change together. A copy is tied to
 * its source by the bare file name, since the folders differ.
 */
#include "logger/RecordConfiguration.h"

#include <logger/Log.h>

#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace gui::recordconfig {

namespace fs = std::filesystem;

namespace {

const char kAuxFiles[] = "aux_files";
const char kLegacyRaster[] = "devices.device.chart_settings.raster";

std::string fileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

// Looks at the entry itself, not at what a link points to, so a link whose target is gone still
// counts as present. A path that cannot be queried counts as absent.
bool entryExists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error)) && !error;
}

// One body for both overloads: TreeT becomes const Tree or Tree. The result points into the
// caller's tree and lasts only as long as that node does.
template <typename TreeT>
TreeT* findIn(const std::string& key, TreeT& tree)
{
    if (auto found = tree.get_child_optional(Tree::path_type(key, '.')))
        return &*found;
    for (auto& child : tree)
        if (TreeT* found = findIn(key, child.second))
            return found;
    return nullptr;
}

// The entries of a list: (tree path, file path) for each numbered child present.
std::vector<std::pair<std::string, std::string>> entriesOf(const Tree& list)
{
    std::vector<std::pair<std::string, std::string>> entries;
    unsigned count = 0;
    try {
        count = list.get<unsigned>("count", 0);
    } catch (const boost::property_tree::ptree_error&) {
        SYS_LOG(warning) << "The record configuration's auxiliary file count is not a number";
        return entries;
    }
    for (unsigned i = 0; i < count; ++i) {
        // A missing index is skipped, not taken as the end: with count 3 and children 0 and 2,
        // both are returned.
        const auto entry = list.get_child_optional(Tree::path_type(std::to_string(i), '.'));
        if (!entry)
            continue;
        // A missing field becomes an empty string, which the callers and pointAt skip.
        entries.emplace_back(entry->get<std::string>("tree_path", ""), entry->get<std::string>("file_path", ""));
    }
    return entries;
}

// Writes the copy's path at treePath when that setting names a file of the copy's name.
void pointAt(Tree& tree, const std::string& treePath, const fs::path& copy)
{
    if (treePath.empty())
        return;
    const Tree::path_type path(treePath, '.');
    const auto current = tree.get_optional<std::string>(path);
    // Only file names are compared: "/charts/bay.tif" accepts the copy "/sets/7/bay.tif", while
    // "/charts/bay2.tif" does not.
    if (!current || current->empty() || fileNameOf(*current) != copy.filename().string()) {
        SYS_LOG(warning) << "Replayed setting '" << treePath << "' does not name " << copy.filename().string()
                         << "; it is left as recorded";
        return;
    }
    tree.put(path, copy.string());
}

} // namespace

void putAuxFiles(Tree& project, const AuxFileMap& files)
{
    Tree list;
    list.put("count", files.size());
    std::size_t i = 0;
    for (const auto& [treePath, filePath] : files) {
        Tree entry;
        entry.put("tree_path", treePath);
        entry.put("file_path", filePath);
        list.put_child(Tree::path_type(std::to_string(i++), '.'), entry);
    }
    // Replaces a list already there. An empty map still leaves a list with count 0, and
    // relocateAuxFiles then does not turn to the raster setting.
    project.put_child(kAuxFiles, list);
}

const Tree* findChildRecursive(const std::string& key, const Tree& tree) { return findIn(key, tree); }
Tree* findChildRecursive(const std::string& key, Tree& tree) { return findIn(key, tree); }

void copyAuxFiles(const std::string& configurationPath, std::vector<std::string>& recorded)
{
    if (configurationPath.empty() || !entryExists(configurationPath))
        return;
    Tree configuration;
    try {
        // A file that cannot be opened leaves the stream failed; read_xml throws on that, so it
        // ends in the same branch as malformed XML.
        std::ifstream in(configurationPath);
        boost::property_tree::read_xml(in, configuration);
    } catch (const boost::property_tree::ptree_error& e) {
        SYS_LOG(warning) << "Record configuration " << configurationPath << " not read: " << e.what();
        return;
    }
    const Tree* list = findChildRecursive(kAuxFiles, configuration);
    if (!list)
        return;
    const fs::path folder = fs::path(configurationPath).parent_path();
    for (const auto& [treePath, file] : entriesOf(*list)) {
        // The error code keeps the file system calls from throwing, so one bad entry does not end
        // the loop for the others.
        std::error_code error;
        if (file.empty() || !fs::is_regular_file(fs::path(file), error))
            continue;
        const fs::path copy = folder / fs::path(file).filename();
        if (entryExists(copy) && fs::equivalent(copy, fs::path(file), error))
            continue;   // the user's own file, beside the set: never archived away
        // A copy left from an earlier run under the same name is replaced.
        if (!fs::copy_file(file, copy, fs::copy_options::overwrite_existing, error)) {
            SYS_LOG(warning) << "Auxiliary file " << file << " not copied beside the log set: " << error.message();
            continue;
        }
        if (std::find(recorded.begin(), recorded.end(), copy.string()) == recorded.end())
            recorded.push_back(copy.string());
    }
}

void relocateAuxFiles(Tree& tree, const std::string& configurationPath)
{
    const fs::path folder = fs::path(configurationPath).parent_path();
    if (const Tree* list = findChildRecursive(kAuxFiles, tree)) {
        // The entries are read first: the list lies inside the tree that changes.
        for (const auto& [treePath, file] : entriesOf(*list)) {
            if (file.empty())
                continue;
            const fs::path copy = folder / fs::path(file).filename();
            if (entryExists(copy))
                pointAt(tree, treePath, copy);
        }
        return;
    }
    // Reached only without a list. The raster path is both the source of the name and the setting
    // to change, so no name check is needed; without a copy it stays as recorded.
    const std::string raster = tree.get<std::string>(Tree::path_type(kLegacyRaster, '.'), "");
    if (raster.empty())
        return;
    const fs::path copy = folder / fs::path(raster).filename();
    if (entryExists(copy))
        tree.put(Tree::path_type(kLegacyRaster, '.'), copy.string());
}

} // namespace gui::recordconfig
