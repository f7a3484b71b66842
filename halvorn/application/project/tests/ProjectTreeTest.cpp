#include "application/project/ProjectTree.h"

#include <QTemporaryDir>

#include <boost/property_tree/xml_parser.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace app;

std::string writeFile(const QTemporaryDir& dir, const std::string& name, const std::string& content)
{
    const std::string path = dir.path().toStdString() + "/" + name;
    std::ofstream(std::filesystem::u8path(path), std::ios::binary) << content;
    return path;
}

TEST(ProjectTree, NewTreeWritesDeclarationAndOneEmptyProject)
{
    std::ostringstream out;
    writeProjectXml(newProjectTree(), out);
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << text;
    EXPECT_NE(text.find("<project/>"), std::string::npos) << text;
    const ptree tree = newProjectTree();
    EXPECT_EQ(tree.size(), 1u);
    EXPECT_TRUE(tree.get_child("project").empty());
}

TEST(ProjectTree, ProjectNodeLookUps)
{
    ptree empty;
    EXPECT_THROW(getProjectNode(empty), boost::property_tree::ptree_bad_path);
    EXPECT_EQ(findProjectNode(empty), nullptr);
    ptree tree = newProjectTree();
    EXPECT_EQ(findProjectNode(tree), &getProjectNode(tree));
}

struct TailCase {
    const char* name;
    std::string content;
    std::int64_t offset;   // -1: the offset of "TAIL"
    const char* valueKey;
};

TEST(ProjectTree, FindsTheBinaryTailInEachLayout)
{
    const std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<project>\n    <a>1</a>\n";
    std::string twelve = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<project>\n";
    for (int i = 0; i < 7; ++i)
        twelve += "    <k" + std::to_string(i) + ">" + std::to_string(i) + "</k" + std::to_string(i) + ">\n";
    twelve += "    <a>1</a>\n</project>\n";   // eleven lines
    const std::vector<TailCase> cases{
        {"marker on line 12", twelve + "[binary]\r\nTAIL\n\x01\x02", -1, "project.a"},
        {"closing tag before marker", xml + "</project>[binary]\r\nTAIL", -1, "project.a"},
        {"marker on the last line", xml + "</project>\n[binary]", 0, "project.a"},
        {"no marker", xml + "</project>\n", 0, "project.a"},
        {"carriage returns", "<project>\r\n<a>1</a>\r\n</project>\r\n[binary]\r\nTAIL", -1, "project.a"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const std::string path = writeFile(dir, "t.nrp", c.content);
        const ProjectFileData data = readProjectFile(path);
        std::int64_t expected = c.offset;
        if (expected < 0)
            expected = static_cast<std::int64_t>(c.content.find("TAIL"));
        else if (std::string(c.name) == "marker on the last line")
            expected = static_cast<std::int64_t>(c.content.size());
        EXPECT_EQ(data.binaryOffset, expected) << c.name;
        EXPECT_EQ(data.tree.get<int>(c.valueKey), 1) << c.name;
    }
}

TEST(ProjectTree, MalformedXmlRaisesAndMissingFileGivesEmptyTree)
{
    QTemporaryDir dir;
    EXPECT_THROW(readProjectFile(writeFile(dir, "bad.nrp", "<project><a>1</project>")),
                 boost::property_tree::xml_parser_error);
    const ProjectFileData none = readProjectFile(dir.path().toStdString() + "/missing.nrp");
    EXPECT_TRUE(none.tree.empty());
    EXPECT_EQ(none.binaryOffset, 0);
}

TEST(ProjectTree, ProjectsNestedTooDeepAreRefusedBeforeParsing)
{
    QTemporaryDir dir;
    const auto nested = [](int depth) {
        std::string text = "<project>";
        for (int i = 0; i < depth; ++i)
            text += "<n>";
        for (int i = 0; i < depth; ++i)
            text += "</n>";
        return text + "</project>\n";
    };
    try {
        readProjectFile(writeFile(dir, "deep.nrp", nested(30000)));
        ADD_FAILURE() << "a project nested 30000 deep was read";
    } catch (const boost::property_tree::xml_parser_error& e) {
        EXPECT_NE(std::string(e.what()).find("nested deeper than"), std::string::npos) << e.what();
    }
    // A deep but sane project still reads.
    const ProjectFileData data = readProjectFile(writeFile(dir, "fine.nrp", nested(200)));
    EXPECT_EQ(data.tree.get_child("project").size(), 1u);
}

TEST(ProjectTree, ValuesHoldingTheMarkerTextSurviveAFileRoundTrip)
{
    QTemporaryDir dir;
    ptree tree = newProjectTree();
    tree.put("project.devices.device.<xmlattr>.name", "[binary]");
    tree.put("project.devices.device.label", "sonar [binary] front");
    tree.put("project.devices.note", "line one\n[binary]\nline three");
    const std::string path = dir.path().toStdString() + "/M\u00F8rkv\u00E5nn \u6D4B\u8BD5.nrp";
    ASSERT_TRUE(writeProjectFile(tree, path));
    std::ofstream(std::filesystem::u8path(path), std::ios::binary | std::ios::app) << "[binary]\r\nDATA";
    const ProjectFileData data = readProjectFile(path);
    EXPECT_EQ(data.tree.get<std::string>("project.devices.device.label"), "sonar [binary] front");
    EXPECT_EQ(data.tree.get<std::string>("project.devices.device.<xmlattr>.name"), "[binary]");
    EXPECT_EQ(data.tree.get<std::string>("project.devices.note"), "line one\n[binary]\nline three");
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    in.seekg(data.binaryOffset);
    std::string rest;
    in >> rest;
    EXPECT_EQ(rest, "DATA");
}

TEST(ProjectTree, UnwritableFileIsReported)
{
    QTemporaryDir dir;
    EXPECT_FALSE(writeProjectFile(newProjectTree(), dir.path().toStdString() + "/no/such/folder/x.nrp"));
}

} // namespace
