// The log-set description file: its exact text, the loading rules and the
// names it may lead a reader to.
#include "HalvornLogConfig.h"
#include "PathInFolder.h"

#include <boost/property_tree/xml_parser.hpp>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

using console::HalvornLogConfig;
namespace fs = std::filesystem;

namespace {

// A folder of its own for each test, removed with its content at the end of the scope. Tests
// declare it before any HalvornLogConfig, so that a description written when its config is
// destroyed still finds the folder there.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "logset-XXXXXX").string();
        // mkdtemp replaces the six X in place and creates the folder, so the pattern has to be a
        // writable string.
        m_folder = mkdtemp(pattern.data());
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        // The overload with an error code is used because a destructor must not throw; a folder
        // that cannot be removed is left behind.
        fs::remove_all(m_folder, ec);
    }
    std::string path(const std::string& name) const { return (fs::path(m_folder) / name).string(); }
    const std::string& folder() const { return m_folder; }

private:
    std::string m_folder;
};

std::string readText(const std::string& path)
{
    // A file that cannot be opened reads as an empty text, so the comparison in the test fails and
    // not this helper.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, closed at the end of the statement, so the text is in the file before
// the next line loads it. An earlier file of that name is replaced.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// The order of the two puts matters: the exact texts below expect record_node ahead of
// max_file_size.
VFQ::Tree recordingSettings()
{
    VFQ::Tree t;
    t.put("record_node", "0");
    t.put("max_file_size", "300");
    return t;
}

// A clock that gives the creation time first, then the close time.
HalvornLogConfig::Clock twoTimes(double first, double second)
{
    // The count is shared so that copies of the clock go on from one another. Calls after the
    // second give the second time again, which lets a close be tried twice with the same result.
    auto calls = std::make_shared<int>(0);
    return [=] { return (*calls)++ == 0 ? first : second; };
}

} // namespace

// Compares the whole file, so element order, the indent of four spaces and the number format are
// all fixed by this test. A change to any record's tree method shows up here.
TEST(HalvornLogConfig, ARecordingDescriptionIsWrittenExactly)
{
    ScratchFolder scratch;
    const std::string path = scratch.path("2024-05-01-101500.cfg");
    {
        // Nothing calls save: the file is written as config leaves this block. Both times have
        // fractions that a double holds exactly, so their decimal text is short.
        HalvornLogConfig config(path, recordingSettings(), "1.10.4.4", twoTimes(1714558500.25, 1714558800.5));
        config.addDeviceDataRecord(0, "data_2024-05-01-101500.dat");
        // The expected text has a single node, with id 0 and the first file name, so this second
        // record must leave no trace.
        config.addDeviceDataRecord(7, "data_other.dat");   // one data record per description
    }
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<halvornLog>\n"
        "    <logHeader>\n"
        "        <logStart>4261347071</logStart>\n"
        "        <fileVersion>1</fileVersion>\n"
        "        <appName>Halvorn v1.10.4.4</appName>\n"
        "        <creationTime>1714558500.25</creationTime>\n"
        "        <loadCode>0</loadCode>\n"
        "        <deviceInfo>No-devices</deviceInfo>\n"
        "        <userInformation>Halvorn_log</userInformation>\n"
        "    </logHeader>\n"
        "    <GuiCurrentSettings>\n"
        "        <record_node>0</record_node>\n"
        "        <max_file_size>300</max_file_size>\n"
        "    </GuiCurrentSettings>\n"
        "    <deviceConfigs>\n"
        "        <node>100</node>\n"
        "    </deviceConfigs>\n"
        "    <lumoraDataRecord>\n"
        "        <node id=\"0\">\n"
        "            <logFileName>data_2024-05-01-101500.dat</logFileName>\n"
        "            <asynchronousData/>\n"
        "        </node>\n"
        "    </lumoraDataRecord>\n"
        "    <logTerminator>\n"
        "        <logEnd>4261347071</logEnd>\n"
        "        <closeTime>1714558800.5</closeTime>\n"
        "    </logTerminator>\n"
        "</halvornLog>\n";
    EXPECT_EQ(readText(path), expected);
}

