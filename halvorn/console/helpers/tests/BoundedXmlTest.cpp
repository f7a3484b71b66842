/*
 * Checks how XML is measured against a depth and a size limit before it reaches the property tree
 * parser, and how trees with numeric element names survive a round trip. The first test asks
 * xmlLimitRefusal directly, where an empty answer means accepted. The others go through
 * readBoundedXml, which reports a refusal as the parser's own exception type, so callers need a
 * single catch.
 */
#include "console/helpers/BoundedXml.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <gtest/gtest.h>

#include <QString>
#include <QXmlStreamReader>

#include <sstream>

namespace console {
namespace {

// Wraps inner in depth levels of <e>, so nested(2, "x") gives <e><e>x</e></e> and whatever inner
// nests is added to depth.
std::string nested(int depth, const std::string& inner = "")
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<e>";
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += "</e>";
    return text;
}

TEST(BoundedXml, CountsOnlyTheElementsThatNest)
{
    struct Case {
        const char* what;
        std::string text;
        bool refused;
    };
    // All cases run against a limit of 8. The three siblings each reach 1 + 7 = 8 and their depths
    // are not summed. In the quoted case x is level 8 and the inner element level 9, hence
    // refused; a scan that ended the tag at the quoted "/>" would take x for self-closing and stop
    // at 8.
    const Case cases[] = {
        {"at the limit", nested(8), false},
        {"one deeper", nested(9), true},
        {"siblings do not add up", nested(1, nested(7) + nested(7) + nested(7)), false},
        {"self-closing elements do not nest", nested(8, "<x/><y a='1'/>"), false},
        {"a self-closing element past the limit still nests nothing", nested(8, "<x />"), false},
        {"a quoted '>' or '/>' does not end the tag", nested(7, "<x a=\"/>\" b='>'>" + nested(1) + "</x>"), true},
        {"tags inside a comment do not count", nested(8, "<!-- <a><b><c> -->"), false},
        {"tags inside CDATA do not count", nested(8, "<![CDATA[<a><b>]]>"), false},
        {"declarations and instructions do not count",
         "<?xml version=\"1.0\"?><!DOCTYPE r [<!ELEMENT r ANY>]>" + nested(8), false},
        {"closing tags bring the depth back", nested(8) + nested(8), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!xmlLimitRefusal(c.text, 1 << 20, 8).empty(), c.refused) << c.what;
    EXPECT_EQ(xmlLimitRefusal(nested(9), 1 << 20, 8), "nested deeper than 8 elements");
    // The size limit is inclusive: 101 bytes are refused at a limit of 100, while exactly 100
    // pass, although blanks alone are no XML document.
    EXPECT_EQ(xmlLimitRefusal(std::string(101, ' '), 100), "larger than 100 bytes");
    EXPECT_EQ(xmlLimitRefusal(std::string(100, ' '), 100), "");
}

TEST(BoundedXml, RefusesBeforeParsingAndParsesWhatItAccepts)
{
    boost::property_tree::ptree tree;
    // Far past the default limit of 256 levels, so the refusal has to come from the scan and not
    // from the recursive parser.
    std::istringstream deep(nested(30000));
    try {
        readBoundedXml(deep, tree, 0, 1 << 20, "deep.xml");
        ADD_FAILURE() << "parsed";
    } catch (const boost::property_tree::xml_parser_error& e) {
        EXPECT_EQ(e.filename(), "deep.xml");
        EXPECT_EQ(e.message(), "refused before parsing: nested deeper than 256 elements");
    }
    std::istringstream large("<r>" + std::string(2000, 'x') + "</r>");
    EXPECT_THROW(readBoundedXml(large, tree, 0, 1000, "large.xml"), boost::property_tree::xml_parser_error);

    std::istringstream fine("<r><a k=\"v\">1</a><b/></r>");
    readBoundedXml(fine, tree, 0, 1000, "fine.xml");
    EXPECT_EQ(tree.get<std::string>("r.a"), "1");
    EXPECT_EQ(tree.get<std::string>("r.a.<xmlattr>.k"), "v");
}

TEST(BoundedXml, ListEntriesNamedByTheirIndexAreWrittenAsXmlAndReadBackByTheirIndex)
{
    boost::property_tree::ptree tree;
    // The path segments 0 and 15 become element names, which XML does not allow to begin with a
    // digit; withXmlNames has to change them for writing and readBoundedXml has to change them
    // back.
    tree.put("project.unit_colours.0.red", 255);
    tree.put("project.unit_colours.15.red", 7);
    // Names that already contain an underscore must come back unchanged, not be mistaken for
    // rewritten indexes.
    tree.put("project.name_2", "kept");
    tree.put("project._x", "kept too");
    std::ostringstream text;
    boost::property_tree::write_xml(text, withXmlNames(tree));

    // Another reader than the tree's own takes it whole.
    QXmlStreamReader reader(QString::fromStdString(text.str()));
    // An error also ends this loop, because atEnd() turns true on one; hasError() then tells the
    // two endings apart.
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << text.str();

    std::istringstream in(text.str());
    boost::property_tree::ptree back;
    readBoundedXml(in, back, 0, 1 << 20, "test");
    EXPECT_EQ(back.get<int>("project.unit_colours.0.red"), 255);
    EXPECT_EQ(back.get<int>("project.unit_colours.15.red"), 7);
    EXPECT_EQ(back.get<std::string>("project.name_2"), "kept");
    EXPECT_EQ(back.get<std::string>("project._x"), "kept too");

    // Files whose elements are bare digits, as older ones are, read the same.
    std::istringstream old("<project><unit_colours><0><red>9</red></0></unit_colours></project>");
    boost::property_tree::ptree fromOld;
    readBoundedXml(old, fromOld, 0, 1 << 20, "old");
    EXPECT_EQ(fromOld.get<int>("project.unit_colours.0.red"), 9);
}

} // namespace
} // namespace console
