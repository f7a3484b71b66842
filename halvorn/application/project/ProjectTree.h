#pragma once
// The project file: an XML property tree whose top element is "project",
// optionally followed by a line holding "[binary]" and the devices' binary data.

#include <boost/property_tree/ptree.hpp>

#include <cstdint>
#include <iosfwd>
#include <string>

namespace app {

using boost::property_tree::ptree;

extern const char* const binaryMarker;   // "[binary]"

struct ProjectFileData {
    ptree tree;
    std::int64_t binaryOffset = 0;   // first byte after the marker's line; 0 without a marker
};

// A tree holding one empty child "project".
ptree newProjectTree();

// The "project" child; throws ptree_bad_path ("No such node") when missing.
ptree& getProjectNode(ptree& tree);
const ptree* findProjectNode(const ptree& tree);

// XML with a utf-8 declaration and four-blank indents. Text that would read as
// the binary marker is written as a character reference, so no value of the
// tree can end the XML part early.
void writeProjectXml(const ptree& tree, std::ostream& out);
std::string projectXmlText(const ptree& tree);
// Replaces the file's content; false when it could not be written.
bool writeProjectFile(const ptree& tree, const std::string& utf8FileName);

// Throws boost::property_tree::xml_parser_error on malformed XML, and on XML
// larger than maxProjectXmlBytes or nested too deep to be parsed safely.
ptree readProjectXml(std::istream& in);
// A file that cannot be opened gives an empty tree and offset 0. An XML part
// larger than maxProjectXmlBytes or nested too deep is rejected as malformed.
ProjectFileData readProjectFile(const std::string& utf8FileName);
// The same of a project's bytes already read (`name` names them in errors).
ProjectFileData readProjectText(std::istream& in, const std::string& name);

constexpr std::size_t maxProjectXmlBytes = 64u * 1024u * 1024u;

} // namespace app