// Files may not grow past a size for the test's length: a write beyond it
// fails as on a full disk (EFBIG, the signal ignored).
class FileSizeLimit {
public:
    // Limits apply to the whole process, so every file written while this object lives is
    // affected; tests keep its scope to the one call that should fail.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // The signal is ignored before the limit goes down, because its default action would end
        // the test program instead of letting the write fail.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Starting from the old limits keeps the hard limit as it is. Only the soft one is
        // lowered, and an ordinary user may raise that again.
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The reverse order of the constructor: the limit is lifted first, so the signal is never
        // back to its old handling while writes can still exceed the limit.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
};

// Written as the data file starts: all but the terminator, which only the
// close can give; the close then replaces it whole. A write that cannot be
// made whole leaves the file as the last whole write left it, and no
// temporary file beside it.
TEST(HalvornLogConfig, ItIsWrittenWithoutItsTerminatorAtTheStartAndWholeOrNotAtAllAfter)
{
    ScratchFolder scratch;
    const std::string path = scratch.path("2024-05-01-101500.cfg");
    const std::string expectedOpen =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<halvornLog>\n"
        "    <logHeader>\n"
        "        <logStart>4261347071</logStart>\n"
        "        <fileVersion>1</fileVersion>\n"
        "        <appName>Halvorn v1.10.4.4</appName>\n"
        "        <creationTime>1714558500.25</creationTime>\n"
        "        <loadCode>0</loadCode>\n"
        "        <deviceInfo>No-devices</deviceInfo>\n"
        "        <userInformation>Halvorn_log</userInformation>\n"
        "    </logHeader>\n"
        "    <GuiCurrentSettings>\n"
        "        <record_node>0</record_node>\n"
        "        <max_file_size>300</max_file_size>\n"
        "    </GuiCurrentSettings>\n"
        "    <deviceConfigs>\n"
        "        <node>100</node>\n"
        "    </deviceConfigs>\n"
        "    <lumoraDataRecord>\n"
        "        <node id=\"0\">\n"
        "            <logFileName>data_2024-05-01-101500.dat</logFileName>\n"
        "            <asynchronousData/>\n"
        "        </node>\n"
        "    </lumoraDataRecord>\n"
        "</halvornLog>\n";
    {
        HalvornLogConfig config(path, recordingSettings(), "1.10.4.4", twoTimes(1714558500.25, 1714558800.5));
        config.addDeviceDataRecord(0, "data_2024-05-01-101500.dat");
        ASSERT_TRUE(config.saveOpen());
        EXPECT_EQ(readText(path), expectedOpen);
        // A description without terminator, as it stands during a recording or after one that
        // broke off, must load and give its data file.
        HalvornLogConfig replay;
        ASSERT_TRUE(replay.load(path));
        // addDeviceDataRecord was given a bare name; the loaded description answers with the full
        // path in its own folder.
        EXPECT_EQ(replay.dataFilePaths(), std::vector<std::string>{scratch.path("data_2024-05-01-101500.dat")});
        {
            // Less room than the file needs: the close fails and the start's file stays whole.
            FileSizeLimit limit(200);
            // The open description alone is longer than 200 bytes, so the closed one cannot fit
            // either.
            EXPECT_FALSE(config.save());
        }
        EXPECT_EQ(readText(path), expectedOpen);
        // The description is the one entry in the folder, so the failed write has left no
        // temporary file.
        EXPECT_EQ(std::distance(fs::directory_iterator(scratch.folder()), fs::directory_iterator()), 1);
        // With room again it closes whole; the start's write, asked again, changes nothing after the close.
        ASSERT_TRUE(config.save());
        // It answers true although it writes nothing: the terminator is still expected in the text
        // read below.
        EXPECT_TRUE(config.saveOpen());
    }
    const std::string closed = readText(path);
    const std::string terminator = "    <logTerminator>\n"
                                   "        <logEnd>4261347071</logEnd>\n"
                                   "        <closeTime>1714558800.5</closeTime>\n"
                                   "    </logTerminator>\n"
                                   "</halvornLog>\n";
    // The closed file has to be the open one with the terminator put in ahead of the root's end
    // tag. The root's end tag is cut off the open text and comes back as the last line of
    // terminator.
    EXPECT_EQ(closed, expectedOpen.substr(0, expectedOpen.size() - std::string("</halvornLog>\n").size()) + terminator);
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.folder()), fs::directory_iterator()), 1);
}

