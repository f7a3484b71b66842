// The record configuration's auxiliary files through the log-set node: listed
// in the configuration sent at a record start, copied beside the recording's
// configuration file when the recorder reports it finished, and pointed at
// those copies when a replay's configurations come back.

#include "logger/HalvornLoggerNode.h"
#include "logger/LoggerController.h"
#include "logger/RecordConfiguration.h"

#include "mainwindow/startup/MetaTypes.h"
#include "mainwindow/startup/ProgramMetaTypes.h"
#include "application/settings/AppSettings.h"
#include "console/ConsoleMessages.h"
#include "console/recorders/RecorderMessages.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace gui;
using Tree = boost::property_tree::ptree;

namespace {

// The parent folders are made first because an ofstream does not create them and would write
// nothing without any error here. Binary and truncating mode leave exactly the given bytes, also
// when the file already exists.
void writeFile(const std::string& path, const std::string& bytes)
{
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that cannot be opened reads as an empty string, so comparing the result with non-empty
// text also proves that the file is there.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Value-initialises the message, so fields a test leaves alone are zero or empty, and enters the
// struct's full size in the header. The tests hand the same size to onMessage beside the message's
// address.
template <typename Message>
Message headed()
{
    Message message {};
    message.header.length = sizeof(Message);
    return message;
}

// Joins a real controller to a real log-set node, with settings, project tree and auxiliary files
// supplied by the fixture. Tests drive either end and look at what the node emits.
class RecordConfigurationTest : public ::testing::Test {
protected:
    RecordConfigurationTest()
    {
        app::registerMetaTypes();
        settings->dataFolders.logging.logFolder = root("logs");
        controller = std::make_shared<LoggerController>(nullptr, [this] { return settings; });
        controller->setProjectTreeSource([](Tree& project) { project.put("version", "7"); });
        // The source reads auxFiles at the time it is called, so a test can change the map between
        // two record starts and see the change in the next configuration.
        controller->setAuxFileSource([this](std::map<std::string, std::string>& files) { files = auxFiles; });
        node = std::make_shared<HalvornLoggerNode>(controller);
        // Connected before attach(), so nothing the node sends from then on is missed. The value
        // arrives as an untyped pointer that is a Tree for property 2; other ids are ignored
        // before the cast. The tree is copied, so later checks do not depend on how long the
        // sender keeps it.
        QObject::connect(node.get(), &ClientNode::setProperty,
                         [this](rdx::UInt16, rdx::UInt32 id, rdx::UInt32, void* value) {
                             if (id == 2)
                                 sentTrees.push_back(*static_cast<const Tree*>(value));
                         });
        node->attach();
    }
    // A trailing slash in the name is kept, so root("logs/20260304/") can be put directly in front
    // of a file name.
    std::string root(const std::string& name) const { return (dir.path() + "/").toStdString() + name; }
    // The configuration sent for a record start with the aux files the devices name now.
    Tree recordStart()
    {
        // The snapshot is taken, then the start reaches the node (directly: one thread here).
        const std::size_t before = sentTrees.size();
        controller->onRecord(true);
        EXPECT_EQ(sentTrees.size(), before + 1);
        return sentTrees.back();
    }

    // Declared first, so it exists before the constructor derives paths from it and is removed,
    // with its contents, only after the node and the controller are gone.
    QTemporaryDir dir;
    std::shared_ptr<app::AppSettings> settings = std::make_shared<app::AppSettings>(std::string("/tmp"));
    std::shared_ptr<LoggerController> controller;
    std::shared_ptr<HalvornLoggerNode> node;
    // Tree path to file path. Being a map, it sorts by tree path whatever order the entries are
    // given in.
    std::map<std::string, std::string> auxFiles;
    std::vector<Tree> sentTrees;
};

TEST_F(RecordConfigurationTest, ARecordStartListsTheAuxFilesInTreePathOrderAfterTheNodeAndSize)
{
    Tree none = recordStart();
    EXPECT_EQ(none.get<std::string>("version"), "7");
    EXPECT_EQ(none.get<unsigned>("aux_files.count"), 0u);
    // size() counts direct children, so 1 means there is no numbered entry beside the count.
    EXPECT_EQ(none.get_child("aux_files").size(), 1u);   // the count alone

    // Reported in another order than their tree paths sort.
    auxFiles = {{"devices.device.chart_settings.raster", "/charts/b.tif"}, {"devices.device.a_model", "/m/a.bin"}};
    Tree two = recordStart();
    std::vector<std::string> order;
    // A property tree iterates its children in the order they were inserted, so this checks the
    // order of writing and not just which keys are present.
    for (const auto& child : two)
        order.push_back(child.first);
    EXPECT_EQ(order, (std::vector<std::string> {"version", "record_node", "max_file_size", "aux_files"}));
    EXPECT_EQ(two.get<unsigned>("aux_files.count"), 2u);
    // "a_model" sorts before "chart_settings", so it gets index 0 although it was named second.
    // Its dots are harmless here because the path is stored as a value, not used as a key.
    EXPECT_EQ(two.get<std::string>("aux_files.0.tree_path"), "devices.device.a_model");
    EXPECT_EQ(two.get<std::string>("aux_files.0.file_path"), "/m/a.bin");
    EXPECT_EQ(two.get<std::string>("aux_files.1.tree_path"), "devices.device.chart_settings.raster");
    EXPECT_EQ(two.get<std::string>("aux_files.1.file_path"), "/charts/b.tif");
}

TEST_F(RecordConfigurationTest, AFinishedRecordingCarriesCopiesOfItsAuxFilesOnceAndNeverTheUsersOwn)
{
    const std::string set = root("logs/20260304/");
    writeFile(root("charts/chart.tif"), "chart pixels");
    writeFile(root("models/model.bin"), "model");
    writeFile(set + "model.bin", "an older copy");         // overwritten by the new copy
    writeFile(set + "beside.txt", "the user's own file");   // already beside the set
    QDir().mkpath(QString::fromStdString(root("a_folder.d")));
    Tree aux;
    // One entry for each case: a new copy, a copy over an older file, a missing source, a file
    // already in the set's folder, and a folder instead of a file.
    recordconfig::putAuxFiles(aux, {{"a", root("charts/chart.tif")},
                                    {"b", root("models/model.bin")},
                                    {"c", root("gone.tif")},
                                    {"d", set + "beside.txt"},
                                    {"e", root("a_folder.d")}});
    // The list sits under the description's elements, as the recorder writes it.
    Tree description;
    // put_child creates halvornLog on the way, which places the list two elements down, so the
    // node has to search for it.
    description.put_child("halvornLog.GuiCurrentSettings", aux);
    const std::string configuration = set + "0001.cfg";
    boost::property_tree::write_xml(configuration, description);

    QSignalSpy recorded(node.get(), &HalvornLoggerNode::filesRecorded);
    auto finished = headed<console::FilesFinishedMessage>();
    finished.descriptionPath = configuration;
    // model.bin is already among the recorder's paths, so its copy must not be listed a second
    // time.
    finished.paths = {set + "data_0001.dat", configuration, set + "model.bin"};
    node->onMessage(console::kLogSetRecorderNode, console::MsgFilesFinished, sizeof finished,
                    reinterpret_cast<const char*>(&finished));
    ASSERT_EQ(recorded.count(), 1);
    // Three paths came in and one is added: chart.tif. The missing file and the folder give no
    // copy, and beside.txt, already in place, is neither listed nor changed.
    EXPECT_EQ(recorded[0][0].value<std::vector<std::string>>(),
              (std::vector<std::string> {set + "data_0001.dat", configuration, set + "model.bin", set + "chart.tif"}));
    EXPECT_EQ(readFile(set + "chart.tif"), "chart pixels");
    EXPECT_EQ(readFile(set + "model.bin"), "model");
    EXPECT_EQ(readFile(set + "beside.txt"), "the user's own file");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(set + "gone.tif")));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(set + "a_folder.d")));

    // No or an unreadable description: the list goes on as it came.
    for (const std::string& path : {std::string(), set + "missing.cfg"}) {
        finished.descriptionPath = path;
        finished.paths = {set + "data_0002.dat"};
        node->onMessage(console::kLogSetRecorderNode, console::MsgFilesFinished, sizeof finished,
                        reinterpret_cast<const char*>(&finished));
        // The spy keeps the earlier emissions, so last() picks the one from this pass.
        EXPECT_EQ(recorded.last()[0].value<std::vector<std::string>>(), finished.paths);
    }
}

