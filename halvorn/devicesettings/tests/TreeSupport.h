#pragma once
// Helpers of the records' tests: entry nodes to and from XML, golden texts.

#include <boost/property_tree/ptree.hpp>

#include <string>
#include <utility>
#include <vector>

namespace devset {
namespace test {

using boost::property_tree::ptree;

// The entry node as a project file would hold it, inside a "device" element.
std::string entryXml(const ptree& entry);
// Parses such XML back into the entry node.
ptree entryFromXml(const std::string& xml);
// An entry holding one record node with the given keys and texts, in order.
ptree entryWith(const char* nodeName, const std::vector<std::pair<std::string, std::string>>& keys);
// The text of golden/<name>.xml.
std::string golden(const std::string& name);
// Keeps an actual text beside the build's test artefacts for comparison.
void keepArtefact(const std::string& name, const std::string& text);

// Whether the run uses the comma locale (set by the test main).
void setCommaLocaleActive(bool active);
bool commaLocaleActive();

} // namespace test
} // namespace devset