// Leaves out addDeviceDataRecord, so the lumoraDataRecord element must be absent altogether and
// not written empty.
TEST(HalvornLogConfig, WithoutDataRecordTheFourOtherElementsAreWrittenAndTimesKeepTheirDigits)
{
    ScratchFolder scratch;
    const std::string path = scratch.path("set.cfg");
    // Needs all its digits: with 15 significant ones it would be written as 1714558500.12346 and
    // read back as another double.
    const double created = 1714558500.1234567;
    { HalvornLogConfig config(path, recordingSettings(), "0.0.0.0", twoTimes(created, created + 1)); }
    VFQ::Tree doc;
    // Without trimming, the white space between elements joins the text of their parent and adds
    // no children, so the names collected below are the elements alone.
    boost::property_tree::read_xml(path, doc);
    std::vector<std::string> names;
    for (const auto& c : doc.get_child("halvornLog"))
        names.push_back(c.first);
    EXPECT_EQ(names, (std::vector<std::string>{"logHeader", "GuiCurrentSettings", "deviceConfigs", "logTerminator"}));
    // Read back through the records: 17 significant digits give the same double.
    HalvornLogConfig loaded;
    ASSERT_TRUE(loaded.load(path));
    VFQ::HalvornLogFileHeader header;
    ASSERT_TRUE(header.read(doc.get_child("halvornLog")));
    // Exact equality is meant here; a tolerance would hide lost digits.
    EXPECT_EQ(header.creationTime, created);
    EXPECT_EQ(header.appName, "Halvorn v0.0.0.0");
}

// The text holds one trap for each rule: an element no record knows, a second logHeader, a
// negative version, a load code above 255, and neither settings nor terminator.
TEST(HalvornLogConfig, LoadingTakesTheFirstOfEachElementAndKeepsDefaultsForWhatIsMissing)
{
    ScratchFolder scratch;
    const std::string path = scratch.path("two.cfg");
    writeText(path, "<halvornLog><mystery/>"
                    "<logHeader><appName>first</appName><fileVersion>-3</fileVersion><loadCode>300</loadCode></logHeader>"
                    "<logHeader><appName>second</appName></logHeader>"
                    "<lumoraDataRecord><node id=\"5\"><logFileName>data_x.dat</logFileName>"
                    "<asynchronousData><a>one.bin</a><b>two.bin</b></asynchronousData></node></lumoraDataRecord>"
                    "</halvornLog>");
    VFQ::Tree root;
    boost::property_tree::read_xml(path, root, boost::property_tree::xml_parser::trim_whitespace);
    // The records look for their tag among the direct children of what they are given, so the root
    // element itself has to be stepped over first.
    root = root.get_child("halvornLog");

    VFQ::HalvornLogFileHeader header;
    ASSERT_TRUE(header.read(root));
    EXPECT_EQ(header.appName, "first");
    EXPECT_EQ(header.fileVersion, 1);   // not a 16-bit unsigned number: kept
    EXPECT_EQ(header.loadCode, 0);      // above 8 bits: kept
    EXPECT_EQ(header.logStart, VFQ::kLogMarker);

    VFQ::LumoraDeviceDataRecord data;
    ASSERT_TRUE(data.read(root));
    EXPECT_EQ(data.node, 5);
    EXPECT_EQ(data.logFileName, "data_x.dat");
    // The texts are filed under the log file name and come in document order; the element names a
    // and b do not matter.
    EXPECT_EQ(data.asynchronousData.at("data_x.dat"), (std::vector<std::string>{"one.bin", "two.bin"}));

    VFQ::HalvornLogFileTerminator terminator(12.5);
    // With no logTerminator present the read reports false and the time given to the constructor
    // stays.
    EXPECT_FALSE(terminator.read(root));
    EXPECT_EQ(terminator.closeTime, 12.5);

    HalvornLogConfig config;
    // The same file as a whole still loads: unknown, repeated and missing elements are no reason
    // to refuse it.
    ASSERT_TRUE(config.load(path));
    VFQ::Tree settings;
    EXPECT_FALSE(config.getSettings(settings));   // no GuiCurrentSettings in the file
    std::vector<std::string> names;
    EXPECT_TRUE(config.getDataFileNames(names, true));
    EXPECT_EQ(names, std::vector<std::string>{"data_x.dat"});
}

