/*
 * Builds entries for the record tests, turns them into project XML and back, and compares two
 * trees leaf by leaf. The two XML functions belong together: one wraps the entry in a "device"
 * element and the other takes it out again. Golden texts are read from one folder and differing
 * results are written to another. The comma flag is the only state kept between calls.
 */
#include "TreeSupport.h"

#include "application/project/ProjectTree.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace devset {
namespace test {
namespace {

bool commaLocale = false;

} // namespace

std::string entryXml(const ptree& entry)
{
    ptree document;
    document.add_child(ptree::path_type("device", '\0'), entry);
    return app::projectXmlText(document);
}

ptree entryFromXml(const std::string& xml)
{
    std::istringstream in(xml);
    // The parsed document is a temporary, so the entry is returned as a copy. Text without a
    // "device" element makes get_child throw.
    return app::readProjectXml(in).get_child(ptree::path_type("device", '\0'));
}

ptree entryWith(const char* nodeName, const std::vector<std::pair<std::string, std::string>>& keys)
{
    ptree entry;
    // Appending takes the name literally, dots included, and allows repeated keys, which a put by
    // path would not.
    ptree& node = entry.push_back(ptree::value_type(nodeName, ptree()))->second;
    for (const auto& key : keys)
        node.push_back(ptree::value_type(key.first, ptree(key.second)));
    return entry;
}

std::string golden(const std::string& name)
{
    // Binary mode keeps line ends as they are. A file that cannot be opened gives an empty text,
    // which expectRoundTrip reports.
    std::ifstream in(std::string(DEVSET_GOLDEN_DIR) + "/" + name + ".xml", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void keepArtefact(const std::string& name, const std::string& text)
{
    // With an error code the call does not throw, so a folder that cannot be made costs only the
    // artefact.
    std::error_code error;
    std::filesystem::create_directories(DEVSET_ARTEFACT_DIR, error);
    std::ofstream(std::string(DEVSET_ARTEFACT_DIR) + "/" + name + ".xml", std::ios::binary) << text;
}

void setCommaLocaleActive(bool active)
{
    commaLocale = active;
}

bool commaLocaleActive()
{
    return commaLocale;
}

} // namespace test
} // namespace devset

#include "RoundTrip.h"

namespace devset {
namespace test {

std::set<std::string> equalLeaves(const ptree& first, const ptree& second, const std::string& path)
{
    std::set<std::string> same;
    auto a = first.begin();
    auto b = second.begin();
    for (; a != first.end() && b != second.end(); ++a, ++b) {
        const std::string childPath = path.empty() ? a->first : path + "/" + a->first;
        // After the first differing name the pairs no longer match, so this level stops. A leaf
        // facing a node with children takes the recursive branch and is reported as a difference
        // below its path.
        if (a->first != b->first) {
            same.insert("structure differs at " + childPath);
            return same;
        }
        if (a->second.empty() && b->second.empty()) {
            if (a->second.data() == b->second.data())
                same.insert(childPath);
        }
        else {
            const auto below = equalLeaves(a->second, b->second, childPath);
            same.insert(below.begin(), below.end());
        }
    }
    if (a != first.end() || b != second.end())
        same.insert("structure differs below " + path);
    return same;
}

} // namespace test
} // namespace devset