TEST_F(RecordConfigurationTest, ReplayedConfigurationsNameTheCopiesBesideThemAndNoOtherSetting)
{
    const std::string extracted = root("replay/0/");
    writeFile(extracted + "chart.tif", "copy");
    // The trees are shared with the message and rewritten in place, which is why the checks below
    // read them through these same pointers.
    auto listed = std::make_shared<Tree>();
    listed->put("devices.device.type", 48);
    listed->put("devices.device.chart_settings.raster", "/charts/chart.tif");
    listed->put("devices.device.other_file", "/models/missing.bin");
    listed->put("devices.device.port", "/dev/ttyS0");
    // A copy named chart.tif does exist beside the configuration, so finding a copy is not enough
    // to let the port entry through; the port has to keep its value.
    recordconfig::putAuxFiles(*listed, {{"devices.device.chart_settings.raster", "/charts/chart.tif"},
                                        {"devices.device.other_file", "/models/missing.bin"},
                                        // A crafted entry: aimed at a setting that names no such file.
                                        {"devices.device.port", "/somewhere/chart.tif"}});
    // A set recorded before the list existed: its chart's raster still moves to the copy.
    auto legacy = std::make_shared<Tree>();
    legacy->put("devices.device.chart_settings.raster", "C:/charts/chart.tif");
    // A separate copy of the tree, equal to legacy. The two differ only in the folder of their
    // description path, and other/ holds no chart.tif.
    auto elsewhere = std::make_shared<Tree>(*legacy);

    auto message = headed<console::ReplayConfigurationMessage>();
    message.settings = {listed, legacy, elsewhere};
    // Paired with settings by index. None of these .cfg files is created; what counts is the
    // folder each path names.
    message.descriptionPaths = {extracted + "0001.cfg", extracted + "0002.cfg", root("other/0003.cfg")};
    QSignalSpy configurations(node.get(), &HalvornLoggerNode::replayConfigurationList);
    node->onMessage(console::kLogSetRecorderNode, console::MsgReplayConfiguration, sizeof message,
                    reinterpret_cast<const char*>(&message));
    ASSERT_EQ(configurations.count(), 1);
    EXPECT_EQ(listed->get<std::string>("devices.device.chart_settings.raster"), extracted + "chart.tif");
    EXPECT_EQ(listed->get<std::string>("devices.device.other_file"), "/models/missing.bin");
    EXPECT_EQ(listed->get<std::string>("devices.device.port"), "/dev/ttyS0");
    EXPECT_EQ(legacy->get<std::string>("devices.device.chart_settings.raster"), extracted + "chart.tif");
    EXPECT_EQ(elsewhere->get<std::string>("devices.device.chart_settings.raster"), "C:/charts/chart.tif");
}

TEST(RecordConfigurationSearch, TheListIsFoundAtTheTopOrUnderTheRootDepthFirst)
{
    Tree top;
    top.put("aux_files.count", 1);
    ASSERT_NE(recordconfig::findChildRecursive("aux_files", top), nullptr);
    Tree nested;
    nested.put("a.b.value", 1);
    nested.put("a.c.aux_files.count", 2);
    nested.put("d.aux_files.count", 3);
    const Tree* found = recordconfig::findChildRecursive("aux_files", nested);
    ASSERT_NE(found, nullptr);
    // The list under d lies one level higher than the one under a.c, so a breadth-first search
    // would return 3. Getting 2 shows that a is searched to its end before d is looked at.
    EXPECT_EQ(found->get<int>("count"), 2);
    EXPECT_EQ(recordconfig::findChildRecursive("aux_files", Tree()), nullptr);
}

} // namespace