// createLogRecord and the constructors must agree on the tags, so each record made is asked for
// its own tag again.
TEST(HalvornLogConfig, RecordsForTagsAndTheirDefaults)
{
    for (const char* tag : {"logHeader", "logTerminator", "GuiCurrentSettings", "deviceConfigs", "lumoraDataRecord"}) {
        auto record = VFQ::createLogRecord(tag);
        ASSERT_TRUE(record) << tag;
        EXPECT_EQ(record->tag(), tag);
    }
    // Another case, a trailing blank, nothing at all and the name of the root element: none of
    // them is one of the five tags.
    for (const char* tag : {"LogHeader", "logHeader ", "", "halvornLog"})
        EXPECT_FALSE(VFQ::createLogRecord(tag)) << tag;

    VFQ::HalvornSettings settings;
    EXPECT_EQ(settings.settings().get<std::string>("application.version"), "1");
    EXPECT_EQ(settings.settings().get<std::string>("devices.device.id"), "100");
    EXPECT_EQ(settings.settings().get<std::string>("devices.device.draw_invert_x"), "false");
    VFQ::LumoraDeviceDataRecord data;
    EXPECT_EQ(data.node, 100);
    EXPECT_TRUE(data.logFileName.empty());
    EXPECT_TRUE(VFQ::HalvornLogFileHeader().appName.empty());
}

// Covers the three stages a config can be in: recording, never loaded and loaded.
TEST(HalvornLogConfig, GivesBackTheSettingsAndTheNamesOfWhatItDescribes)
{
    ScratchFolder scratch;
    const std::string path = scratch.path("set.cfg");
    {
        VFQ::Tree settings = recordingSettings();
        settings.put("display.palette", "amber");
        HalvornLogConfig config(path, settings, "1.0");
        config.addDeviceDataRecord(5, "data_1.dat");
        std::vector<std::string> names;
        // The name can be asked for as soon as it is added, before the description has been
        // written.
        EXPECT_TRUE(config.getDataFileNames(names, false));
        EXPECT_EQ(names, std::vector<std::string>{"data_1.dat"});
    }
    HalvornLogConfig replay;
    // The old entry shows that the list is emptied and not added to, even when there is nothing to
    // put in it.
    std::vector<std::string> names{"stale"};
    EXPECT_TRUE(replay.getDataFileNames(names, true));   // never loaded
    EXPECT_TRUE(names.empty());
    VFQ::Tree settings;
    settings.put("untouched", "yes");
    // The settings behave otherwise than the names: without a loaded description the answer is
    // false and the caller's tree is left alone.
    EXPECT_FALSE(replay.getSettings(settings));
    EXPECT_EQ(settings.get<std::string>("untouched"), "yes");

    ASSERT_TRUE(replay.load(path));
    ASSERT_TRUE(replay.getSettings(settings));
    EXPECT_EQ(settings.get<std::string>("display.palette"), "amber");
    EXPECT_EQ(settings.get<std::string>("max_file_size"), "300");
    EXPECT_EQ(replay.dataFilePaths(), std::vector<std::string>{scratch.path("data_1.dat")});
}

