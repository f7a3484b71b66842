// The log-set description file: element order, indentation, loading rules.
#include "HalvornLogConfig.h"

#include <boost/filesystem.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using console::HalvornLogConfig;
namespace fs = boost::filesystem;

namespace {

class ScratchFile {
public:
    explicit ScratchFile(const char* name)
        : m_folder(fs::temp_directory_path() / fs::unique_path("vqf-cfg-%%%%-%%%%"))
    {
        fs::create_directories(m_folder);
        m_path = (m_folder / name).string();
    }
    ~ScratchFile()
    {
        boost::system::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    const std::string& path() const { return m_path; }

private:
    fs::path m_folder;
    std::string m_path;
};

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::vector<std::string> rootChildren(const std::string& path)
{
    VFQ::Tree doc;
    boost::property_tree::read_xml(path, doc);
    std::vector<std::string> names;
    for (const auto& c : doc.get_child("halvornLog"))
        names.push_back(c.first);
    return names;
}

VFQ::Tree sampleSettings()
{
    VFQ::Tree t;
    t.put("display.palette", "amber");
    t.put("display.range", 40);
    return t;
}

} // namespace

TEST(HalvornLogConfig, ARecordingDescriptionWritesItsElementsInOrder)
{
    struct Case { bool withData; std::vector<std::string> elements; };
    const Case cases[] = {
        {false, {"logHeader", "GuiCurrentSettings", "deviceConfigs", "logTerminator"}},
        {true, {"logHeader", "GuiCurrentSettings", "deviceConfigs", "lumoraDataRecord", "logTerminator"}},
    };
    for (const auto& c : cases) {
        ScratchFile file("set.cfg");
        {
            HalvornLogConfig config(file.path(), sampleSettings(), "Halvorn 1.10");
            if (c.withData) {
                config.addDeviceDataRecord(242, "data_2026-03-17-120000.dat");
                config.addDeviceDataRecord(7, "other.dat");   // one data record per description
            }
        }
        EXPECT_EQ(rootChildren(file.path()), c.elements);
        std::string text = readText(file.path());
        EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << text;
        EXPECT_NE(text.find("\n<halvornLog>\n    <logHeader>\n        <application>Halvorn 1.10</application>"),
                  std::string::npos)
            << text;
        if (c.withData) {
            EXPECT_NE(text.find("<node>242</node>"), std::string::npos);
            EXPECT_EQ(text.find("other.dat"), std::string::npos);
        }
    }
}

TEST(HalvornLogConfig, LoadingGivesBackSettingsAndDataFileNames)
{
    ScratchFile file("set.cfg");
    {
        HalvornLogConfig config(file.path(), sampleSettings(), "Halvorn");
        config.addDeviceDataRecord(242, "data_1.dat");
        std::vector<std::string> names;
        EXPECT_TRUE(config.getDataFileNames(names, false));
        EXPECT_EQ(names, std::vector<std::string>{"data_1.dat"});
    }
    HalvornLogConfig replay;
    std::vector<std::string> names{"stale"};
    EXPECT_TRUE(replay.getDataFileNames(names, true));   // never loaded: nothing, but true
    EXPECT_TRUE(names.empty());
    VFQ::Tree settings;
    EXPECT_FALSE(replay.getSettings(settings));

    ASSERT_TRUE(replay.load(file.path()));
    ASSERT_TRUE(replay.getSettings(settings));
    EXPECT_EQ(settings.get<std::string>("display.palette"), "amber");
    EXPECT_EQ(settings.get<int>("display.range"), 40);
    EXPECT_TRUE(replay.getDataFileNames(names, true));   // no asynchronous data in this set
    EXPECT_TRUE(names.empty());
}

TEST(HalvornLogConfig, TheFirstOfTwoHeadersIsLoadedAndUnknownElementsAreSkipped)
{
    ScratchFile file("two.cfg");
    writeText(file.path(), "<halvornLog><logHeader><application>first</application></logHeader>"
                           "<mystery/><logHeader><application>second</application></logHeader>"
                           "<lumoraDataRecord><logFileName>x.dat</logFileName><asynchronousData>"
                           "<file><name>a.dat</name></file><file><name>b.dat</name></file>"
                           "</asynchronousData></lumoraDataRecord></halvornLog>");
    HalvornLogConfig config;
    ASSERT_TRUE(config.load(file.path()));
    std::vector<std::string> names;
    EXPECT_TRUE(config.getDataFileNames(names, true));
    EXPECT_EQ(names, (std::vector<std::string>{"a.dat", "b.dat"}));
    VFQ::Tree settings;
    EXPECT_FALSE(config.getSettings(settings));
}

TEST(HalvornLogConfig, FilesThatCannotBeUsedAreRefused)
{
    ScratchFile file("bad.cfg");
    struct Case { const char* what; const char* text; };
    const Case cases[] = {{"not XML", "<halvornLog><logHeader></halvornLog>"},
                          {"another root", "<somethingElse/>"}};
    for (const auto& c : cases) {
        writeText(file.path(), c.text);
        HalvornLogConfig config;
        EXPECT_FALSE(config.load(file.path())) << c.what;
    }
    HalvornLogConfig config;
    EXPECT_FALSE(config.load(file.path() + ".missing"));
}

TEST(HalvornLogConfig, AFileThatCannotBeWrittenIsReported)
{
    ScratchFile file("x.cfg");
    HalvornLogConfig config(file.path() + "/no/such/folder/set.cfg", sampleSettings(), "Halvorn");
    EXPECT_FALSE(config.save());
}
