#include "console/helpers/BoundedXml.h"

#include <algorithm>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <istream>
#include <iterator>
#include <sstream>

namespace console {

namespace {

// Position just past the first `end` at or after `from`, or the text's size.
std::size_t after(std::string_view text, std::size_t from, std::string_view end)
{
    const std::size_t at = text.find(end, from);
    return at == std::string_view::npos ? text.size() : at + end.size();
}

// Position just past the '>' that closes a tag opened before `from`, quoted
// attribute values skipped; `selfClosing` tells whether "/>" closed it.
std::size_t afterTag(std::string_view text, std::size_t from, bool& selfClosing)
{
    char quote = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            selfClosing = i > from && text[i - 1] == '/';
            return i + 1;
        }
    }
    selfClosing = false;
    return text.size();
}

// Position just past a declaration such as a document type, whose internal
// subset may hold '>' inside brackets.
std::size_t afterDeclaration(std::string_view text, std::size_t from)
{
    int brackets = 0;
    char quote = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            --brackets;
        } else if (c == '>' && brackets <= 0) {
            return i + 1;
        }
    }
    return text.size();
}

} // namespace

std::string xmlLimitRefusal(std::string_view text, std::size_t maxBytes, std::size_t maxDepth)
{
    if (text.size() > maxBytes)
        return "larger than " + std::to_string(maxBytes) + " bytes";
    std::size_t depth = 0;
    std::size_t i = 0;
    while ((i = text.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = text.substr(i);
        if (rest.compare(0, 4, "<!--") == 0) {
            i = after(text, i + 4, "-->");
        } else if (rest.compare(0, 9, "<![CDATA[") == 0) {
            i = after(text, i + 9, "]]>");
        } else if (rest.compare(0, 2, "<?") == 0) {
            i = after(text, i + 2, "?>");
        } else if (rest.compare(0, 2, "<!") == 0) {
            i = afterDeclaration(text, i + 2);
        } else if (rest.compare(0, 2, "</") == 0) {
            if (depth > 0)
                --depth;
            bool ignored = false;
            i = afterTag(text, i + 2, ignored);
        } else {
            bool selfClosing = false;
            i = afterTag(text, i + 1, selfClosing);
            if (!selfClosing && ++depth > maxDepth)
                return "nested deeper than " + std::to_string(maxDepth) + " elements";
        }
    }
    return {};
}

void readBoundedXml(std::istream& in, boost::property_tree::ptree& tree, int flags, std::size_t maxBytes,
                    const std::string& sourceName, std::size_t maxDepth)
{
    std::string text;
    char block[65536];
    while (in && text.size() <= maxBytes) {
        in.read(block, sizeof block);
        text.append(block, static_cast<std::size_t>(in.gcount()));
    }
    const std::string refusal = xmlLimitRefusal(text, maxBytes, maxDepth);
    if (!refusal.empty())
        throw boost::property_tree::xml_parser_error("refused before parsing: " + refusal, sourceName, 0);
    std::istringstream parsed(std::move(text));
    boost::property_tree::read_xml(parsed, tree, flags);
    fromXmlNames(tree);
}

namespace {

bool allDigits(const std::string& key, std::size_t from)
{
    return key.size() > from &&
           std::all_of(key.begin() + static_cast<std::ptrdiff_t>(from), key.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

boost::property_tree::ptree withXmlNames(const boost::property_tree::ptree& tree)
{
    boost::property_tree::ptree named(tree.data());
    for (const auto& [key, child] : tree)
        named.push_back({allDigits(key, 0) ? "_" + key : key, withXmlNames(child)});
    return named;
}

void fromXmlNames(boost::property_tree::ptree& tree)
{
    // Rebuilt, not renamed in place: the tree keeps an index of its keys.
    boost::property_tree::ptree restored(tree.data());
    for (auto& [key, child] : tree) {
        fromXmlNames(child);
        const bool named = !key.empty() && key.front() == '_' && allDigits(key, 1);
        restored.push_back({named ? key.substr(1) : key, std::move(child)});
    }
    tree.swap(restored);
}

} // namespace console