TEST(HalvornLogConfig, FilesThatCannotBeUsedAreRefused)
{
    ScratchFolder scratch;
    const std::string path = scratch.path("bad.cfg");
    struct Case { const char* what; const char* text; };
    const Case cases[] = {{"not XML", "<halvornLog><logHeader></halvornLog>"},
                          {"another root", "<somethingElse/>"},
                          {"empty", ""}};
    for (const auto& c : cases) {
        writeText(path, c.text);
        // A new config for each case, so that no earlier load can influence the answer.
        HalvornLogConfig config;
        EXPECT_FALSE(config.load(path)) << c.what;
    }
    HalvornLogConfig config;
    EXPECT_FALSE(config.load(path + ".missing"));
    // Nested far too deep for the XML reader's recursion: refused before parsing.
    std::string deep = "<halvornLog>";
    // Start and end tags match in number, so the text is well formed and the depth of 30000 is the
    // one reason left to refuse it.
    for (int i = 0; i < 30000; ++i)
        deep += "<a>";
    for (int i = 0; i < 30000; ++i)
        deep += "</a>";
    writeText(path, deep + "</halvornLog>");
    EXPECT_FALSE(config.load(path));
    // The parent folders do not exist and save is not expected to create them, only to report the
    // failure.
    HalvornLogConfig unwritable(scratch.path("no/such/folder/set.cfg"), recordingSettings(), "1.0");
    EXPECT_FALSE(unwritable.save());
}

// The folder set2 begins with the name of the folder set, so a plain comparison of text prefixes
// would wrongly take paths in it.
TEST(HalvornLogConfig, NamesInADescriptionNeverLeadOutOfItsFolder)
{
    ScratchFolder scratch;
    fs::create_directories(scratch.path("set/charts"));
    fs::create_directories(scratch.path("set2"));
    // The link lies inside the folder but leads to its neighbour, so only resolving it shows where
    // escape/x.dat really is.
    fs::create_directory_symlink(scratch.path("set2"), scratch.path("set/escape"));
    const std::string set = scratch.path("set");
    struct Case { std::string named; bool taken; std::string expected; };
    // None of the three accepted files exists, which shows that a name need not stand for an
    // existing file. An absolute name is fine as long as it lies in the folder.
    const Case cases[] = {
        {"data_1.dat", true, set + "/data_1.dat"},
        {"charts/../charts/a.tif", true, set + "/charts/a.tif"},
        {set + "/charts/b.tif", true, set + "/charts/b.tif"},
        {"../set2/x.dat", false, ""},
        {scratch.path("set2/x.dat"), false, ""},
        {"/etc/passwd", false, ""},
        {"escape/x.dat", false, ""},   // a link that points out of the folder
        {".", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        auto inside = console::pathInsideFolder(set, c.named);
        EXPECT_EQ(inside.has_value(), c.taken) << c.named;
        // The path is compared only where one was expected and given, so a wrongly refused name
        // fails the check above without an empty optional being read here.
        if (inside && c.taken) {
            EXPECT_EQ(*inside, c.expected) << c.named;
        }
    }

    // Through a loaded description: only the names inside the folder come back.
    writeText(scratch.path("set/s.cfg"),
              "<halvornLog><GuiCurrentSettings><aux_files><count>3</count>"
              "<file><tree_path>chart.file</tree_path><file_path>charts/a.tif</file_path></file>"
              "<file><tree_path>model</tree_path><file_path>../set2/m.obj</file_path></file>"
              "<file><tree_path>other</tree_path><file_path>/etc/hosts</file_path></file>"
              "</aux_files></GuiCurrentSettings>"
              "<lumoraDataRecord><node id=\"0\"><logFileName>../../data.dat</logFileName></node></lumoraDataRecord>"
              "</halvornLog>");
    HalvornLogConfig config;
    // Names that lead out do not make the load fail; they are left out when the paths are asked
    // for.
    ASSERT_TRUE(config.load(scratch.path("set/s.cfg")));
    using Pair = std::pair<std::string, std::string>;
    // Of the three entries only the chart lies in the folder. The other two, one relative and one
    // absolute, are dropped without disturbing it.
    EXPECT_EQ(config.auxiliaryFiles(), (std::vector<Pair>{{"chart.file", set + "/charts/a.tif"}}));
    EXPECT_TRUE(config.dataFilePaths().empty());
}
