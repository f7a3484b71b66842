#pragma once
// Reading XML files from outside (log-set descriptions, projects) into a
// property tree. The tree's XML reader, its tree and the tree's destruction
// each recurse once per nesting level, so a file nested some ten thousand
// elements deep would overflow the stack: such files, and files larger than
// the caller allows, are refused with a clear error before they are parsed.

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace console {

// Far deeper than any file this program writes.
constexpr std::size_t MaxXmlDepth = 256;

// Why `text` must not be parsed: nested deeper than `maxDepth` elements or
// larger than `maxBytes`; empty when it may be. Comments, CDATA sections,
// processing instructions, declarations and quoted attribute values do not
// count as elements.
std::string xmlLimitRefusal(std::string_view text, std::size_t maxBytes, std::size_t maxDepth = MaxXmlDepth);

// Reads at most `maxBytes` of `in`, checks them with xmlLimitRefusal and
// parses them with the property tree's XML reader and `flags`. Throws
// boost::property_tree::xml_parser_error naming `sourceName`, for a refused
// text as for one that is not well-formed.
// The names given back as they were written (fromXmlNames).
void readBoundedXml(std::istream& in, boost::property_tree::ptree& tree, int flags, std::size_t maxBytes,
                    const std::string& sourceName, std::size_t maxDepth = MaxXmlDepth);

// The settings name list entries by their index ("0", "1", ...), which is no
// XML element's name. A tree about to be written as XML has each such key
// given a "_" in front ("_0"); one read back has the "_" taken away again.
// Files whose elements are named by bare digits are still read.
boost::property_tree::ptree withXmlNames(const boost::property_tree::ptree& tree);
void fromXmlNames(boost::property_tree::ptree& tree);

} // namespace console
