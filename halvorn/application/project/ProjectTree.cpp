/*
 * Converts a project between its property tree and the XML text of its file. Writing makes sure
 * the binary marker cannot occur inside the XML; adding the marker and the bytes after it is left
 * to the caller. Reading gathers lines up to the marker, parses them and notes the offset where
 * the binary data starts.
 */
#include "application/project/ProjectTree.h"

#include "console/helpers/BoundedXml.h"

#include <boost/property_tree/xml_parser.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace app {

const char* const binaryMarker = "[binary]";

namespace {

// "[" as a character reference: the parser turns it back into "[binary]".
std::string escapeMarker(std::string text)
{
    static const std::string marker(binaryMarker);
    static const std::string escaped = "&#91;" + marker.substr(1);
    // The search resumes behind the inserted text. "x[binary]y" becomes "x&#91;binary]y".
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + escaped.size()))
        text.replace(at, marker.size(), escaped);
    return text;
}

// u8path takes the name as UTF-8 whatever the system's own narrow encoding is.
std::filesystem::path pathOf(const std::string& utf8FileName) { return std::filesystem::u8path(utf8FileName); }

} // namespace

ptree newProjectTree()
{
    ptree tree;
    tree.add_child("project", ptree());
    return tree;
}

// Throws ptree_bad_path when there is no "project" child; findProjectNode returns null instead.
ptree& getProjectNode(ptree& tree) { return tree.get_child("project"); }

const ptree* findProjectNode(const ptree& tree)
{
    const auto node = tree.get_child_optional("project");
    return node ? &*node : nullptr;
}

std::string projectXmlText(const ptree& tree)
{
    std::ostringstream text;
    boost::property_tree::write_xml(text, console::withXmlNames(tree),
                                    boost::property_tree::xml_writer_make_settings<std::string>(' ', 4, "utf-8"));
    // Done on the finished text, because reading searches raw lines for the marker before any XML
    // is parsed.
    return escapeMarker(text.str());
}

void writeProjectXml(const ptree& tree, std::ostream& out) { out << projectXmlText(tree); }

bool writeProjectFile(const ptree& tree, const std::string& utf8FileName)
{
    std::ofstream file(pathOf(utf8FileName), std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    writeProjectXml(tree, file);
    // Flushed before the check, so a write error that shows only when the buffer is emptied is
    // reported too.
    file.flush();
    return static_cast<bool>(file);
}

ptree readProjectXml(std::istream& in)
{
    ptree tree;
    console::readBoundedXml(in, tree, 0, maxProjectXmlBytes, "project");
    return tree;
}

ProjectFileData readProjectText(std::istream& file, const std::string& name)
{
    ProjectFileData data;
    std::string xml;
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t marker = line.find(binaryMarker);
        if (marker != std::string::npos) {
            // What precedes the marker on its line still belongs to the XML.
            xml.append(line, 0, marker);
            const auto position = file.tellg();
            if (position >= 0) {
                data.binaryOffset = static_cast<std::int64_t>(position);
            } else {
                // The marker's line was the last and had no line feed.
                file.clear();
                // seekg fails on a stream in a failed state, which is why the state is cleared
                // first.
                file.seekg(0, std::ios::end);
                data.binaryOffset = static_cast<std::int64_t>(file.tellg());
            }
            break;
        }
        // The 1 counts the line feed that getline removed.
        if (xml.size() + line.size() + 1 > maxProjectXmlBytes)
            throw boost::property_tree::xml_parser_error("project text too large", name, 0);
        xml += line;
        xml += '\n';
    }
    std::istringstream text(xml);
    data.tree = readProjectXml(text);
    return data;
}

ProjectFileData readProjectFile(const std::string& utf8FileName)
{
    std::ifstream file(pathOf(utf8FileName), std::ios::binary);
    // A file that cannot be opened yields default data, not an exception.
    if (!file)
        return {};
    return readProjectText(file, utf8FileName);
}

} // namespace app
